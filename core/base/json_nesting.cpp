// SPDX-License-Identifier: GPL-3.0-or-later
#include "json_nesting.h"

namespace prismara {

// Looks at raw JSON text without parsing it: one scan counts open brackets, skipping those inside
// strings, and the other judges the first character that is not blank.
bool JsonNestsDeeperThan(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With limit 2, "[[[" stops at the third bracket, and the rest is not scanned.
            if (++depth > limit)
                return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

bool OpensJsonContainer(std::string_view text) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.starts_with(kByteOrderMark))
        text.remove_prefix(kByteOrderMark.size());
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    // Empty or blank text gives npos, which must be ruled out before indexing.
    return first != std::string_view::npos && (text[first] == '{' || text[first] == '[');
}

} // namespace prismara
