// SPDX-License-Identifier: GPL-3.0-or-later
// Shared by the decoder fuzz targets: a destination for small pictures and the checks of what
// a decoder hands back.
#pragma once

#include "decoded_picture.h"

#include <cstdlib>
#include <new>

namespace prismara::fuzzing {

// Pictures up to the decoder's real bound are legal, but filling hundreds of megabytes on
// every run would leave the fuzzer little time for anything else: large ones are refused
// here as if memory had run out, which exercises that path too.
class SmallPictures : public DecodedPicture {
public:
    std::uint8_t* prepare(int width, int height, int bitsPerPixel,
                          std::ptrdiff_t& stride) override {
        if (static_cast<long long>(width) * height > 4LL * 1024 * 1024)
            throw std::bad_alloc();
        return DecodedPicture::prepare(width, height, bitsPerPixel, stride);
    }
};

// Touches every row held of a decoded picture (all of them, or a part's), so a short buffer
// shows up, and checks its layout.
inline void CheckDecodedPicture(const DecodeResult& result, const DecodedPicture& picture) {
    if (result.status != DecodeStatus::Ok)
        return;
    const PictureView view = picture.view();
    const PictureRegion held = picture.held();
    if (!PictureRegion{0, 0, view.width, view.height}.contains(held) || held.empty())
        std::abort();
    volatile unsigned sum = 0;
    for (int y = held.top; y < held.top + held.height; ++y)
        sum = sum + view.row(y)[held.width * view.bitsPerPixel / 8 - 1];
    if (view.bitsPerPixel != 24 && view.bitsPerPixel != 8)
        std::abort();
}

// A part decode of the same bytes: the middle of the picture, with the rows above skipped and
// those below left undecoded. `decode` is the decoder's memory function.
template <typename Decode>
void CheckPartDecode(const std::uint8_t* data, std::size_t size, Decode decode) {
    RegionRequest request;
    request.wanted = [](int width, int height) {
        return PictureRegion{width / 3, height / 3, width / 3 + 1, height / 3 + 1};
    };
    SmallPictures part;
    const DecodeResult result = decode(data, size, part, &request);
    if (result.status == DecodeStatus::Ok) {
        if (!request.delivered.contains(request.wanted(request.width, request.height)))
            std::abort();
        part.place(request.width, request.height, request.delivered);
    }
    CheckDecodedPicture(result, part);
}

} // namespace prismara::fuzzing
