// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "decoded_picture.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace prismara {

// What every PNG file starts with.
inline constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// PNG allows sides of up to 2^31 - 1 pixels. A JPEG frame cannot state more than 65535, and
// within kMaxDecodePixels no photograph comes near it; the bound keeps libspng's row buffers
// (two rows of up to 8 bytes a pixel) under a megabyte for a 1-pixel-high strip.
inline constexpr std::int64_t kMaxPngSide = 65535;

// Text, colour profiles and Exif are read (and unpacked) by libspng before the pixels; more than
// this, in one chunk or all together, is refused rather than kept in memory.
inline constexpr std::size_t kMaxPngMetadataBytes = 16 * 1024 * 1024;

// Decodes any standard PNG (1- to 16-bit, grey or colour, palette, with or without alpha,
// interlaced or not) to the stored pixel values: alpha and tRNS are ignored (not composited),
// and gAMA, cHRM, sRGB and iCCP are not applied, as for a JPEG. Colour and palette pictures
// become 24-bit blue, green, red; grey ones (also grey with alpha and 1-, 2- and 4-bit grey,
// scaled to 0..255) 8-bit grey. 16-bit samples become the nearest 8-bit value, (v + 128) / 257.
//
// The size (kMaxDecodePixels, kMaxPassesDecodePixels when interlaced, kMaxPngSide) is checked
// from the header before any pixel memory is taken. Image data is unpacked only as far as the last
// row: a deflate stream that would unpack to more costs nothing. The chunks after it are read (so
// the image data's checksum is checked) up to the end chunk, which may be missing. A file cut short
// before its last row is refused (Failed), not filled in; so is any damage that libspng reports (a
// wrong checksum of a critical chunk, a broken deflate stream, an unknown filter type). A damaged
// ancillary chunk is skipped. Palette indices past the palette's end give black.
//
// On Failed the destination may hold a partly written picture; on NotPng and TooLarge, and on
// damage found before the first row, it is not touched.
//
// With a region request, every row is still unpacked and checked, but only the wanted part's
// rows (each whole) are kept.
DecodeResult DecodePngFile(const std::string& path, PixelDestination& destination,
                           RegionRequest* region = nullptr);
DecodeResult DecodePngMemory(const std::uint8_t* data, std::size_t size,
                             PixelDestination& destination, RegionRequest* region = nullptr);

} // namespace prismara
