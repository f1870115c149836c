// SPDX-License-Identifier: GPL-3.0-or-later
#include "decoded_picture.h"

#include <algorithm>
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
    held_ = {0, 0, width, height};
    return memory_.data();
}

void DecodedPicture::place(int width, int height, const PictureRegion& held) {
    width_ = width;
    height_ = height;
    held_ = held;
}

void DecodedPicture::clear() {
    memory_.reset();
    width_ = height_ = bitsPerPixel_ = 0;
    stride_ = 0;
    held_ = {};
}

PictureMemory DecodedPicture::takeMemory() {
    PictureMemory taken = std::move(memory_);
    clear();
    return taken;
}

PictureRegion ClipToPicture(const PictureRegion& part, std::int64_t width, std::int64_t height) {
    const std::int64_t left = std::clamp<std::int64_t>(part.left, 0, width - 1);
    const std::int64_t top = std::clamp<std::int64_t>(part.top, 0, height - 1);
    const std::int64_t right =
        std::clamp<std::int64_t>(std::int64_t(part.left) + part.width, left + 1, width);
    const std::int64_t bottom =
        std::clamp<std::int64_t>(std::int64_t(part.top) + part.height, top + 1, height);
    return {int(left), int(top), int(right - left), int(bottom - top)};
}

std::string PictureSizeText(std::int64_t width, std::int64_t height) {
    return std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

namespace {

std::string BoundText(std::int64_t pixels) {
    return std::to_string(pixels) + " pixels (" + std::to_string(pixels / (1024 * 1024)) +
           " megapixels)";
}

} // namespace

std::string TooLargeText(std::int64_t width, std::int64_t height) {
    return "The picture is " + PictureSizeText(width, height) + ", more than the " +
           BoundText(kMaxDecodePixels) + " that can be decoded.";
}

std::string TooLargeInPassesText(std::int64_t width, std::int64_t height, const std::string& kind,
                                 const std::string& plainKind) {
    const std::string why = ": its decoder keeps the whole picture in memory until its last "
                            "pass, besides the pixels.";
    return "The picture is " + PictureSizeText(width, height) + " and " + kind +
           ", which is decoded only up to " + BoundText(kMaxPassesDecodePixels) + why +
           " Saved as " + plainKind + ", it can be opened.";
}

} // namespace prismara
