// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QRgb>

#include <vector>

namespace prismara::ui {

// A marker line in picture coordinates (pixel centres at whole numbers) and its colour.
struct MarkerStroke {
    QLineF line;
    QColor colour;
};

// The pixels the markers cover, kept as runs of a row instead of a second copy of the picture:
// laid over any part of it, they give exactly what a one-pixel pen draws into the picture.
class MarkerOverlay {
public:
    MarkerOverlay() = default;
    // The strokes as a painter draws them, in order, into a picture of `size`. Up to 255 of
    // them; more are left out.
    static MarkerOverlay rasterize(QSize size, const QList<MarkerStroke>& strokes);
    bool isEmpty() const { return runs_.empty(); }
    // Paints the covered pixels into `tile`, a 32-bit image of the picture's part whose top left
    // pixel is `origin`.
    void paintInto(QImage& tile, QPoint origin) const;

private:
    struct Run {
        int y, left, right; // inclusive
        QRgb colour;
    };
    std::vector<Run> runs_; // by row, each row's runs in order and apart
};

} // namespace prismara::ui
