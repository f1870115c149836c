// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace prismara {

// Whether JSON text opens more than `limit` arrays and objects inside each other. A reader
// refuses such a file before parsing it, so a hostile one cannot cost a deep descent.
bool JsonNestsDeeperThan(std::string_view text, int limit);

} // namespace prismara
