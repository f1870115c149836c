// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>

namespace prismara {

// Part of a picture: columns left .. left + width - 1 and rows top .. top + height - 1.
struct PictureRegion {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    bool empty() const { return width <= 0 || height <= 0; }
    bool contains(const PictureRegion& other) const {
        return other.empty() || (other.left >= left && other.top >= top &&
                                 other.left + other.width <= left + width &&
                                 other.top + other.height <= top + height);
    }
};

// A read-only view of decoded pixels, so a window's bitmap and a decoder's buffer both
// reach the extraction without a copy. 24 bits per pixel is blue, green, red; 32 is
// blue, green, red, unused; 16 is RGB 5-6-5 and 15 is RGB 5-5-5, little-endian words.
//
// A view of a photograph decoded only in part keeps the photograph's width and height, but
// data holds just the rows from `top` and the columns from `left` that were decoded: row(y)
// then starts at column `left`, and nothing outside that part may be read.
struct PictureView {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    std::ptrdiff_t stride = 0; // bytes from one row to the next
    const std::uint8_t* data = nullptr;
    int left = 0; // the photograph's column and row of data's first pixel
    int top = 0;

    const std::uint8_t* row(int y) const {
        return data + static_cast<std::ptrdiff_t>(y - top) * stride;
    }
};

} // namespace prismara
