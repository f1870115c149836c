// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_image.h"

#include "picture_memory.h"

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

} // namespace prismara::ui
