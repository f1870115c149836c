// SPDX-License-Identifier: GPL-3.0-or-later
// Any picture size, bit depth, calibration and extraction options, both editions: the record
// and the details keep their invariants and nothing is read or written outside the arrays.
#include "edition.h"
#include "extraction.h"
#include "fuzz_input.h"

#include <cstdlib>
#include <vector>

using prismara::fuzzing::NullSink;
using prismara::fuzzing::Take;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint8_t flags = Take<uint8_t>(data, size);
    const int width = Take<uint8_t>(data, size) % 48;
    const int height = Take<uint8_t>(data, size) % 48;
    static const int depths[] = {8, 15, 16, 24, 32, 1, 4, 48};
    const int bpp = depths[flags & 7];
    const bool classic = flags & 8;
    const int bytesPerPixel = bpp >= 8 ? (bpp + 7) / 8 : 1;
    const std::ptrdiff_t stride = static_cast<std::ptrdiff_t>(width) * bytesPerPixel + (flags >> 4);

    prismara::TSpectrum spectrum(classic ? 1025 : 4097);
    spectrum.BlueX = Take<int32_t>(data, size);
    spectrum.BlueY = Take<int32_t>(data, size);
    spectrum.RedX = Take<int32_t>(data, size);
    spectrum.RedY = Take<int32_t>(data, size);
    spectrum.SpectrumWidth = Take<int32_t>(data, size);
    // Keep wild calibrations near the picture most of the time, where the sums happen.
    if (!(flags & 0x80)) {
        spectrum.BlueX %= 64, spectrum.BlueY %= 64, spectrum.RedX %= 64, spectrum.RedY %= 64;
        spectrum.SpectrumWidth %= 200;
    }
    const uint8_t optionBits = Take<uint8_t>(data, size);
    std::vector<uint8_t> pixels(static_cast<size_t>(stride) * height);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = size ? data[i % size] : uint8_t(i);

    const prismara::PictureView view{width, height, bpp, stride, pixels.data()};
    NullSink sink;
    const prismara::ExtractionOptions options{(optionBits & 1) != 0, (optionBits & 2) != 0};
    prismara::ExtractionDetails details;
    if (optionBits & 4) {
        prismara::ExtractSpectrum(view, spectrum, sink, options, &details);
        if (details.flags.size() != size_t(spectrum.Count))
            std::abort();
        if (!details.background.empty() && details.background.size() != size_t(spectrum.Count))
            std::abort();
    } else {
        prismara::ExtractSpectrum(view, spectrum, sink);
    }
    if (spectrum.Count < 0 || spectrum.Count > spectrum.capacity())
        std::abort();
    for (int i = 0; i < spectrum.Count; ++i)
        if (spectrum.Total[i] != spectrum.Red[i] + spectrum.Green[i] + spectrum.Blue[i])
            std::abort();
    for (int i = spectrum.Count; i < spectrum.capacity(); ++i)
        if (spectrum.Wavelength[i] != 0)
            std::abort();
    return 0;
}
