// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "picture_view.h"

#include <QImage>

namespace prismara::ui {

// A QImage of the given size and format over PictureMemory, so a photograph-sized image is
// faulted in huge pages where the system offers them; the image frees the memory. Its rows are
// Qt's usual length (padded to 4 bytes). Throws std::bad_alloc when there is no memory.
QImage PictureImage(QSize size, QImage::Format format);

// A read-only image over the view's rows (no copy): it lapses with the pixels. Null without
// pixels.
QImage PictureViewImage(const PictureView& view);

// A view of a working bitmap for the extraction; a layout the extraction does not know is
// converted into `converted` first. The view lapses with either image.
PictureView ExtractionView(const QImage& image, QImage& converted);

} // namespace prismara::ui
