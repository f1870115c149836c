// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>

namespace prismara::ui {

// Gives the application the face its windows and plots are laid out for. Call once a
// QApplication exists.
void UseProgramFont();

// `font` made `factor` times as large in the unit it is set in: the program's font is set in
// pixels, which leaves no point size to scale.
QFont ScaledFont(QFont font, double factor);

} // namespace prismara::ui
