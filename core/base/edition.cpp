// SPDX-License-Identifier: GPL-3.0-or-later
#include "edition.h"

namespace prismara {

// Builds the settings of each edition, which differ in kind, point capacity and program name.
EditionSettings EditionSettings::current() {
    return EditionSettings{EditionKind::Current, 4097, "Prismara"};
}

EditionSettings EditionSettings::classic() {
    return EditionSettings{EditionKind::Classic, 1025, "PrismaraClassic"};
}

} // namespace prismara
