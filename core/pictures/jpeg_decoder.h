// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "decoded_picture.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace prismara {

// What a photograph that is not JPEG data, or not named as one, gets.
inline constexpr char kNotAJpegMessage[] = "When is a JPG not a JPG?";

// What every JPEG file starts with: the start-of-image marker and the first byte of the marker
// after it.
inline constexpr std::uint8_t kJpegStart[3] = {0xFF, 0xD8, 0xFF};

// A progressive file runs every scan over the whole picture; a few hundred bytes could
// otherwise demand thousands of passes. Real encoders write a dozen or so.
inline constexpr int kMaxDecodeScans = 500;

// Decodes with libjpeg's defaults (scale 1/1, accurate integer inverse DCT, fancy upsampling,
// block smoothing). Colour (YCbCr, RGB, CMYK and YCCK) becomes 24-bit blue, green, red; one
// component becomes 8-bit grey. Orientation tags are ignored: these are the stored pixels.
// On Failed the destination may hold a partly written picture; on NotJpeg and TooLarge it is
// not touched.
//
// With a region request, only the part it wants (widened to whole blocks) is decoded, with
// exactly the pixels of a whole decode; rows below it are not decoded at all. The rest of the
// file is still passed over, so a file cut short warns as it would in a whole decode.
DecodeResult DecodeJpegFile(const std::string& path, PixelDestination& destination,
                            RegionRequest* region = nullptr);
DecodeResult DecodeJpegMemory(const std::uint8_t* data, std::size_t size,
                              PixelDestination& destination, RegionRequest* region = nullptr);

} // namespace prismara
