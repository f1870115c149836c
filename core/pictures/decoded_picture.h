// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "picture_memory.h"
#include "picture_view.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace prismara {

// Where decoded rows go. The decoder asks once, after reading the header, for a buffer of
// width x height at bitsPerPixel (24 = blue, green, red bytes; 8 = grey) and writes the rows
// straight into it, so a window's bitmap can be filled without a second copy.
class PixelDestination {
public:
    virtual ~PixelDestination() = default;
    // Returns a pointer to row 0 and sets stride (bytes from one row to the next, at least
    // width * bitsPerPixel / 8). May throw std::bad_alloc; the decoder then reports Failed.
    virtual std::uint8_t* prepare(int width, int height, int bitsPerPixel,
                                  std::ptrdiff_t& stride) = 0;
};

// A destination holding its own memory, at 8, 15, 16, 24 or 32 bits per pixel (PictureView).
// Rows are 4-byte aligned like a device-independent bitmap. Decoding a picture of the same size
// again reuses the memory without allocating; memory is replaced only when the new picture needs
// more, or less than half of it. A large picture's memory is taken in huge pages where the system
// offers them (see PictureMemory).
class DecodedPicture : public PixelDestination {
public:
    std::uint8_t* prepare(int width, int height, int bitsPerPixel, std::ptrdiff_t& stride) override;

    // The photograph's size: with only a part of it held (place), larger than the rows held.
    int width() const { return width_; }
    int height() const { return height_; }
    int bitsPerPixel() const { return bitsPerPixel_; }
    std::ptrdiff_t stride() const { return stride_; }
    std::uint8_t* data() { return memory_.data(); }
    const std::uint8_t* data() const { return memory_.data(); }
    std::size_t capacity() const { return memory_.size(); } // bytes held
    PictureView view() const {
        return {width_, height_, bitsPerPixel_, stride_, memory_.data(), held_.left, held_.top};
    }
    // The rows written since prepare are the part `held` of a width x height photograph:
    // width(), height() and view() then give the photograph. prepare makes the whole held again.
    void place(int width, int height, const PictureRegion& held);
    const PictureRegion& held() const { return held_; }
    void clear(); // frees the memory; the picture becomes 0 x 0
    // Hands the rows over to a new owner (row 0 first, stride() apart); the picture becomes
    // 0 x 0, so read its size first.
    PictureMemory takeMemory();

private:
    PictureMemory memory_;
    int width_ = 0;
    int height_ = 0;
    int bitsPerPixel_ = 0;
    std::ptrdiff_t stride_ = 0;
    PictureRegion held_;
};

// What a caller decoding only part of a picture asks of a decoder, and what it gets: the part
// is asked for once the picture's size is known. The decoder delivers that part or a larger one
// (whole blocks, whole rows), calls prepare with its size and writes only its rows.
struct RegionRequest {
    std::function<PictureRegion(int width, int height)> wanted;
    int width = 0; // the picture's, filled in by the decoder
    int height = 0;
    PictureRegion delivered; // filled in by the decoder
};

// The part of `part` within a width x height picture, but at least its nearest pixel: a decoder
// asked for nothing inside still reads the file through.
PictureRegion ClipToPicture(const PictureRegion& part, std::int64_t width, std::int64_t height);

enum class DecodeStatus {
    Ok,       // every row was written (warnings may say some of them are grey filler)
    NotJpeg,  // the data does not start with a JPEG start-of-image marker
    Failed,   // the file could not be read, or the decoder stopped with a fatal error
    TooLarge, // more pixels than kMaxDecodePixels (kMaxPassesDecodePixels for a progressive
              // JPEG or an interlaced PNG, a PNG side over kMaxPngSide), refused before any
              // pixel memory is taken
    NotPng,   // the data does not start with the PNG signature (from the PNG decoder only)
};

struct DecodeResult {
    DecodeResult(DecodeStatus status = DecodeStatus::Failed, std::string message = {},
                 bool warnings = false)
        : status(status), message(std::move(message)), warnings(warnings) {}

    DecodeStatus status = DecodeStatus::Failed;
    // Failed, NotJpeg and NotPng: the decoder's own text, or the system's reason with the path
    // when the file could not be read. TooLarge: names the picture's size. Ok: the first warning,
    // if any.
    std::string message;
    bool warnings = false; // the decoder met damaged or missing data and filled in for it
    // Ok: the file ended before its picture did (the decoder filled in the rest), and when it
    // ended before some rows got anything, the first of them: from there down the picture is
    // made up (a JPEG's grey).
    bool cutOff = false;
    std::optional<int> firstMissingRow;
    // A decode of part of the picture (RegionRequest) read every row of the part and found the
    // file's end only below it, among rows it passed over.
    bool cutBelowPart = false;
};

// The largest picture decoded, checked from the header before any allocation: 192 Mi pixels
// (16384 x 12288), above the 200-megapixel photographs of phones' high-resolution modes
// (16320 x 12240). A baseline JPEG or a plain PNG is decoded a few rows at a time, so the
// destination's 3 bytes per pixel (576 MiB) are all the memory such a picture takes.
inline constexpr std::int64_t kMaxDecodePixels = 192LL * 1024 * 1024;

// A progressive JPEG (any JPEG of several scans) and an interlaced PNG are decoded only up to
// 64 Mi pixels (8192 x 8192): libjpeg stores every coefficient of such a picture, up to 2 bytes
// per pixel and component (512 MiB at this bound), and an interlaced picture is complete only
// at its last pass, besides the destination's own 3 bytes per pixel.
inline constexpr std::int64_t kMaxPassesDecodePixels = 64LL * 1024 * 1024;

// "W x H pixels", and the TooLarge messages naming that size and the bound: for any picture,
// and for one decoded in several scans or passes (`kind` names it, "a progressive JPEG", and
// `plainKind` what it would open as, "a baseline JPEG").
std::string PictureSizeText(std::int64_t width, std::int64_t height);
std::string TooLargeText(std::int64_t width, std::int64_t height);
std::string TooLargeInPassesText(std::int64_t width, std::int64_t height, const std::string& kind,
                                 const std::string& plainKind);

} // namespace prismara
