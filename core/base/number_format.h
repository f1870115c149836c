// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace prismara {

// Number text in and out, independent of the C library's current locale: the decimal
// separator is always passed in. The windows set the process locale from the environment,
// the tests and the command-line tool do not, and the files must not depend on that.

// General format with at most 15 significant digits, as the export file writes numbers:
// the exact binary value rounded once to 15 significant digits, which gives the digits of
// printf("%.15g") (a tie, possible only when the exact value has 16 significant digits
// ending in 5, goes to the even digit), then written without trailing zeros and without a
// separator for whole numbers; fixed notation when 0.0001 <= |x| < 1E15 after rounding,
// otherwise one digit, the separator and the rest, "E", a minus only for negative exponents
// (5E-5, 2.5E15). Zero of either sign is "0". Infinities and NaN, which no computation here
// produces from finite pixel sums, are written "INF", "-INF" and "NAN".
std::string FormatGeneral15(double value, char decimalSeparator);

// Decimals that give an uncertainty two significant digits (a value beside it keeps as
// many); 4 for an uncertainty that is not a positive finite number.
int UncertaintyDecimals(double uncertainty);

// The blanks that may surround typed numbers: spaces and tabs.
bool IsBlank(char c);
std::string_view Trimmed(std::string_view text);

// Plain decimal notation: surrounding blanks (spaces, tabs), an optional sign, digits with at
// most one decimal separator (at least one digit in all), an optional exponent "e" or "E"
// with optional sign and at least one digit. Refused: empty text, "nan", "inf",
// hexadecimal, any other separator, trailing text, and values beyond the range of a double
// (never turned into an infinity). A value too small for a double becomes zero.
std::optional<double> ParseReal(std::string_view text, char decimalSeparator);

// A number typed where either decimal separator may be meant (a dialog not tied to the
// window's number settings): ParseReal with "." or else with ",".
std::optional<double> ParseEitherSeparator(std::string_view text);

// Signed decimal integer with surrounding blanks; refuses anything else and values that do
// not fit in 32 bits.
std::optional<int32_t> ParseInteger(std::string_view text);

// Plain decimal text: a minus only for negative values, no leading zeros.
std::string FormatInteger(int64_t value);

// Fixed notation with this many decimals and "." in every locale, as reports and labels
// write numbers (412.3456, 3 -> "412.346").
std::string FormatFixed(double value, int decimals);
// The same with `separator` for the point, as the notes write numbers in the window's settings.
std::string FormatFixed(double value, int decimals, char separator);

// Typed wavelengths are kept as a person rounds what was typed: the shortest decimal form of
// the value is rounded half away from zero to four significant digits, but never to more
// than one decimal (412.345 -> 412.3, 412.25 -> 412.3, 12.34 -> 12.3, 0.04 -> 0.0,
// 1234.5 -> 1235.0). The text always has exactly one decimal in fixed notation, also for
// very large values, and never shows a negative zero. RoundWavelength gives the double that
// this text stands for, so ParseReal(FormatWavelength(x, s), s) == RoundWavelength(x).
// Rounding that would leave the range of a double truncates the fourth digit instead.
// Infinities and NaN are returned unchanged and written as by FormatGeneral15.
double RoundWavelength(double value);
std::string FormatWavelength(double value, char decimalSeparator);

} // namespace prismara
