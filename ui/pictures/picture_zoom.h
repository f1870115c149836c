// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QSizeF>

namespace prismara::ui {

// How a picture pane maps between its picture and the screen. A pane shows the picture at
// `zoom`, taking ZoomedSize on screen (logical pixels), scrolled by `scroll`; along each side a
// picture pixel takes ShownScale screen pixels: picture pixel i covers [i * scale, (i + 1) *
// scale) of the zoomed picture.

// The picture pixel under a point of the pane's viewport: the one whose square holds it.
QPoint PicturePixelAt(QPointF viewportPoint, QPoint scroll, QSizeF scale);

// The scroll position that keeps the picture point under `viewportPoint` in place when the
// shown scale changes from `oldScale` to `newScale` (before clamping to the scroll range).
QPoint ScrollKeepingPoint(QPointF viewportPoint, QPoint scroll, QSizeF oldScale, QSizeF newScale);

// The size the picture takes on screen at `zoom`: whole pixels, never more than the picture
// covers, so a fitted picture needs no scroll bars.
QSize ZoomedSize(QSize picture, double zoom);

// The screen pixels a picture pixel takes across and down at `zoom`: the zoomed size over the
// picture's. That is the zoom itself where the picture's sides times the zoom are whole; a
// fitted picture's other side comes out up to a pixel short of it, and what the pane shows is
// the whole picture spread over that, so the pointer is mapped by this, not by the zoom.
QSizeF ShownScale(QSize picture, double zoom);

// The largest zoom at which the whole picture fits `viewport`, within the zoom limits; above
// natural size a whole multiple.
double FitZoom(QSize picture, QSize viewport);

// The next zoom step in `direction` (+1 in, -1 out) from `zoom`: halvings below natural size,
// whole multiples above it, so that every screen pixel of a magnified picture shows one
// picture pixel whatever the scroll position.
double NextZoom(double zoom, int direction);

inline constexpr double kMinZoom = 1.0 / 64;
inline constexpr double kMaxZoom = 32.0;

} // namespace prismara::ui
