// SPDX-License-Identifier: GPL-3.0-or-later
#include "photo_file.h"

#include "jpeg_decoder.h"
#include "png_decoder.h"

#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace prismara {

// Matches photographs to decoders in two independent ways. DecodePhotoFile and DecodePhotoRegion
// go by the name's extension alone, through DecodeByName, while CheckPhotoFile goes by the file's
// type and first bytes and uses the path only to open the file and word its message. The check
// closes its own descriptor before returning, so a decoder called later opens the path afresh.
// Nothing is remembered between calls, so a passed check does not change which decoder the name
// selects.
std::string LowerExtension(const std::string& path) {
    const auto dot = path.find_last_of('.');
    // A slash after the last dot means the dot belongs to a folder: "shots.old/photo" has no
    // extension.
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos)
        return {};
    std::string extension = path.substr(dot + 1);
    // The cast to unsigned char matters: tolower is undefined for negative values other than EOF,
    // which bytes of a non-ASCII name can be where char is signed.
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

PhotoKind PhotoKindOf(const std::string& path) {
    const std::string extension = LowerExtension(path);
    for (const PhotoExtension& known : kPhotoExtensions)
        if (extension == known.extension)
            return known.kind;
    return PhotoKind::Unknown;
}

namespace {

std::string_view AsText(const std::uint8_t* bytes, std::size_t size) {
    return {reinterpret_cast<const char*>(bytes), size};
}

const std::string_view kJpegStartText = AsText(kJpegStart, sizeof kJpegStart);
const std::string_view kPngSignatureText = AsText(kPngSignature, sizeof kPngSignature);

// Whether `bytes` begin `signature`, or are all of it that a file cut short holds.
bool Begins(std::string_view bytes, std::string_view signature) {
    // Both sides are cut to the shorter length, so an empty file agrees with every signature and
    // the two bytes FF D8 agree with the JPEG one.
    return bytes.substr(0, signature.size()) == signature.substr(0, bytes.size());
}

// Up to `count` bytes from the file's start; fewer when it is shorter, or when it cannot be
// read (its decoder will say why).
std::string FirstBytes(int fd, std::size_t count) {
    std::string bytes(count, '\0');
    std::size_t filled = 0;
    // A single read may return less than was asked for, so reading goes on until the count is
    // reached, the file ends or an error other than an interruption occurs.
    while (filled < count) {
        const ssize_t got = ::read(fd, bytes.data() + filled, count - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    bytes.resize(filled);
    return bytes;
}

PhotoFileCheck CheckOpenPhotoFile(int fd, const std::string& path) {
    struct stat info {};
    // The empty result has no error text and so counts as ok(), which leaves the explanation to
    // the decoder.
    if (::fstat(fd, &info) != 0)
        return {};
    if (S_ISDIR(info.st_mode))
        return {PhotoKind::Unknown, "\"" + path + "\" is a folder, not a photograph."};
    // A pipe nobody writes to would block a decoder for ever.
    if (!S_ISREG(info.st_mode))
        return {PhotoKind::Unknown,
                "\"" + path + "\" is not a photograph: it is not a regular file."};
    const std::string bytes = FirstBytes(fd, kPngSignatureText.size());
    const PhotoKind content = PhotoKindOfContent(bytes);
    // Unknown alone is no reason to refuse: FF D8 by itself passes as a possible cut-off JPEG,
    // while FF D8 00 contradicts both signatures and is refused.
    if (content == PhotoKind::Unknown && !Begins(bytes, kJpegStartText) &&
        !Begins(bytes, kPngSignatureText))
        return {content,
                "\"" + path + "\" is not a photograph: it is neither a JPEG nor a PNG file."};
    return {content, {}};
}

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

// Unlike Begins, starts_with demands the whole signature, so a cut-off one stays Unknown here.
PhotoKind PhotoKindOfContent(std::string_view firstBytes) {
    if (firstBytes.starts_with(kJpegStartText))
        return PhotoKind::Jpeg;
    if (firstBytes.starts_with(kPngSignatureText))
        return PhotoKind::Png;
    return PhotoKind::Unknown;
}

PhotoFileCheck CheckPhotoFile(const std::string& path) {
    // Non-blocking, so that opening a pipe does not wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return {};
    PhotoFileCheck check = CheckOpenPhotoFile(fd, path);
    ::close(fd);
    return check;
}

DecodeResult DecodePhotoFile(const std::string& path, PixelDestination& destination) {
    return DecodeByName(path, destination, nullptr);
}

DecodeResult DecodePhotoRegion(const std::string& path,
                               const std::function<PictureRegion(int width, int height)>& wanted,
                               DecodedPicture& picture) {
    RegionRequest request;
    request.wanted = wanted;
    const DecodeResult result = DecodeByName(path, picture, &request);
    // The decoder fills in the request's size and delivered area through the pointer, and they are
    // relied on only after Ok. The delivered area can exceed the one asked for: in a JPEG with
    // 16-pixel block columns, a part starting at column 100 is widened to 84 and then moved to 80.
    if (result.status == DecodeStatus::Ok)
        picture.place(request.width, request.height, request.delivered);
    return result;
}

} // namespace prismara
