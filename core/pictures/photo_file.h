// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "decoded_picture.h"

#include <functional>
#include <string>

namespace prismara {

// A file name's extension in lower case; empty when it has none.
std::string LowerExtension(const std::string& path);

// The decoder a photograph gets, by its name's extension in any letter case: .jpg and .jpeg
// are JPEG, .png is PNG. The window's list, its open dialog and prismara-cli share this rule.
enum class PhotoKind { Jpeg, Png, Unknown };

PhotoKind PhotoKindOf(const std::string& path);

// Decodes with the decoder the name asks for, whatever the contents: a .jpg holding a PNG gives
// NotJpeg and a .png holding a JPEG NotPng. Any other name gives NotJpeg without the file being
// opened or the destination touched, as such a file was always refused as not being a JPG.
DecodeResult DecodePhotoFile(const std::string& path, PixelDestination& destination);

// The same, but decoding only the part of the photograph that `wanted` asks for once the size
// is known (and what the decoder adds around it): on Ok the picture is placed (DecodedPicture)
// as that part of the photograph, and reading only inside it gives what a whole decode gives.
DecodeResult DecodePhotoRegion(const std::string& path,
                               const std::function<PictureRegion(int width, int height)>& wanted,
                               DecodedPicture& picture);

} // namespace prismara
