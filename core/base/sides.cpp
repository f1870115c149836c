// SPDX-License-Identifier: GPL-3.0-or-later
#include "sides.h"

namespace prismara {

// Turns a side into the word for it, capitalised or in lower case; whatever is not Sample reads as
// the reference.
const char* SideTitle(Side side) {
    return side == Side::Sample ? "Sample" : "Reference";
}

const char* SideName(Side side) {
    return side == Side::Sample ? "sample" : "reference";
}

} // namespace prismara
