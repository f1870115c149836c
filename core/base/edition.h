// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace prismara {

enum class EditionKind { Current, Classic };

// Everything that tells the two programs apart, as data. One value is chosen at start-up
// and passed down; tests can hold both at once.
struct EditionSettings {
    EditionKind kind = EditionKind::Current;
    int maxSpectrumPoints = 4097; // capacity of every spectrum and ratio array
    std::string programName = "Prismara";

    bool isClassic() const { return kind == EditionKind::Classic; }

    static EditionSettings current();
    static EditionSettings classic();
};

} // namespace prismara
