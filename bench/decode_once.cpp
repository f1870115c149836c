// SPDX-License-Identifier: GPL-3.0-or-later
// Decodes one JPEG file into fresh memory and exits: the process-for-process counterpart of
// `djpeg -ppm -outfile /dev/null FILE`, which scripts/bench-decode.sh times it against.
#include "jpeg_decoder.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: decode_once FILE.jpg\n");
        return 2;
    }
    prismara::DecodedPicture picture;
    const prismara::DecodeResult result = prismara::DecodeJpegFile(argv[1], picture);
    if (result.status != prismara::DecodeStatus::Ok) {
        std::fprintf(stderr, "decode_once: %s\n", result.message.c_str());
        return 1;
    }
    return 0;
}
