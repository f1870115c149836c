// SPDX-License-Identifier: GPL-3.0-or-later
// Shared by the decoder fuzz targets: a destination for small pictures and the checks of what
// a decoder hands back.
#pragma once

#include "decoded_picture.h"

#include <cstdlib>
#include <new>

namespace prismara::fuzzing {

// Pictures up to the decoder's real bound are legal, but filling hundreds of megabytes on
// every run would leave the fuzzer little time for anything else: large ones are refused
// here as if memory had run out, which exercises that path too.
class SmallPictures : public DecodedPicture {
public:
    std::uint8_t* prepare(int width, int height, int bitsPerPixel,
                          std::ptrdiff_t& stride) override {
        if (static_cast<long long>(width) * height > 4LL * 1024 * 1024)
            throw std::bad_alloc();
        return DecodedPicture::prepare(width, height, bitsPerPixel, stride);
    }
};

// Touches every row of a decoded picture, so a short buffer shows up, and checks its layout.
inline void CheckDecodedPicture(const DecodeResult& result, const DecodedPicture& picture) {
    if (result.status != DecodeStatus::Ok)
        return;
    const PictureView view = picture.view();
    volatile unsigned sum = 0;
    for (int y = 0; y < view.height; ++y)
        sum = sum + view.row(y)[view.width * view.bitsPerPixel / 8 - 1];
    if (view.bitsPerPixel != 24 && view.bitsPerPixel != 8)
        std::abort();
}

} // namespace prismara::fuzzing
