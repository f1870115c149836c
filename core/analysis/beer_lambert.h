// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace prismara {

// A Beer-Lambert series: standards of known concentration and unknowns, all read at one
// wavelength, and the straight line A = a + b c fitted through the standards.

struct Standard {
    std::string label;
    double concentration = 0; // in the series' unit
    double absorbance = 0;
    // Read where its photographs could not measure it (measurable_range.h): the absorbance is
    // only a lower bound. The program never adds such a reading; a series file may hold one
    // (series_file.h), and it is flagged wherever it is shown.
    bool atLimit = false;
};

// One sample of unknown concentration, read once or several times (replicates).
struct Unknown {
    std::string label;
    std::vector<double> readings; // absorbances
    // Which readings are only lower bounds (as Standard::atLimit); empty when none is, else
    // one per reading.
    std::vector<bool> readingsAtLimit = {};

    bool readingAtLimit(size_t i) const { return i < readingsAtLimit.size() && readingsAtLimit[i]; }
    bool anyAtLimit() const {
        return std::find(readingsAtLimit.begin(), readingsAtLimit.end(), true) !=
               readingsAtLimit.end();
    }
    // Adds a reading, keeping readingsAtLimit empty until one is only a bound.
    void addReading(double absorbance, bool atLimit = false) {
        readings.push_back(absorbance);
        if (atLimit || !readingsAtLimit.empty()) {
            readingsAtLimit.resize(readings.size() - 1, false);
            readingsAtLimit.push_back(atLimit);
        }
    }
};

struct BeerLambertSeries {
    double wavelengthNm = 0;
    // How an absorbance is read from a curve at wavelengthNm: 0 interpolates linearly, k >= 1
    // takes the mean of the k points nearest to it (see AbsorbanceAtWavelength).
    int meanPoints = 0;
    std::string concentrationUnit; // free text, e.g. "mg/L"
    // Path length of the cell; when given, the molar absorptivity slope / l is reported too.
    std::optional<double> pathLengthCm;
    bool throughOrigin = false; // fit A = b c instead of A = a + b c
    std::vector<Standard> standards;
    std::vector<Unknown> unknowns;
};

// The least-squares line through the standards.
//
// With an intercept: ordinary least squares; R^2 is the usual centred one,
// 1 - sum(residual^2) / sum((y - mean y)^2), and s has n - 2 degrees of freedom.
// Through the origin: b = sum(x y) / sum(x^2), a = 0; R^2 is uncentred,
// sum(yhat^2) / sum(y^2), as spreadsheets compute it for a line forced through zero (it is
// not comparable with the centred R^2 and is usually closer to 1), and s has n - 1 degrees of
// freedom.
//
// Refused (error set, nothing else meaningful): no standard; a single standard with an
// intercept; every concentration equal with an intercept, or every concentration zero
// through the origin; a concentration that is negative or not finite; an absorbance that is
// not finite; a zero slope (the line changes by no more than 1e-12 of the largest absorbance
// across the standards).
// A single standard through the origin gives a slope (the one-point calibration b = y / x)
// but no errors. The standard errors, s and every concentration uncertainty need at least
// three standards with an intercept and two through the origin; with fewer the fit stands,
// errorsAvailable is false and errorsMessage says why.
struct CalibrationFit {
    std::string error; // empty when the fit succeeded
    bool throughOrigin = false;
    int standardCount = 0;
    double slope = 0;     // absorbance per concentration unit
    double intercept = 0; // absorbance; exactly 0 through the origin
    double rSquared = 0;

    bool errorsAvailable = false;
    std::string errorsMessage;            // why not, when !errorsAvailable
    std::optional<double> slopeError;     // standard error of the slope
    std::optional<double> interceptError; // with an intercept only
    std::optional<double> residualSd;     // s, the residual standard deviation

    // Slope / path length, in absorbance per (concentration unit x cm), when a valid path
    // length (finite, > 0) was given; with its standard error when that is available.
    std::optional<double> molarAbsorptivity;
    std::optional<double> molarAbsorptivityError;

    // What the unknowns' uncertainties need from the standards.
    double meanConcentration = 0; // x bar
    double meanAbsorbance = 0;    // y bar
    double sumSquares = 0; // sum((x - x bar)^2) with an intercept, sum(x^2) through the origin
    double minConcentration = 0;
    double maxConcentration = 0;

    bool ok() const { return error.empty(); }
};

CalibrationFit FitCalibration(const std::vector<Standard>& standards, bool throughOrigin,
                              std::optional<double> pathLengthCm = std::nullopt);
CalibrationFit FitCalibration(const BeerLambertSeries& series);

// An unknown's concentration read back from the line: x0 = (y0 - a) / b with y0 the mean of
// its m readings, and the standard uncertainty
//   with an intercept:
//     s_x0 = (s / b) sqrt(1/m + 1/n + (y0 - y bar)^2 / (b^2 sum((x - x bar)^2)))
//   through the origin:
//     s_x0 = (s / b) sqrt(1/m + y0^2 / (b^2 sum(x^2)))
// for n standards; |s / b| is used so that the uncertainty is never negative.
struct UnknownResult {
    std::string label;
    std::string error;                              // empty when the concentration was found
    int readingCount = 0;                           // m
    double meanAbsorbance = 0;                      // y0
    double concentration = 0;                       // x0
    std::optional<double> concentrationUncertainty; // s_x0, when the fit's errors are available
    bool extrapolated = false; // x0 outside [smallest, largest] standard concentration

    bool ok() const { return error.empty(); }
};

UnknownResult EvaluateUnknown(const CalibrationFit& fit, const Unknown& unknown);
std::vector<UnknownResult> EvaluateUnknowns(const CalibrationFit& fit,
                                            const std::vector<Unknown>& unknowns);

// "2 readings (S3, U1) lie beyond what their photographs could measure: ..." when any reading
// of the series is only a lower bound; empty otherwise. They stay in the line and the results,
// as the file gives them.
std::string LimitReadingsNote(const BeerLambertSeries& series);

// How messages name a standard or an unknown ("Standard \"A\"", "Unknown number 2"): by its
// label, or by its place when it has none.
std::string SeriesRowName(const char* kind, const std::string& label, size_t index);

} // namespace prismara
