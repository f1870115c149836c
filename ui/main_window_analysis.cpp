// SPDX-License-Identifier: GPL-3.0-or-later
// The analysis commands of the Measure menu.
#include "main_window.h"

#include <QMenu>

namespace prismara::ui {

void MainWindow::AddAnalysisCommands() {}

} // namespace prismara::ui
