// SPDX-License-Identifier: GPL-3.0-or-later
#include "typed_lines.h"

#include "calibration_rules.h"
#include "number_format.h"

#include <algorithm>

namespace prismara {

namespace {

// The values between separators; several separators in a row part no empty value, but a
// comma list keeps its empty values, which are then refused.
std::vector<std::string_view> Values(std::string_view text, bool commaSeparated) {
    std::vector<std::string_view> values;
    const auto separates = [commaSeparated](char c) {
        return commaSeparated ? c == ',' : c == ';' || IsBlank(c);
    };
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !separates(text[i]))
            continue;
        if (commaSeparated || i > start)
            values.push_back(text.substr(start, i - start));
        start = i + 1;
    }
    return values;
}

} // namespace

TypedLineList ParseTypedLines(std::string_view text) {
    text = Trimmed(text);
    TypedLineList list;
    if (text.empty()) {
        list.error = "give at least two different wavelengths";
        return list;
    }
    const bool commaSeparated = text.find_first_of("; \t") == std::string_view::npos;
    const char decimalSeparator = commaSeparated ? '.' : ',';
    for (const std::string_view value : Values(text, commaSeparated)) {
        // "." is a decimal point in either form; "," only where it does not separate.
        std::optional<double> nm = ParseReal(value, '.');
        if (!nm && decimalSeparator == ',')
            nm = ParseReal(value, ',');
        if (!nm) {
            list.error = "'" + std::string(value) + "' is not a wavelength in nm";
            list.notNumbers = true;
            list.wavelengths.clear();
            return list;
        }
        if (*nm < kMinWavelength || *nm > kMaxWavelength) {
            list.error = "wavelengths must lie from 200.0 to 999.9 nm";
            list.wavelengths.clear();
            return list;
        }
        list.wavelengths.push_back(*nm);
    }
    std::sort(list.wavelengths.begin(), list.wavelengths.end());
    if (list.wavelengths.size() < 2 ||
        std::adjacent_find(list.wavelengths.begin(), list.wavelengths.end()) !=
            list.wavelengths.end()) {
        list.error = "give at least two different wavelengths";
        list.wavelengths.clear();
    }
    return list;
}

} // namespace prismara
