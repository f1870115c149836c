// SPDX-License-Identifier: GPL-3.0-or-later
#include "number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

namespace prismara {

namespace {

// A finite value as sign, significant digits d0 d1 d2 ... and exponent e, standing for
// d0.d1d2... x 10^e. Zero is the single digit "0" with exponent 0.
struct Decimal {
    bool negative = false;
    std::string digits = "0";
    int exponent = 0;

    bool isZero() const { return digits == "0"; }
};

// Reads the scientific text of std::to_chars ("-d.ddde+xx").
Decimal DecimalFromScientific(std::string_view text) {
    Decimal d;
    d.digits.clear();
    size_t i = 0;
    if (text[i] == '-') {
        d.negative = true;
        ++i;
    }
    for (; i < text.size() && text[i] != 'e'; ++i)
        if (text[i] != '.')
            d.digits.push_back(text[i]);
    std::from_chars(text.data() + i + 1 + (text[i + 1] == '+' ? 1 : 0), text.data() + text.size(),
                    d.exponent);
    if (d.digits.find_first_not_of('0') == std::string::npos) {
        d.digits = "0";
        d.exponent = 0;
    }
    return d;
}

// The shortest form that reads back as the same double, which is what a person sees.
Decimal ShortestDecimal(double value) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    return DecimalFromScientific(std::string_view(buffer, result.ptr));
}

// The exact binary value rounded once to `digits` significant digits (a tie, which needs
// the exact value to end in 5 just past the last kept digit, goes to the even digit).
// Rounding the shortest form instead would round twice and miss by one in the last digit.
Decimal RoundedDecimal(double value, int digits) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::scientific, digits - 1);
    return DecimalFromScientific(std::string_view(buffer, result.ptr));
}

void StripTrailingZeros(Decimal& d) {
    const size_t last = d.digits.find_last_not_of('0');
    d.digits.erase(last == std::string::npos ? 1 : last + 1);
}

