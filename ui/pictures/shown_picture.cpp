// SPDX-License-Identifier: GPL-3.0-or-later
#include "shown_picture.h"

#include <QPainter>
#include <QSysInfo>

#include <cstring>
#include <new>

namespace prismara::ui {

namespace {

// The two decoded formats are converted row by row here: much faster than a painter, which
// converts the whole source into a temporary first.
void CopyRows(const QImage& picture, QRect part, QImage& tile, QPoint at) {
    const int width = part.width();
    for (int y = 0; y < part.height(); ++y) {
        const uchar* in = picture.constScanLine(part.top() + y);
        auto* out = reinterpret_cast<quint32*>(tile.scanLine(at.y() + y)) + at.x();
        if (picture.format() == QImage::Format_BGR888) {
            in += qsizetype(part.left()) * 3; // blue, green, red
            // Four bytes at a time, the fourth (the next pixel's blue) covered by the opaque
            // alpha: on a little-endian machine that is the 32-bit colour. The last pixel is
            // read byte by byte, as the row may end the picture's memory.
            int x = 0;
            if (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
                for (; x + 1 < width; ++x, in += 3) {
                    quint32 word;
                    std::memcpy(&word, in, 4);
                    out[x] = 0xFF000000u | word;
                }
            }
            for (; x < width; ++x, in += 3)
                out[x] = 0xFF000000u | quint32(in[2]) << 16 | quint32(in[1]) << 8 | in[0];
        } else {
            in += part.left();
            for (int x = 0; x < width; ++x)
                out[x] = 0xFF000000u | quint32(in[x]) * 0x010101u;
        }
    }
}

} // namespace

QImage ShownArea(const QImage& picture, const MarkerOverlay& markers, QRect area) {
    QImage tile(area.size(), QImage::Format_RGB32);
    if (tile.isNull())
        throw std::bad_alloc();
    PaintShownArea(picture, markers, area, tile);
    return tile;
}

void PaintShownArea(const QImage& picture, const MarkerOverlay& markers, QRect area, QImage& tile) {
    const QRect part = area.intersected(picture.rect());
    if (part != area)
        tile.fill(0u); // what lies beyond the picture
    if (!part.isEmpty()) {
        const QPoint at = part.topLeft() - area.topLeft();
        if (picture.format() == QImage::Format_BGR888 ||
            picture.format() == QImage::Format_Grayscale8) {
            CopyRows(picture, part, tile, at);
        } else {
            QPainter copier(&tile);
            copier.setCompositionMode(QPainter::CompositionMode_Source);
            copier.drawImage(at, picture, part);
        }
    }
    markers.paintInto(tile, area.topLeft());
}

} // namespace prismara::ui
