// SPDX-License-Identifier: GPL-3.0-or-later
// Typed texts and the numbers written back: no crash, no NaN or infinity accepted, and the
// written forms read back to what they stand for.
#include "number_format.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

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
        if (general.empty() || general.size() > 32)
            std::abort();
    }
    if (const auto integer = prismara::ParseInteger(text)) {
        if (prismara::ParseInteger(prismara::FormatInteger(*integer)) != integer)
            std::abort();
    }
    if (size >= 9) {
        double raw;
        std::memcpy(&raw, data + 1, sizeof raw);
        (void)prismara::FormatGeneral15(raw, separator);
        if (std::isfinite(raw))
            (void)prismara::FormatWavelength(raw, separator);
    }
    return 0;
}
