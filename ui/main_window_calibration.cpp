// SPDX-License-Identifier: GPL-3.0-or-later
// The calibration commands of the Measure menu.
#include "main_window.h"

#include <QMenu>

namespace prismara::ui {

void MainWindow::AddCalibrationCommands() {}

} // namespace prismara::ui
