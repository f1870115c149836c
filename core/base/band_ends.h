// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "spectrum.h"

#include <cstdint>

namespace prismara {

// A band's geometry: its two ends and its width, in photograph pixels. The spectrum record
// keeps them as its own fields; a calibration and the totals of a band carry them as one value.
struct BandEnds {
    int32_t blueX = 0, blueY = 0, redX = 0, redY = 0;
    int32_t spectrumWidth = 1;
    bool operator==(const BandEnds&) const = default;
    // The same two ends, whatever the width.
    bool sameEnds(const BandEnds& other) const {
        return blueX == other.blueX && blueY == other.blueY && redX == other.redX &&
               redY == other.redY;
    }
};

inline BandEnds BandEndsOf(const TSpectrum& spectrum) {
    return {spectrum.BlueX, spectrum.BlueY, spectrum.RedX, spectrum.RedY, spectrum.SpectrumWidth};
}

// Puts the ends and the width on the record.
inline void SetBandEnds(TSpectrum& spectrum, const BandEnds& band) {
    spectrum.BlueX = band.blueX;
    spectrum.BlueY = band.blueY;
    spectrum.RedX = band.redX;
    spectrum.RedY = band.redY;
    spectrum.SpectrumWidth = band.spectrumWidth;
}

} // namespace prismara
