// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "main_window_controls.h"

class QMenuBar;

namespace prismara::ui {

// The main window's menus and their actions with their keys, made in the menu bar in their
// designed order and put in the window's controls by role. The window connects them to its
// commands; the intensity options are made unchecked, and the recent measurements empty.
void BuildWindowMenus(QMenuBar& bar, MainWindowControls& ui, bool classic);

} // namespace prismara::ui
