// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes at all: the PNG decoder returns a status and never reads or writes out of bounds.
#include "fuzz_decoding.h"
#include "png_decoder.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    prismara::fuzzing::SmallPictures picture;
    const prismara::DecodeResult result = prismara::DecodePngMemory(data, size, picture);
    prismara::fuzzing::CheckDecodedPicture(result, picture);
    prismara::fuzzing::CheckPartDecode(data, size, prismara::DecodePngMemory);
    if (result.message.empty() != (result.status == prismara::DecodeStatus::Ok))
        std::abort(); // every refusal says why
    return 0;
}
