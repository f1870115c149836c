// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes at all: the decoder returns a status and never reads or writes out of bounds.
#include "jpeg_decoder.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    prismara::DecodedPicture picture;
    const prismara::DecodeResult result = prismara::DecodeJpegMemory(data, size, picture);
    if (result.status == prismara::DecodeStatus::Ok) {
        // Touch every row so a short buffer shows up.
        const prismara::PictureView view = picture.view();
        volatile unsigned sum = 0;
        for (int y = 0; y < view.height; ++y)
            sum = sum + view.row(y)[view.width * view.bitsPerPixel / 8 - 1];
        if (view.bitsPerPixel != 24 && view.bitsPerPixel != 8)
            std::abort();
    }
    return 0;
}
