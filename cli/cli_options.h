// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "edition.h"
#include "line_identification.h"
#include "spectrum.h"

#include <optional>
#include <string>
#include <vector>

namespace prismara::cli {

struct PointArg {
    std::string option; // the option that gave it, for messages
    std::string text;   // as typed
    long long x = 0, y = 0;
};

// The reference lines a side is calibrated from: a set of the library, or wavelengths typed.
struct LineChoice {
    std::string text;                // as typed, for messages
    std::string setKey;              // a line set's key; empty for typed wavelengths
    std::vector<double> wavelengths; // nm, increasing, when typed
    bool dips = false;               // --SIDE-dips: typed absorption lines
};

struct SideOptions {
    bool given = false;
    std::string file;
    std::optional<PointArg> blue;
    std::optional<PointArg> red;
    // nm, as the window's fields keep them (one decimal)
    double blueWavelength = kDefaultBlueWavelength;
    double redWavelength = kDefaultRedWavelength;
    bool wavelengthsGiven = false;
    std::optional<LineChoice> lines;            // --SIDE-lines SET|LIST or --SIDE-dips LIST
    std::optional<std::string> calibrationFile; // --SIDE-calibration FILE: a saved fit
    std::optional<std::string> saveCalibration; // --save-SIDE-calibration FILE
};

struct Options {
    bool help = false;
    bool version = false;
    // How the photographs are extracted (extraction.h), and whether the notes on what cannot be
    // trusted are written; either option writes them too.
    bool linear = false;
    bool background = false;
    bool notes = false;
    bool classic = false;
    int width = 1;
    std::optional<std::string> output; // -o FILE; stdout otherwise
    SideOptions sample;
    SideOptions reference;
    // Plot rendering, when the windows' plot library is built in.
    std::optional<std::string> plotFile;
    std::string trace = "sample";
    std::string abscissa = "pixel";
    bool traceGiven = false;
    bool abscissaGiven = false;
    bool paper = false; // --paper: the plot in the style for paper
    // Known-line calibration: the fitted polynomial's degree (--fit).
    int fitDegree = kAutoDegree; // or 1 to 3
    // The peak table of --trace, as TSV; a Beer-Lambert series to evaluate (alone).
    std::optional<std::string> peaksFile;
    // The trace of --trace as a JCAMP-DX file (--jcamp).
    std::optional<std::string> jcampFile;
    // The lab report as a PDF (--report) and the student's line on it (--report-title), which
    // also owns the JCAMP-DX file.
    std::optional<std::string> reportFile;
    std::string reportTitle;
    bool reportTitleGiven = false;
    std::optional<std::string> beerLambert;
    bool widthGiven = false;
    // A measurement file to run instead of --sample and --reference (--measurement), the
    // measurement to write after the run (--save-measurement), and where its Beer-Lambert
    // series' results go (--series-results).
    std::optional<std::string> measurement;
    std::optional<std::string> saveMeasurement;
    std::optional<std::string> seriesResults;
};

// Parses the arguments (without the program name). On a usage error returns nullopt and
// sets `error` to a message naming the option. Each option is taken only as spelled in the
// usage text, its value being the next argument whatever it looks like ("--width=5", "-ofile"
// and "--" are unknown options); a repeated option's last value is kept, and every value is
// checked as it is met, so the first problem in the order typed is the one reported. How the
// options go together is checked once all are read.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);

std::string UsageText();

} // namespace prismara::cli
