// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "decoded_picture.h"

#include <functional>
#include <string>
#include <string_view>

namespace prismara {

// A file name's extension in lower case; empty when it has none.
std::string LowerExtension(const std::string& path);

// The decoder a photograph gets, by its name's extension in any letter case: .jpg and .jpeg
// are JPEG, .png is PNG. The window's loading and its open dialogs' name patterns, and
// prismara-cli, all take the rule from this table.
enum class PhotoKind { Jpeg, Png, Unknown };

struct PhotoExtension {
    const char* extension; // lower case, without the dot
    PhotoKind kind;
};
inline constexpr PhotoExtension kPhotoExtensions[] = {
    {"jpg", PhotoKind::Jpeg}, {"jpeg", PhotoKind::Jpeg}, {"png", PhotoKind::Png}};

PhotoKind PhotoKindOf(const std::string& path);

// What a file's first bytes say it holds, whatever its name: a JPEG starts FF D8 FF, a PNG
// with its eight-byte signature. Unknown for anything else, and for too few bytes to tell.
PhotoKind PhotoKindOfContent(std::string_view firstBytes);

// Whether a path can be given to a decoder as a photograph, decided from what it is and its
// first bytes before any decoder sees it, so that the reason can be plain: a folder, a pipe or
// a device, or a file that starts as neither a JPEG nor a PNG, is refused with a message
// naming it. A file that cannot be opened, or that is shorter than a signature and agrees with
// one as far as it goes (empty, or cut short), passes: its decoder says what is wrong.
struct PhotoFileCheck {
    PhotoKind content = PhotoKind::Unknown; // by the first bytes
    std::string error;                      // "\"<path>\" is a folder, not a photograph." ...
    bool ok() const { return error.empty(); }
};

PhotoFileCheck CheckPhotoFile(const std::string& path);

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
