// SPDX-License-Identifier: GPL-3.0-or-later
#include "calibration_rules.h"

#include "number_format.h"

namespace prismara {

namespace {

// Works out the limits of calibration fields and checks typed values against them. A caller
// obtains Limits first, from the other end's wavelength or the picture's extent, and passes them
// to a Check function with the parsed value. Without a number the result has no value, only a
// message; otherwise Clamp decides whether the value stays or moves to a limit.
std::string BelowMinimum(const std::string& minimum) {
    return "Entered value below allowed minimum of " + minimum + ".  Setting to allowed minimum.";
}

std::string AboveMaximum(const std::string& maximum) {
    return "Entered value above allowed maximum of " + maximum + ".  Setting to allowed maximum.";
}

// Clamps a parsed value into its limits with the message saying so.
template <typename T, typename Format>
FieldCheck<T> Clamp(T value, Limits<T> limits, const Format& format) {
    // The limits themselves are allowed and give no message. With 1 to 99, a typed 120 becomes 99
    // with the maximum message, while 99 is kept silently.
    if (value < limits.min)
        return {limits.min, BelowMinimum(format(limits.min))};
    if (value > limits.max)
        return {limits.max, AboveMaximum(format(limits.max))};
    return {value, {}};
}

} // namespace

Limits<double> BlueWavelengthLimits(double redWavelength) {
    return {kMinWavelength, RoundWavelength(redWavelength - kMinEndSeparation)};
}

Limits<double> RedWavelengthLimits(double blueWavelength) {
    return {RoundWavelength(blueWavelength + kMinEndSeparation), kMaxWavelength};
}

Limits<int32_t> CoordinateLimits(int32_t pictureExtent) {
    return {0, pictureExtent};
}

FieldCheck<int32_t> CheckIntegerField(std::optional<int32_t> parsed, Limits<int32_t> limits,
                                      const EditionSettings& edition) {
    const auto text = [](int32_t v) { return FormatInteger(v); };
    // The edition changes only the wording: limits 0 and 1600 read "in the range 0 to 1600" in the
    // classic one and "between 0 and 1600" otherwise.
    if (!parsed) {
        const std::string range =
            text(limits.min) + (edition.isClassic() ? " to " : " and ") + text(limits.max);
        return {std::nullopt,
                edition.isClassic()
                    ? "Input must be an integer in the range " + range + ".  Please re-enter."
                    : "Input must be an integer between " + range + "."};
    }
    return Clamp(*parsed, limits, text);
}

FieldCheck<double> CheckWavelengthField(std::optional<double> parsed, Limits<double> limits,
                                        char decimalSeparator) {
    // Binds the separator so that Clamp can call the formatter with the number alone, as it does
    // for integers.
    const auto text = [decimalSeparator](double v) {
        return FormatWavelength(v, decimalSeparator);
    };
    if (!parsed)
        return {std::nullopt, "Input must be a real number in the range " + text(limits.min) +
                                  " to " + text(limits.max) + ".  Please re-enter."};
    // The typed value is compared as parsed; only what is written back is rounded.
    return Clamp(*parsed, limits, text);
}

} // namespace prismara
