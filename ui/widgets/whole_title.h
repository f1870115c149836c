// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace prismara::ui {

// The width a window needs for its whole title in a title bar: the title in the bar's larger,
// bold type, with room for the frame's icon and buttons.
int WholeTitleWidth(const QWidget& window);

// Makes a window at least WholeTitleWidth wide, as a narrow window's window manager cuts the
// title short. A window already wide enough keeps its size; call it once the title and the
// contents are set. Message boxes, which size themselves, are widened through their layout.
void KeepTitleWhole(QWidget& window);

} // namespace prismara::ui
