// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli_options.h"

#include "calibration_rules.h"
#include "number_format.h"
#include "photo_file.h"
#include "spectral_lines.h"
#include "typed_lines.h"

#include <algorithm>
#include <cctype>

namespace prismara::cli {

namespace {

// "A,B" with exactly one comma; numbers always use "." so the comma can separate them.
bool SplitPair(const std::string& text, std::string& first, std::string& second) {
    const auto comma = text.find(',');
    if (comma == std::string::npos || text.find(',', comma + 1) != std::string::npos)
        return false;
    first = text.substr(0, comma);
    second = text.substr(comma + 1);
    return true;
}

bool ParsePoint(const std::string& option, const std::string& text, PointArg& point,
                std::string& error) {
    std::string xs, ys;
    std::optional<int32_t> x, y;
    if (SplitPair(text, xs, ys)) {
        x = ParseInteger(xs);
        y = ParseInteger(ys);
    }
    if (!x || !y) {
        error = option + ": '" + text + "' is not a pixel point X,Y of two whole numbers";
        return false;
    }
    point = {option, text, *x, *y};
    return true;
}

bool ParseWavelengthPair(const std::string& option, const std::string& text, SideOptions& side,
                         std::string& error) {
    std::string bs, rs;
    std::optional<double> blue, red;
    if (SplitPair(text, bs, rs)) {
        blue = ParseReal(bs, '.');
        red = ParseReal(rs, '.');
    }
    if (!blue || !red) {
        error = option + ": '" + text + "' is not a wavelength pair BLUE,RED in nm";
        return false;
    }
    return CheckWavelengths(option, *blue, *red, side.blueWavelength, side.redWavelength, error);
}

std::string LineSetKeys() {
    std::string keys;
    for (const LineSet& set : LineSets())
        keys += (keys.empty() ? "" : ", ") + std::string(set.key);
    return keys;
}

// A line set's key, or a typed list of wavelengths in nm.
bool ParseLineChoice(const std::string& option, const std::string& text, LineChoice& choice,
                     std::string& error) {
    choice = LineChoice{text, {}, {}};
    if (FindLineSet(text)) {
        choice.setKey = text;
        return true;
    }
    TypedLineList typed = ParseTypedLines(text);
    if (typed.notNumbers) {
        error = option + ": '" + text + "' is neither a line set (" + LineSetKeys() +
                ") nor wavelengths in nm such as 404.66,435.83,546.07";
        return false;
    }
    if (!typed.ok()) {
        error = option + ": " + typed.error;
        return false;
    }
    choice.wavelengths = std::move(typed.wavelengths);
    return true;
}

bool HasPlotExtension(const std::string& file) {
    const std::string extension = LowerExtension(file);
    return extension == "png" || extension == "pdf" || extension == "svg";
}

} // namespace

bool CheckWavelengths(const std::string& option, double blue, double red, double& blueOut,
                      double& redOut, std::string& error) {
    // The window's ranges, checked on the values as typed, then kept to one decimal.
    if (blue < kMinWavelength || blue > kMaxWavelength || red < kMinWavelength ||
        red > kMaxWavelength) {
        error = option + ": wavelengths must lie from 200.0 to 999.9 nm";
        return false;
    }
    // As in the window, the red field's minimum follows the blue field's kept value.
    if (red < RedWavelengthLimits(RoundWavelength(blue)).min) {
        error = option + ": the red wavelength must be at least 1 nm above the blue one";
        return false;
    }
    blueOut = RoundWavelength(blue);
    redOut = RoundWavelength(red);
    return true;
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = arg + ": a value is missing";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (arg == "--linear") {
            options.linear = true;
        } else if (arg == "--background") {
            options.background = true;
        } else if (arg == "--notes") {
            options.notes = true;
        } else if (arg == "--paper") {
            options.paper = true;
        } else if (arg == "--classic") {
            options.classic = true;
        } else if (arg == "--width") {
            if (!value(v))
                return std::nullopt;
            const std::optional<int32_t> width = ParseInteger(v);
            if (!width) {
                error = "--width: '" + v + "' is not a whole number";
                return std::nullopt;
            }
            if (*width < kMinBandWidth || *width > kMaxBandWidth) {
                error = "--width: the band width must be from 1 to 100 pixels";
                return std::nullopt;
            }
            options.width = *width;
            options.widthGiven = true;
        } else if (arg == "-o" || arg == "--output") {
            if (!value(v))
                return std::nullopt;
            options.output = v;
        } else if (arg == "--plot") {
            if (!value(v))
                return std::nullopt;
            if (!HasPlotExtension(v)) {
                error = "--plot: '" + v + "' must end in .png, .pdf or .svg";
                return std::nullopt;
            }
            options.plotFile = v;
        } else if (arg == "--fit") {
            if (!value(v))
                return std::nullopt;
            const std::optional<int32_t> degree =
                v == "auto" ? std::optional<int32_t>(kAutoDegree) : ParseInteger(v);
            if (!degree || (*degree != kAutoDegree && (*degree < 1 || *degree > 3))) {
                error = "--fit: '" + v + "' is not a degree 1, 2 or 3, nor auto";
                return std::nullopt;
            }
            options.fitDegree = *degree;
        } else if (arg == "--peaks") {
            if (!value(v))
                return std::nullopt;
            options.peaksFile = v;
        } else if (arg == "--report") {
            if (!value(v))
                return std::nullopt;
            if (LowerExtension(v) != "pdf") {
                error = "--report: '" + v + "' must end in .pdf";
                return std::nullopt;
            }
            options.reportFile = v;
        } else if (arg == "--report-title") {
            if (!value(v))
                return std::nullopt;
            options.reportTitle = v;
            options.reportTitleGiven = true;
        } else if (arg == "--jcamp") {
            if (!value(v))
                return std::nullopt;
            options.jcampFile = v;
        } else if (arg == "--beer-lambert") {
            if (!value(v))
                return std::nullopt;
            options.beerLambert = v;
        } else if (arg == "--measurement" || arg == "--save-measurement" ||
                   arg == "--series-results") {
            if (!value(v))
                return std::nullopt;
            (arg == "--measurement"        ? options.measurement
             : arg == "--save-measurement" ? options.saveMeasurement
                                           : options.seriesResults) = v;
        } else if (arg == "--save-sample-calibration" || arg == "--save-reference-calibration") {
            if (!value(v))
                return std::nullopt;
            (arg == "--save-sample-calibration" ? options.sample : options.reference)
                .saveCalibration = v;
        } else if (arg == "--trace") {
            if (!value(v))
                return std::nullopt;
            if (v != "sample" && v != "reference" && v != "both" && v != "transmittance" &&
                v != "absorbance") {
                error = "--trace: '" + v +
                        "' is not one of sample, reference, both, transmittance, absorbance";
                return std::nullopt;
            }
            options.trace = v;
            options.traceGiven = true;
        } else if (arg == "--abscissa") {
            if (!value(v))
                return std::nullopt;
            if (v != "pixel" && v != "wavelength") {
                error = "--abscissa: '" + v + "' is not one of pixel, wavelength";
                return std::nullopt;
            }
            options.abscissa = v;
            options.abscissaGiven = true;
        } else if (arg.rfind("--sample", 0) == 0 || arg.rfind("--reference", 0) == 0) {
            const bool isSample = arg.rfind("--sample", 0) == 0;
            SideOptions& side = isSample ? options.sample : options.reference;
            const std::string suffix = arg.substr(isSample ? 8 : 11);
            if (!suffix.empty() && suffix != "-blue" && suffix != "-red" && suffix != "-nm" &&
                suffix != "-lines" && suffix != "-dips" && suffix != "-calibration") {
                error = arg + ": unknown option";
                return std::nullopt;
            }
            if (!value(v))
                return std::nullopt;
            if (suffix.empty()) {
                side.given = true;
                side.file = v;
            } else if (suffix == "-lines" || suffix == "-dips") {
                const bool dips = suffix == "-dips";
                if (side.lines && side.lines->dips != dips) {
                    error = arg + ": a side's lines are " +
                            (isSample ? "--sample" : "--reference") + "-lines or -dips, not both";
                    return std::nullopt;
                }
                LineChoice choice;
                if (!ParseLineChoice(arg, v, choice, error))
                    return std::nullopt;
                if (dips && !choice.setKey.empty()) {
                    error = arg + ": give the dips' wavelengths in nm; a line set (" + v +
                            ") goes with " + (isSample ? "--sample" : "--reference") + "-lines";
                    return std::nullopt;
                }
                choice.dips = dips;
                side.lines = choice;
            } else if (suffix == "-calibration") {
                side.calibrationFile = v;
            } else if (suffix == "-blue" || suffix == "-red") {
                PointArg point;
                if (!ParsePoint(arg, v, point, error))
                    return std::nullopt;
                (suffix == "-blue" ? side.blue : side.red) = point;
            } else {
                if (!ParseWavelengthPair(arg, v, side, error))
                    return std::nullopt;
                side.wavelengthsGiven = true;
            }
        } else {
            error = arg + ": unknown option";
            return std::nullopt;
        }
    }
    if (options.help || options.version)
        return options;
    if (options.beerLambert) {
        if (options.sample.given || options.reference.given || options.plotFile ||
            options.peaksFile || options.jcampFile || options.reportFile || options.measurement) {
            error = "--beer-lambert: evaluates a series file alone, without photographs";
            return std::nullopt;
        }
        return options;
    }
    if (options.reportTitleGiven && !options.reportFile) {
        error = "--report-title is the student's line on the --report; no --report FILE.pdf given";
        return std::nullopt;
    }
    if (options.measurement) {
        for (const SideOptions* side : {&options.sample, &options.reference})
            if (side->given || side->blue || side->red || side->wavelengthsGiven || side->lines ||
                side->calibrationFile || side->saveCalibration) {
                error = "--measurement: the measurement gives both sides; --sample and "
                        "--reference options cannot be given with it";
                return std::nullopt;
            }
        if (options.paper && !options.plotFile) {
            error = "--paper draws the --plot for paper; no --plot IMAGE given";
            return std::nullopt;
        }
        return options;
    }
    if (options.seriesResults) {
        error = "--series-results: writes the Beer-Lambert series of a --measurement, which is "
                "not given";
        return std::nullopt;
    }
    if (!options.sample.given && !options.reference.given) {
        error = "give at least one side: --sample FILE or --reference FILE";
        return std::nullopt;
    }
    for (const auto* side : {&options.sample, &options.reference}) {
        const std::string name = side == &options.sample ? "--sample" : "--reference";
        const std::string save =
            side == &options.sample ? "--save-sample-calibration" : "--save-reference-calibration";
        if (!side->given && (side->blue || side->red || side->wavelengthsGiven || side->lines ||
                             side->calibrationFile || side->saveCalibration)) {
            error = name + "-blue/-red/-nm/-lines/-calibration, " + save + ": no " + name +
                    " FILE given";
            return std::nullopt;
        }
        if (!side->given)
            continue;
        // A saved calibration brings its band's end points; giving them as well is a check.
        const bool pointsNeeded = !side->calibrationFile || side->blue || side->red;
        if (pointsNeeded && (!side->blue || !side->red)) {
            error = name + ": both " + name + "-blue X,Y and " + name + "-red X,Y are needed";
            return std::nullopt;
        }
        if (side->lines && side->calibrationFile) {
            error = name + "-lines and " + name +
                    "-calibration: a side is calibrated from its lines or from a file, not both";
            return std::nullopt;
        }
        if (side->calibrationFile && side->wavelengthsGiven) {
            error = name + "-nm and " + name +
                    "-calibration: the saved calibration gives the side's wavelengths";
            return std::nullopt;
        }
        if (side->saveCalibration && !side->lines) {
            error = save + ": saves the fit of " + name + "-lines, which is not given";
            return std::nullopt;
        }
    }
    if (options.peaksFile && options.trace == "both") {
        error = "--peaks: give one trace: sample, reference, transmittance or absorbance";
        return std::nullopt;
    }
    if (options.paper && !options.plotFile) {
        error = "--paper draws the --plot for paper; no --plot IMAGE given";
        return std::nullopt;
    }
    if (!options.plotFile && !options.peaksFile && !options.jcampFile && !options.reportFile &&
        (options.traceGiven || options.abscissaGiven)) {
        error = "--trace and --abscissa choose what --plot renders; no --plot IMAGE given";
        return std::nullopt;
    }
    return options;
}

