// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_image.h"

#include "picture_memory.h"

#include <QSysInfo>

#include <new>

namespace prismara::ui {

QImage PictureImage(QSize size, QImage::Format format) {
    const int bitsPerPixel = QImage::toPixelFormat(format).bitsPerPixel();
    const qsizetype rowBytes = (qsizetype(size.width()) * bitsPerPixel / 8 + 3) / 4 * 4;
    PictureMemory memory(std::size_t(rowBytes) * std::size_t(size.height()));
    std::uint8_t* rows = memory.release();
    QImage image(rows, size.width(), size.height(), rowBytes, format, PictureMemory::Free, rows);
    if (image.isNull()) {
        PictureMemory::Free(rows);
        throw std::bad_alloc();
    }
    return image;
}

// The extraction reads the working bitmap in place where its layout is one the extraction
// knows; other layouts (none of which the loader makes) are converted to 24 bits first so
// the sums stay right. Grey pictures go through as 8 bits, which the extraction refuses.
PictureView ExtractionView(const QImage& image, QImage& converted) {
    int bits = 0;
    switch (image.format()) {
    case QImage::Format_BGR888:
        bits = 24;
        break;
    case QImage::Format_Grayscale8:
        bits = 8;
        break;
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
        // Stored as 0xAARRGGBB words: blue, green, red, unused bytes on a little-endian machine.
        bits = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? 32 : 0;
        break;
    case QImage::Format_RGB16:
        bits = 16;
        break;
    case QImage::Format_RGB555:
        bits = 15;
        break;
    default:
        break;
    }
    const QImage* source = &image;
    if (bits == 0 && !image.isNull()) {
        converted = image.convertToFormat(QImage::Format_BGR888);
        source = &converted;
        bits = 24;
    }
    return PictureView{source->width(), source->height(), bits, source->bytesPerLine(),
                       source->constBits()};
}

QImage PictureViewImage(const PictureView& view) {
    if (view.data == nullptr)
        return QImage();
    QImage::Format format = QImage::Format_BGR888;
    switch (view.bitsPerPixel) {
    case 8:
        format = QImage::Format_Grayscale8;
        break;
    case 15:
        format = QImage::Format_RGB555;
        break;
    case 16:
        format = QImage::Format_RGB16;
        break;
    case 32:
        format = QImage::Format_RGB32;
        break;
    default:
        break;
    }
    return QImage(view.data, view.width, view.height, qsizetype(view.stride), format);
}

} // namespace prismara::ui
