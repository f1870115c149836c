// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes at all: the PNG decoder returns a status and never reads or writes out of bounds.
#include "png_decoder.h"

#include <cstdlib>
#include <new>

namespace {

// Pictures up to the decoder's real bound are legal, but filling hundreds of megabytes on
// every run would leave the fuzzer little time for anything else: large ones are refused
// here as if memory had run out, which exercises that path too.
class SmallPictures : public prismara::DecodedPicture {
public:
    std::uint8_t* prepare(int width, int height, int bitsPerPixel,
                          std::ptrdiff_t& stride) override {
        if (static_cast<long long>(width) * height > 4LL * 1024 * 1024)
            throw std::bad_alloc();
        return DecodedPicture::prepare(width, height, bitsPerPixel, stride);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SmallPictures picture;
    const prismara::DecodeResult result = prismara::DecodePngMemory(data, size, picture);
    if (result.status == prismara::DecodeStatus::Ok) {
        // Touch every row so a short buffer shows up.
        const prismara::PictureView view = picture.view();
        volatile unsigned sum = 0;
        for (int y = 0; y < view.height; ++y)
            sum = sum + view.row(y)[view.width * view.bitsPerPixel / 8 - 1];
        if (view.bitsPerPixel != 24 && view.bitsPerPixel != 8)
            std::abort();
    }
    if (result.message.empty() != (result.status == prismara::DecodeStatus::Ok))
        std::abort(); // every refusal says why
    return 0;
}
