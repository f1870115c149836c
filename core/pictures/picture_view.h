// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>

namespace prismara {

// A read-only view of decoded pixels, so a window's bitmap and a decoder's buffer both
// reach the extraction without a copy. 24 bits per pixel is blue, green, red; 32 is
// blue, green, red, unused; 16 is RGB 5-6-5 and 15 is RGB 5-5-5, little-endian words.
struct PictureView {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    std::ptrdiff_t stride = 0; // bytes from one row to the next
    const std::uint8_t* data = nullptr;

    const std::uint8_t* row(int y) const { return data + static_cast<std::ptrdiff_t>(y) * stride; }
};

} // namespace prismara
