// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace prismara {

// Reference lines typed as a list of wavelengths in nm, the same in the window and on the
// command line. If the text holds ";" or blanks, they separate the values and "," is a
// decimal comma ("404,66; 435,83"); otherwise "," separates them ("404.66,435.83"). Each
// value lies from 200.0 to 999.9 nm, and at least two different values are needed.
struct TypedLineList {
    std::vector<double> wavelengths; // rising
    std::string error;               // why the list is refused
    // A value is no number at all: the text may be a misspelt line set's name.
    bool notNumbers = false;
    bool ok() const { return error.empty(); }
};

TypedLineList ParseTypedLines(std::string_view text);

} // namespace prismara