// Keeps `keep` significant digits, half away from zero: the first dropped digit decides,
// since the digits are exactly what the value reads as.
void RoundToDigits(Decimal& d, int keep) {
    if (d.isZero() || keep >= static_cast<int>(d.digits.size()))
        return;
    if (keep < 0 || (keep == 0 && d.digits[0] < '5')) {
        d = Decimal{};
        return;
    }
    if (keep == 0) {
        d.digits = "1";
        ++d.exponent;
        return;
    }
    const bool up = d.digits[static_cast<size_t>(keep)] >= '5';
    d.digits.resize(static_cast<size_t>(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9')
            d.digits[static_cast<size_t>(i--)] = '0';
        if (i >= 0) {
            ++d.digits[static_cast<size_t>(i)];
        } else {
            d.digits.insert(d.digits.begin(), '1');
            d.digits.pop_back();
            ++d.exponent;
        }
    }
    StripTrailingZeros(d);
}

std::string NonFiniteText(double value) {
    if (std::isnan(value))
        return "NAN";
    return value < 0 ? "-INF" : "INF";
}

// Fixed notation of d with at least `minDecimals` digits after the separator.
std::string FixedText(const Decimal& d, char separator, int minDecimals) {
    std::string out;
    if (d.negative && !d.isZero())
        out.push_back('-');
    const int length = static_cast<int>(d.digits.size());
    std::string fraction;
    if (d.exponent >= 0) {
        const int integerDigits = d.exponent + 1;
        out.append(d.digits, 0, static_cast<size_t>(std::min(length, integerDigits)));
        if (length < integerDigits)
            out.append(static_cast<size_t>(integerDigits - length), '0');
        else
            fraction = d.digits.substr(static_cast<size_t>(integerDigits));
    } else {
        out.push_back('0');
        fraction.assign(static_cast<size_t>(-d.exponent - 1), '0');
        fraction += d.digits;
    }
    if (static_cast<int>(fraction.size()) < minDecimals)
        fraction.append(static_cast<size_t>(minDecimals) - fraction.size(), '0');
    if (!fraction.empty()) {
        out.push_back(separator);
        out += fraction;
    }
    return out;
}

std::string ScientificText(const Decimal& d, char separator) {
    std::string out;
    if (d.negative)
        out.push_back('-');
    out.push_back(d.digits[0]);
    if (d.digits.size() > 1) {
        out.push_back(separator);
        out.append(d.digits, 1);
    }
    out.push_back('E');
    out += std::to_string(d.exponent);
    return out;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Four significant digits, but no finer than the first decimal.
Decimal WavelengthDecimal(double value) {
    const Decimal exact = ShortestDecimal(value);
    Decimal rounded = exact;
    RoundToDigits(rounded, std::min(4, exact.exponent + 2));
    // Rounding up next to the largest double would leave the range: cut the digit instead.
    if (rounded.exponent > 308 ||
        (rounded.exponent == 308 && rounded.digits > std::string_view("17976931348623157"))) {
        rounded = exact;
        rounded.digits.resize(std::min<size_t>(rounded.digits.size(), 4));
        StripTrailingZeros(rounded);
    }
    return rounded;
}

} // namespace

std::string FormatGeneral15(double value, char decimalSeparator) {
    if (!std::isfinite(value))
        return NonFiniteText(value);
    Decimal d = RoundedDecimal(value, 15);
    if (d.isZero())
        return "0";
    StripTrailingZeros(d);
    if (d.exponent >= -4 && d.exponent < 15)
        return FixedText(d, decimalSeparator, 0);
    return ScientificText(d, decimalSeparator);
}

int UncertaintyDecimals(double uncertainty) {
    if (!(uncertainty > 0) || !std::isfinite(uncertainty))
        return 4;
    return std::clamp(1 - static_cast<int>(std::floor(std::log10(uncertainty))), 0, 12);
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::optional<double> ParseReal(std::string_view text, char decimalSeparator) {
    text = Trimmed(text);
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';

    std::string integerPart, fractionPart;
    for (; i < text.size() && IsDigit(text[i]); ++i)
        integerPart.push_back(text[i]);
    if (i < text.size() && text[i] == decimalSeparator) {
        for (++i; i < text.size() && IsDigit(text[i]); ++i)
            fractionPart.push_back(text[i]);
    }
    if (integerPart.empty() && fractionPart.empty())
        return std::nullopt;

    int64_t exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            negativeExponent = text[i++] == '-';
        const size_t start = i;
        // Saturated: any exponent this large already decides between overflow and zero.
        for (; i < text.size() && IsDigit(text[i]); ++i)
            exponent = std::min<int64_t>(exponent * 10 + (text[i] - '0'), 1'000'000'000);
        if (i == start)
            return std::nullopt;
        if (negativeExponent)
            exponent = -exponent;
    }
    if (i != text.size())
        return std::nullopt;

    // from_chars sees only '.', whatever separator was typed.
    const std::string normalized =
        integerPart + "." + fractionPart + "e" + std::to_string(exponent);
    double value = 0.0;
    const auto result =
        std::from_chars(normalized.data(), normalized.data() + normalized.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // The decimal place of the first significant digit tells overflow from underflow.
        int64_t place = 0;
        if (const size_t p = integerPart.find_first_not_of('0'); p != std::string::npos)
            place = static_cast<int64_t>(integerPart.size() - p) - 1;
        else
            place = -static_cast<int64_t>(fractionPart.find_first_not_of('0')) - 1;
        if (place + exponent >= 0)
            return std::nullopt; // beyond the largest double
        value = 0.0;             // below the smallest: zero as far as a double can tell
    } else if (result.ec != std::errc() || result.ptr != normalized.data() + normalized.size()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

std::optional<double> ParseEitherSeparator(std::string_view text) {
    if (std::optional<double> value = ParseReal(text, '.'))
        return value;
    return ParseReal(text, ',');
}

std::optional<int32_t> ParseInteger(std::string_view text) {
    text = Trimmed(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || !std::all_of(text.begin(), text.end(), IsDigit))
        return std::nullopt;
    // Through 64 bits so that -2147483648 is read like any other value.
    uint64_t magnitude = 0;
    for (const char c : text) {
        magnitude = magnitude * 10 + static_cast<uint64_t>(c - '0');
        if (magnitude > 2147483648u)
            return std::nullopt;
    }
    const int64_t value =
        negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    if (value > INT32_MAX)
        return std::nullopt;
    return static_cast<int32_t>(value);
}

std::string FormatInteger(int64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string FormatFixed(double value, int decimals) {
    char buffer[400]; // the largest double has 309 digits before the point
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return result.ec == std::errc{} ? std::string(buffer, result.ptr) : std::string("?");
}

std::string FormatFixed(double value, int decimals, char separator) {
    std::string text = FormatFixed(value, decimals);
    std::replace(text.begin(), text.end(), '.', separator);
    return text;
}

double RoundWavelength(double value) {
    if (!std::isfinite(value))
        return value;
    const std::string text = FixedText(WavelengthDecimal(value), '.', 1);
    double rounded = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), rounded);
    return rounded;
}

std::string FormatWavelength(double value, char decimalSeparator) {
    if (!std::isfinite(value))
        return NonFiniteText(value);
    return FixedText(WavelengthDecimal(value), decimalSeparator, 1);
}

} // namespace prismara
