// SPDX-License-Identifier: GPL-3.0-or-later
#include "decoded_picture.h"

#include <limits>
#include <new>

namespace prismara {

std::uint8_t* DecodedPicture::prepare(int width, int height, int bitsPerPixel,
                                      std::ptrdiff_t& stride) {
    const std::int64_t rowBytes = (std::int64_t(width) * ((bitsPerPixel + 7) / 8) + 3) / 4 * 4;
    const std::int64_t bytes = rowBytes * height;
    const bool knownDepth = bitsPerPixel == 8 || bitsPerPixel == 15 || bitsPerPixel == 16 ||
                            bitsPerPixel == 24 || bitsPerPixel == 32;
    if (width <= 0 || height <= 0 || !knownDepth ||
        std::uint64_t(bytes) > std::numeric_limits<std::size_t>::max() / 2)
        throw std::bad_alloc();
    const std::size_t needed = std::size_t(bytes);
    if (needed > capacity() || needed <= capacity() / 2) {
        clear();                         // give the old block back before asking for the new one
        memory_ = PictureMemory(needed); // not zeroed: every row is written
    }
    width_ = width;
    height_ = height;
    bitsPerPixel_ = bitsPerPixel;
    stride_ = stride = std::ptrdiff_t(rowBytes);
    return memory_.data();
}

void DecodedPicture::clear() {
    memory_.reset();
    width_ = height_ = bitsPerPixel_ = 0;
    stride_ = 0;
}

PictureMemory DecodedPicture::takeMemory() {
    PictureMemory taken = std::move(memory_);
    clear();
    return taken;
}

std::string PictureSizeText(std::int64_t width, std::int64_t height) {
    return std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

std::string TooLargeText(std::int64_t width, std::int64_t height) {
    return "The picture is " + PictureSizeText(width, height) + ", more than the " +
           std::to_string(kMaxDecodePixels) + " pixels (" +
           std::to_string(kMaxDecodePixels / (1024 * 1024)) + " megapixels) that can be decoded.";
}

} // namespace prismara
