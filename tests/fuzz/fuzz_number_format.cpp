// SPDX-License-Identifier: GPL-3.0-or-later
// Typed texts and the numbers written back: no crash, no NaN or infinity accepted, the
// written forms read back to what they stand for, and the general format has printf's digits.
#include "number_format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// FormatGeneral15 has the digits of printf("%.15g"), written with "E" and a plain exponent.
// The fuzzer never sets a locale, so printf writes a point.
bool SameAsPrintf(double value, const std::string& written, char separator) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    std::string expected(buffer);
    if (expected == "-0")
        expected = "0";
    if (const size_t e = expected.find('e'); e != std::string::npos)
        expected = expected.substr(0, e) + "E" + std::to_string(std::atoi(buffer + e + 1));
    if (const size_t point = expected.find('.'); point != std::string::npos)
        expected[point] = separator;
    return written == expected;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const char separator = (data[0] & 1) ? ',' : '.';
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    if (const auto value = prismara::ParseReal(text, separator)) {
        if (!std::isfinite(*value))
            std::abort();
        const std::string written = prismara::FormatWavelength(*value, separator);
        const auto back = prismara::ParseReal(written, separator);
        if (!back || *back != prismara::RoundWavelength(*value))
            std::abort();
        const std::string general = prismara::FormatGeneral15(*value, separator);
        if (general.size() > 32 || !SameAsPrintf(*value, general, separator))
            std::abort();
    }
    if (const auto integer = prismara::ParseInteger(text)) {
        if (prismara::ParseInteger(prismara::FormatInteger(*integer)) != integer)
            std::abort();
    }
    if (size >= 9) {
        double raw;
        std::memcpy(&raw, data + 1, sizeof raw);
        const std::string general = prismara::FormatGeneral15(raw, separator);
        if (std::isfinite(raw)) {
            if (!SameAsPrintf(raw, general, separator))
                std::abort();
            (void)prismara::FormatWavelength(raw, separator);
        }
    }
    return 0;
}
