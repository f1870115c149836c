// SPDX-License-Identifier: GPL-3.0-or-later
#include "photo_file.h"

#include "jpeg_decoder.h"
#include "png_decoder.h"

#include <cctype>

namespace prismara {

std::string LowerExtension(const std::string& path) {
    const auto dot = path.find_last_of('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos)
        return {};
    std::string extension = path.substr(dot + 1);
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

PhotoKind PhotoKindOf(const std::string& path) {
    const std::string extension = LowerExtension(path);
    if (extension == "jpg" || extension == "jpeg")
        return PhotoKind::Jpeg;
    if (extension == "png")
        return PhotoKind::Png;
    return PhotoKind::Unknown;
}

namespace {

DecodeResult DecodeByName(const std::string& path, PixelDestination& destination,
                          RegionRequest* region) {
    switch (PhotoKindOf(path)) {
    case PhotoKind::Jpeg:
        return DecodeJpegFile(path, destination, region);
    case PhotoKind::Png:
        return DecodePngFile(path, destination, region);
    case PhotoKind::Unknown:
        break;
    }
    return {DecodeStatus::NotJpeg,
            "\"" + path + "\" is named as neither a JPEG (.jpg, .jpeg) nor a PNG (.png) picture.",
            false};
}

} // namespace

DecodeResult DecodePhotoFile(const std::string& path, PixelDestination& destination) {
    return DecodeByName(path, destination, nullptr);
}

DecodeResult DecodePhotoRegion(const std::string& path,
                               const std::function<PictureRegion(int width, int height)>& wanted,
                               DecodedPicture& picture) {
    RegionRequest request;
    request.wanted = wanted;
    const DecodeResult result = DecodeByName(path, picture, &request);
    if (result.status == DecodeStatus::Ok)
        picture.place(request.width, request.height, request.delivered);
    return result;
}

} // namespace prismara
