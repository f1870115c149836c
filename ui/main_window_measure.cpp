// SPDX-License-Identifier: GPL-3.0-or-later
// The intensity options of the Measure menu.
#include "main_window.h"

#include <QMenu>

namespace prismara::ui {

void MainWindow::AddIntensityOptions() {}

} // namespace prismara::ui
