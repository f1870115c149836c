// SPDX-License-Identifier: GPL-3.0-or-later
#include "pixel_readout.h"

namespace prismara::ui {

// Formats one pixel's position and 8-bit colour levels as text, checking the bounds first because
// QImage::pixel needs a position inside the image.
QString PixelReadoutText(const QString& sideName, const QImage& picture, QPoint pixel) {
    if (!picture.valid(pixel))
        return QString();
    const QRgb colour = picture.pixel(pixel);
    return QStringLiteral("%1   x %2, y %3   R %4, G %5, B %6")
        .arg(sideName)
        .arg(pixel.x())
        .arg(pixel.y())
        .arg(qRed(colour))
        .arg(qGreen(colour))
        .arg(qBlue(colour));
}

} // namespace prismara::ui
