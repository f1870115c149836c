// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli_option_values.h"

#include "calibration_rules.h"
#include "line_identification.h"
#include "number_format.h"
#include "photo_file.h"
#include "spectral_lines.h"
#include "typed_lines.h"

#include <optional>

namespace prismara::cli {

namespace {

// "A,B" with exactly one comma; numbers always use "." so the comma can separate them.
bool SplitPair(const std::string& text, std::string& first, std::string& second) {
    const auto comma = text.find(',');
    // "1,2,3" is refused for its second comma, and so is a pair typed with decimal commas. On
    // false the outputs are left as they were. An empty half, as in "5,", passes here and is left
    // to the number parser.
    if (comma == std::string::npos || text.find(',', comma + 1) != std::string::npos)
        return false;
    first = text.substr(0, comma);
    second = text.substr(comma + 1);
    return true;
}

// A line set's key, or a typed list of wavelengths in nm.
LineChoice LineChoiceOf(const std::string& option, const std::string& text) {
    LineChoice choice{text, {}, {}};
    // The key is tried before the list, and exactly one of setKey and wavelengths is filled;
    // LinesOf later tells the two cases apart by looking up setKey. `dips` stays false until
    // ReadLines sets it.
    if (FindLineSet(text)) {
        choice.setKey = text;
        return choice;
    }
    TypedLineList typed = ParseTypedLines(text);
    // Text that is no list of numbers may be a mistyped key, so the message offers both forms. A
    // list that was read but breaks another rule gets the parser's own message below.
    if (typed.notNumbers)
        throw UsageError{option + ": '" + text + "' is neither a line set (" + LineSetKeys() +
                         ") nor wavelengths in nm such as 404.66,435.83,546.07"};
    if (!typed.ok())
        throw UsageError{option + ": " + typed.error};
    choice.wavelengths = std::move(typed.wavelengths);
    return choice;
}

} // namespace

int BandWidthOf(const std::string& value) {
    const std::optional<int32_t> width = ParseInteger(value);
    if (!width)
        throw UsageError{"--width: '" + value + "' is not a whole number"};
    // The limits are written out in the message, so it must change together with the two
    // constants.
    if (*width < kMinBandWidth || *width > kMaxBandWidth)
        throw UsageError{"--width: the band width must be from 1 to 100 pixels"};
    return *width;
}

int FitDegreeOf(const std::string& value) {
    if (value == "auto")
        return kAutoDegree;
    const std::optional<int32_t> degree = ParseInteger(value);
    if (!degree || !IsFitDegree(*degree))
        throw UsageError{"--fit: '" + value + "' is not a degree 1, 2 or 3, nor auto"};
    return *degree;
}

std::string PlotFileOf(const std::string& value) {
    const std::string extension = LowerExtension(value);
    // Only the name is judged, and it is returned as typed; the comparison is with the extension
    // without its dot.
    if (extension != "png" && extension != "pdf" && extension != "svg")
        throw UsageError{"--plot: '" + value + "' must end in .png, .pdf or .svg"};
    return value;
}

std::string ReportFileOf(const std::string& value) {
    if (LowerExtension(value) != "pdf")
        throw UsageError{"--report: '" + value + "' must end in .pdf"};
    return value;
}

std::string TraceOf(const std::string& value) {
    // These names must match the list in TraceNamed, which falls back to the sample trace for a
    // name it does not know. One added only here would quietly plot the sample.
    if (value != "sample" && value != "reference" && value != "both" && value != "transmittance" &&
        value != "absorbance")
        throw UsageError{"--trace: '" + value +
                         "' is not one of sample, reference, both, transmittance, absorbance"};
    return value;
}

std::string AbscissaOf(const std::string& value) {
    // The run compares only with "wavelength" and takes anything else as pixel, so a misspelt
    // value has to be stopped here.
    if (value != "pixel" && value != "wavelength")
        throw UsageError{"--abscissa: '" + value + "' is not one of pixel, wavelength"};
    return value;
}

PointArg PointOf(const std::string& option, const std::string& value) {
    std::string xs, ys;
    std::optional<int32_t> x, y;
    // If the split fails, x and y stay empty, so a wrong number of commas and a bad number end in
    // the same message.
    if (SplitPair(value, xs, ys)) {
        x = ParseInteger(xs);
        y = ParseInteger(ys);
    }
    if (!x || !y)
        throw UsageError{option + ": '" + value +
                         "' is not a pixel point X,Y of two whole numbers"};
    // The size of the photograph is not known yet; CheckPoint tests the range after loading and
    // uses the option and text kept here in its message.
    return {option, value, *x, *y};
}

void ReadWavelengths(const std::string& option, const std::string& value, SideOptions& side) {
    std::string bs, rs;
    std::optional<double> blue, red;
    if (SplitPair(value, bs, rs)) {
        blue = ParseReal(bs, '.');
        red = ParseReal(rs, '.');
    }
    if (!blue || !red)
        throw UsageError{option + ": '" + value + "' is not a wavelength pair BLUE,RED in nm"};
    // The window's ranges, checked on the values as typed, then kept to one decimal.
    if (*blue < kMinWavelength || *blue > kMaxWavelength || *red < kMinWavelength ||
        *red > kMaxWavelength)
        throw UsageError{option + ": wavelengths must lie from 200.0 to 999.9 nm"};
    // As in the window, the red field's minimum follows the blue field's kept value.
    if (*red < RedWavelengthLimits(RoundWavelength(*blue)).min)
        throw UsageError{option + ": the red wavelength must be at least 1 nm above the blue one"};
    // Nothing is stored until every check has passed, so a refused pair leaves the side unchanged.
    // 435.83 is kept as 435.8.
    side.blueWavelength = RoundWavelength(*blue);
    side.redWavelength = RoundWavelength(*red);
    // Set even when the typed values equal the defaults. It makes the pair a hint for line
    // identification and lets SideProblem refuse it beside a saved calibration.
    side.wavelengthsGiven = true;
}

void ReadLines(const std::string& sideOption, const std::string& option, const std::string& value,
               bool dips, SideOptions& side) {
    // Repeating the same option is allowed and the last value wins; only a change between lines
    // and dips is refused, in whichever order they come.
    if (side.lines && side.lines->dips != dips)
        throw UsageError{option + ": a side's lines are " + sideOption +
                         "-lines or -dips, not both"};
    LineChoice choice = LineChoiceOf(option, value);
    // Tests the parameter, as choice.dips is not set until below. LinesOf takes a set's kind from
    // the set itself, so `dips` would have no effect on one.
    if (dips && !choice.setKey.empty())
        throw UsageError{option + ": give the dips' wavelengths in nm; a line set (" + value +
                         ") goes with " + sideOption + "-lines"};
    choice.dips = dips;
    side.lines = std::move(choice);
}

std::string LineSetKeys() {
    std::string keys;
    // The separator goes in front of each key but the first, so the text has no trailing comma.
    for (const LineSet& set : LineSets())
        keys += (keys.empty() ? "" : ", ") + std::string(set.key);
    return keys;
}

} // namespace prismara::cli
