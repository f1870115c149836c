// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QSize>
#include <QString>

namespace prismara::ui {

// Positions and sizes of the main window's controls, in logical pixels of the client area,
// for one edition. Unknown names give an empty rectangle.
QRect ControlGeometry(const QString& controlName, bool classic);
QSize ClientSize(bool classic);
// The status line below the client area, showing the pointer's pixel and colour.
inline constexpr int kStatusLineHeight = 20;
// The smallest the window may be made, in logical pixels: a 1024 x 600 netbook's, or a
// 1920 x 1080 screen at 150 % less its panels.
inline constexpr QSize kSmallestWindow(1024, 600);

} // namespace prismara::ui
