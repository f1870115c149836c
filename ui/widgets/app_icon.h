// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QImage>

namespace prismara::ui {

// 32 x 32: a small blue peak and a tall magenta one on a pair of black axes.
QImage ProgramIconImage();
QIcon ProgramIcon();

} // namespace prismara::ui
