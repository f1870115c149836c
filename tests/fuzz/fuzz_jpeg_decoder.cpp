// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes at all: the decoder returns a status and never reads or writes out of bounds.
#include "fuzz_decoding.h"
#include "jpeg_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    prismara::fuzzing::SmallPictures picture;
    const prismara::DecodeResult result = prismara::DecodeJpegMemory(data, size, picture);
    prismara::fuzzing::CheckDecodedPicture(result, picture);
    prismara::fuzzing::CheckPartDecode(data, size, prismara::DecodeJpegMemory);
    return 0;
}
