// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace prismara::ui {

// Gives the application the face its windows and plots are laid out for. Call once a
// QApplication exists.
void UseProgramFont();

} // namespace prismara::ui
