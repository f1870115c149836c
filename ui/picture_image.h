// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

namespace prismara::ui {

// A QImage of the given size and format over PictureMemory, so a photograph-sized image is
// faulted in huge pages where the system offers them; the image frees the memory. Its rows are
// Qt's usual length (padded to 4 bytes). Throws std::bad_alloc when there is no memory.
QImage PictureImage(QSize size, QImage::Format format);

} // namespace prismara::ui
