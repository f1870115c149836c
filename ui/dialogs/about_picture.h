// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

namespace prismara::ui {

// The About window's picture: a prism splitting a beam of light into its colours,
// 60 x 63 pixels, 24 bits a pixel.
QImage AboutPicture();

} // namespace prismara::ui
