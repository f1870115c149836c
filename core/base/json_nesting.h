// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace prismara {

// Whether JSON text opens more than `limit` arrays and objects inside each other. A reader
// refuses such a file before parsing it, so a hostile one cannot cost a deep descent.
bool JsonNestsDeeperThan(std::string_view text, int limit);

// Whether the text's first character after blanks (and a UTF-8 byte order mark) opens a JSON
// object or array. Anything else (a photograph, an exported table) is no file of ours, and is
// told so before the nesting check or the parser can call it deep or damaged.
bool OpensJsonContainer(std::string_view text);

} // namespace prismara