std::string UsageText() {
    return R"(Usage: prismara-cli [--classic] [--width N] [-o FILE]
         [--sample FILE --sample-blue X,Y --sample-red X,Y [--sample-nm BLUE,RED]]
         [--reference FILE --reference-blue X,Y --reference-red X,Y [--reference-nm BLUE,RED]]
         [--plot IMAGE [--trace TRACE] [--abscissa pixel|wavelength] [--paper]]
         [--linear] [--background] [--notes]
         [--sample-lines SET|LIST | --sample-dips LIST [--fit DEGREE]
          [--save-sample-calibration FILE]]
         [--sample-calibration FILE] (and the same for --reference-...) [--peaks FILE]
         [--jcamp FILE] [--report FILE.pdf [--report-title TEXT]] [--save-measurement FILE]
       prismara-cli --measurement FILE [--width N] [-o FILE] [--plot IMAGE ...]
         [--linear] [--background] [--notes] [--peaks FILE] [--jcamp FILE]
         [--report FILE.pdf [--report-title TEXT]] [--series-results FILE]
         [--save-measurement FILE]
       prismara-cli --beer-lambert SERIES.csv

Does without a window what loading the photographs, typing the calibration, pressing
Make Plot and then the export button do in Prismara on a fresh start: same numbers,
same file bytes.

  --sample FILE          the sample photograph (JPEG or PNG), the left side
  --sample-blue X,Y      pixel of the blue end of the band in the sample photograph
  --sample-red X,Y       pixel of the red end (0 to the photograph's width and height)
  --sample-nm BLUE,RED   wavelengths of the two ends in nm (default 400,720; 200 to 999.9,
                         red at least blue + 1; kept to one decimal as the window keeps them)
  --reference ...        the same four options for the reference photograph, the right side
  --width N              pixels summed across the band, 1 to 100 (default 1)
  --classic              the Classic edition: 1025 points at most, comma-separated file
  -o FILE                create FILE, or append to it, instead of writing to standard output
  --plot IMAGE           also render the plot the window would show, as PNG, PDF or SVG
                         (by IMAGE's extension)
  --trace TRACE          sample (default), reference, both, transmittance or absorbance
  --abscissa A           pixel (default) or wavelength
  --paper                draw the plot for paper: black on white, traces in colours that
                         print, a PNG at 300 dpi on A5 (2480 x 1748 pixels)
  --sample-lines SET|LIST  calibrate the side from known lines in its photograph: SET is
                         one of )" +
           LineSetKeys() + R"(, or LIST
                         gives wavelengths in nm such as 404.66,435.83,546.07 (emission
                         lines; with blanks or ";" between them, "," is a decimal comma;
                         200.0 to 999.9 nm, at least two different ones). The lines are
                         identified with no guess: every grating's dispersion is tried and
                         only a clear winner explaining at least DEGREE + 2 lines is taken;
                         otherwise nothing is written and the reason is given (exit 1).
                         --sample-nm, when given, is a hint that narrows the search.
  --sample-dips LIST     the same for dark lines (absorption) at the typed wavelengths, as
                         in sunlight; not with --sample-lines
                         A polynomial through the lines found replaces the straight line
                         between the two ends; the table of lines, residuals and RMS goes to
                         standard error, each line starting "calibration: "
  --fit DEGREE           the polynomial's degree for every --SIDE-lines, 1 to 3, or auto
                         (the default): the highest the lines check that lowers their scatter
                         significantly
  --save-sample-calibration FILE   save the side's fit as a JSON file (the band's end points,
                         the band width, the photograph's size, the fit, its lines, the date)
  --sample-calibration FILE   take the side's wavelengths from a saved calibration; it brings
                         its band's end points (--sample-blue/-red may repeat them) and holds
                         only for a photograph of the size it was made on. Its band width is
                         shown, not applied: --width serves both sides
  --reference-lines, --reference-dips, --save-reference-calibration,
  --reference-calibration   the same for the reference
  --peaks FILE           write the peaks of --trace (not both) as TSV: position (nm, or
                         pixel for an intensity against pixel), height and FWHM, strongest
                         first; transmittance gives its minima
  --jcamp FILE           write --trace as a JCAMP-DX 4.24 file (replacing FILE), as the
                         window's File > Export JCAMP-DX does: X the wavelength in nm (also
                         for an intensity against pixel), an intensity trace's total, both
                         intensities as a link file of two blocks; points with no absorbance
                         (and, with the notes, beyond what the photographs can measure) are
                         left out and named in a "$$" comment
  --report FILE.pdf      write the lab report of --trace as a PDF, as the window's File >
                         Save Lab Report does: the photographs with their bands, each side's
                         calibration, the plot and its notes, the peaks (with --peaks), the
                         Beer-Lambert series (of a --measurement), the options and the -o file
  --report-title TEXT    the student's line on the report (name, experiment); also the
                         --jcamp file's ##OWNER=, else PUBLIC DOMAIN
  --beer-lambert SERIES  fit the series file's standards and read its unknowns: slope,
                         intercept, their errors, R^2, then one line per unknown
  --linear               sum light, not stored values: undo the sRGB tone curve first
  --background           subtract the background measured in strips beside the band (and
                         leave out ratio points where the reference is dark)
  --notes                say where the spectra cannot be trusted (over-exposed, too dark,
                         different camera settings) without changing any number
  --save-measurement FILE  after the run, write the whole measurement (photographs by
                         path, size and SHA-256; ends, wavelengths, fits, width, options,
                         trace and abscissa) as the window's File > Save Measurement does
  --measurement FILE     run a measurement saved by the window or by --save-measurement:
                         its photographs (refused when one is missing or its bytes changed),
                         calibrations, width, options, trace and abscissa. --width, --trace
                         and --abscissa given as well override it; --linear, --background
                         and --notes turn an option on; no --sample or --reference options
  --series-results FILE  with --measurement: its Beer-Lambert series' results as TSV, as
                         --beer-lambert writes them
  --version              the program's version
  --help                 this text

At least one side is needed. Numbers use "." as decimal separator in every locale.
Messages the program would show go to standard error, one a line.
Photographs are read as the window reads them: names ending in .jpg or .jpeg (any letter
case) are taken as JPEGs, names ending in .png as PNGs. --trace and --abscissa need --plot,
--peaks, --jcamp or --report.
With --linear, --background or --notes, notes follow the messages on standard error, each
line starting "note: ", and the export's intensity, Transmittance and Absorbance headings end
in " [lin]", " [bg]" or " [lin bg]" when an option changed their numbers.
A side calibrated by --SIDE-lines or --SIDE-calibration gets the note "note: Sample: fitted,
degree 2, 5 lines, RMS 0.21 nm" (or Reference), and the export's heading of its wavelengths
(and of the ratio's) reads "wavelength [fit]".
Exit status: 0 the export (and the plot) were written; 1 a photograph could not be loaded,
or the export or the plot could not be written (the export is still written when only the
plot fails); 2 a usage error.

Example:
  prismara-cli --sample tea.jpg --sample-blue 102,340 --sample-red 1630,352 \
               --reference water.jpg --reference-blue 98,338 --reference-red 1627,350 \
               --sample-nm 400,700 --reference-nm 400,700 --width 11 -o class.txt
)";
}

} // namespace prismara::cli
