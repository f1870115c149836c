// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QPointF>
#include <QSize>

namespace prismara::ui {

// How a picture pane maps between its picture and the screen. A pane shows the picture at
// `zoom` screen (logical) pixels per picture pixel, scrolled by `scroll`: picture pixel i
// covers [i * zoom, (i + 1) * zoom) of the zoomed picture.

// The picture pixel under a point of the pane's viewport: the one whose square holds it.
QPoint PicturePixelAt(QPointF viewportPoint, QPoint scroll, double zoom);

// The scroll position that keeps the picture point under `viewportPoint` in place when the
// zoom changes from `oldZoom` to `newZoom` (before clamping to the scroll range).
QPoint ScrollKeepingPoint(QPointF viewportPoint, QPoint scroll, double oldZoom, double newZoom);

// The size the picture takes on screen at `zoom`: whole pixels, never more than the picture
// covers, so a fitted picture needs no scroll bars.
QSize ZoomedSize(QSize picture, double zoom);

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
