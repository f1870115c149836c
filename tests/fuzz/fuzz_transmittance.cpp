// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary spectra and counts: RatioCount stays within the arrays, nothing outside the first
// Count entries is read, and no floating-point trap or NaN results from finite data.
#include "fuzz_input.h"
#include "transmittance.h"

#include <cmath>
#include <cstdlib>

namespace {

using prismara::fuzzing::NullSink;
using prismara::fuzzing::Take;

void Fill(prismara::TSpectrum& s, const uint8_t*& data, size_t& size) {
    const uint8_t mode = Take<uint8_t>(data, size);
    s.BlueWavelength = 200 + Take<uint16_t>(data, size) % 8000 / 10.0;
    s.RedWavelength = s.BlueWavelength + Take<uint16_t>(data, size) % 8000 / 10.0;
    s.Count = Take<uint16_t>(data, size) % (s.capacity() + 1);
    for (int i = 0; i < s.Count; ++i) {
        // Mostly calibrated runs as the extraction makes them; sometimes arbitrary values.
        s.Wavelength[i] = (mode & 1) ? Take<uint16_t>(data, size) / 50.0
                                     : s.BlueWavelength + (s.RedWavelength - s.BlueWavelength) *
                                                              i / s.Count;
        s.Total[i] = Take<uint8_t>(data, size) * ((mode & 2) ? 3.0 : 0.0);
    }
    // Beyond Count: poison that must never be read.
    for (int i = s.Count; i < s.capacity(); ++i) {
        s.Wavelength[i] = 0;
        s.Total[i] = std::nan("");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const bool classic = size && (data[0] & 1);
    const int capacity = classic ? 1025 : 4097;
    prismara::TSpectrum sample(capacity), reference(capacity);
    Fill(sample, data, size);
    Fill(reference, data, size);
    prismara::RatioResults ratio(capacity);
    NullSink sink;
    prismara::ComputeTransmittanceAbsorbance(sample, reference, ratio, sink);
    if (ratio.RatioCount < 0 || ratio.RatioCount > capacity)
        std::abort();
    for (int m = 0; m < ratio.RatioCount; ++m)
        if (std::isnan(ratio.Transmittance[m]) || std::isnan(ratio.Absorbance[m]))
            std::abort();
    return 0;
}
