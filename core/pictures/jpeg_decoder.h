// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "decoded_picture.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace prismara {

// What a photograph that is not JPEG data, or not named as one, gets.
inline constexpr char kNotAJpegMessage[] = "When is a JPG not a JPG?";

// A progressive file runs every scan over the whole picture; a few hundred bytes could
// otherwise demand thousands of passes. Real encoders write a dozen or so.
inline constexpr int kMaxDecodeScans = 500;

// Decodes with libjpeg's defaults (scale 1/1, accurate integer inverse DCT, fancy upsampling,
// block smoothing). Colour (YCbCr, RGB, CMYK and YCCK) becomes 24-bit blue, green, red; one
// component becomes 8-bit grey. Orientation tags are ignored: these are the stored pixels.
// On Failed the destination may hold a partly written picture; on NotJpeg and TooLarge it is
// not touched.
DecodeResult DecodeJpegFile(const std::string& path, PixelDestination& destination);
DecodeResult DecodeJpegMemory(const std::uint8_t* data, std::size_t size,
                              PixelDestination& destination);

} // namespace prismara
