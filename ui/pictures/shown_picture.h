// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marker_overlay.h"

#include <QImage>
#include <QRect>

namespace prismara::ui {

// What a pane shows of `area` of the picture: its pixels as 32-bit colours with the markers
// over them; pixels beyond the picture are zero. Made for the part being painted, so the
// picture needs no second, marked copy.
QImage ShownArea(const QImage& picture, const MarkerOverlay& markers, QRect area);
// The same into `tile`, a 32-bit image of `area`'s size that may share memory with others.
void PaintShownArea(const QImage& picture, const MarkerOverlay& markers, QRect area, QImage& tile);

} // namespace prismara::ui
