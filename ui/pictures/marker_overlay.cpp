// SPDX-License-Identifier: GPL-3.0-or-later
#include "marker_overlay.h"

#include <QPainter>

#include <algorithm>
#include <new>

namespace prismara::ui {

MarkerOverlay MarkerOverlay::rasterize(QSize size, const QList<MarkerStroke>& strokes) {
    MarkerOverlay overlay;
    if (strokes.isEmpty() || size.isEmpty())
        return overlay;
    // Drawn into a mask of the picture's own size: a line's pixels depend on the device it is
    // clipped to, so a smaller one would move them. Each byte holds the number of the last
    // stroke over its pixel, which is how a later marker covers an earlier one.
    QImage mask(size, QImage::Format_Alpha8);
    if (mask.isNull())
        throw std::bad_alloc();
    mask.fill(0);
    const int count = int(std::min<qsizetype>(strokes.size(), 255));
    {
        QPainter painter(&mask);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        for (int i = 0; i < count; ++i) {
            painter.setPen(QPen(QColor(0, 0, 0, i + 1), 0));
            painter.drawLine(strokes[i].line);
        }
    }
    for (int y = 0; y < size.height(); ++y) {
        const uchar* row = mask.constScanLine(y);
        for (int x = 0; x < size.width();) {
            const uchar stroke = row[x];
            if (stroke == 0) {
                ++x;
                continue;
            }
            int end = x;
            while (end + 1 < size.width() && row[end + 1] == stroke)
                ++end;
            overlay.runs_.push_back({y, x, end, strokes[stroke - 1].colour.rgb()});
            x = end + 1;
        }
    }
    return overlay;
}

void MarkerOverlay::paintInto(QImage& tile, QPoint origin) const {
    const int top = origin.y();
    const int bottom = origin.y() + tile.height() - 1;
    auto run = std::lower_bound(runs_.begin(), runs_.end(), top,
                                [](const Run& r, int y) { return r.y < y; });
    for (; run != runs_.end() && run->y <= bottom; ++run) {
        const int left = std::max(run->left, origin.x());
        const int right = std::min(run->right, origin.x() + tile.width() - 1);
        if (left > right)
            continue;
        auto* out = reinterpret_cast<QRgb*>(tile.scanLine(run->y - top));
        std::fill(out + (left - origin.x()), out + (right - origin.x() + 1), run->colour);
    }
}

} // namespace prismara::ui
