// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_zoom.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace prismara::ui {

namespace {

// Maps viewport points and scroll positions to picture pixels and chooses zooms, using functions
// that share no changing state. ZoomedSize turns a zoom into whole screen pixels, ShownScale
// divides that by the picture's size, and the pixel and scroll mappings take such a scale for each
// axis. NextZoom searches this table, which must stay ascending because the first match wins.
constexpr std::array<double, 16> kSteps = {1.0 / 64, 1.0 / 32, 1.0 / 16, 1.0 / 8, 1.0 / 4, 1.0 / 2,
                                           1.0,      2.0,      3.0,      4.0,     6.0,     8.0,
                                           12.0,     16.0,     24.0,     32.0};

} // namespace

// The result is not clamped to the picture: at scale 2 and scroll 0, x = -1 gives pixel -1, where
// truncation would give 0.
QPoint PicturePixelAt(QPointF viewportPoint, QPoint scroll, QSizeF scale) {
    // Floors, not rounding: the pixel whose square holds the point, also left of or above 0.
    const double x = (viewportPoint.x() + scroll.x()) / scale.width();
    const double y = (viewportPoint.y() + scroll.y()) / scale.height();
    return QPoint(int(std::floor(x)), int(std::floor(y)));
}

// Works on the fractional picture point. Point 100 at scroll 50, going from scale 1 to 2, is
// picture point 150, so the new scroll is 300 - 100 = 200. Zooming out can give a negative scroll.
QPoint ScrollKeepingPoint(QPointF viewportPoint, QPoint scroll, QSizeF oldScale, QSizeF newScale) {
    const double px = (viewportPoint.x() + scroll.x()) / oldScale.width();
    const double py = (viewportPoint.y() + scroll.y()) / oldScale.height();
    return QPoint(int(std::lround(px * newScale.width() - viewportPoint.x())),
                  int(std::lround(py * newScale.height() - viewportPoint.y())));
}

QSize ZoomedSize(QSize picture, double zoom) {
    if (picture.isEmpty())
        return QSize(0, 0);
    // A tiny epsilon keeps 900 * (498 / 900) at 498 rather than 497.
    auto side = [zoom](int n) { return std::max(1, int(std::floor(n * zoom + 1e-9))); };
    return QSize(side(picture.width()), side(picture.height()));
}

QSizeF ShownScale(QSize picture, double zoom) {
    if (picture.isEmpty())
        return QSizeF(zoom, zoom);
    // A 1000 x 333 picture at zoom 0.5 is shown as 500 x 166, so the scales are 0.5 across and
    // about 0.4985 down.
    const QSize shown = ZoomedSize(picture, zoom);
    return QSizeF(double(shown.width()) / picture.width(),
                  double(shown.height()) / picture.height());
}

double FitZoom(QSize picture, QSize viewport) {
    if (picture.isEmpty() || viewport.isEmpty())
        return 1.0;
    // The tighter side decides, and 2.7 becomes 2. The lower clamp wins over fitting when a
    // picture is more than 64 times the viewport.
    const double zoom = std::min(double(viewport.width()) / picture.width(),
                                 double(viewport.height()) / picture.height());
    // Above natural size only whole multiples, as the zoom steps.
    return std::clamp(zoom >= 1.0 ? std::floor(zoom) : zoom, kMinZoom, kMaxZoom);
}

// The relative tolerance makes a zoom within rounding error of a step count as that step. From
// 0.3, in gives 0.5 and out gives 0.25.
double NextZoom(double zoom, int direction) {
    if (direction > 0) {
        for (double step : kSteps)
            if (step > zoom * (1 + 1e-9))
                return step;
        return kMaxZoom;
    }
    for (auto it = kSteps.rbegin(); it != kSteps.rend(); ++it)
        if (*it < zoom * (1 - 1e-9))
            return *it;
    return kMinZoom;
}

} // namespace prismara::ui
