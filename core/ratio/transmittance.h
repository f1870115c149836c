// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "message_sink.h"
#include "spectrum.h"

#include <cstdint>
#include <string>
#include <vector>

namespace prismara {

inline constexpr char kOverlapTooSmallMessage[] =
    "Overlapping wavelength range of sample and reference < 2 nm.  No computation of "
    "transmission or absorption spectrum.";
inline constexpr char kAdjacentWavelengthsMessage[] =
    "Two adjacent sample spectrum wavelengths are identical.";

// Absorbance written where the transmittance is zero or less, where no logarithm exists.
inline constexpr double kNoAbsorbanceMarker = -0.12345;
// Transmittance of a paired point whose reference is dark.
inline constexpr double kDarkReferenceTransmittance = 2.0;
// A divisor below kDivisorFloorLimit is replaced by kDivisorFloor (the record keeps its value).
inline constexpr double kDivisorFloorLimit = 1e-50;
inline constexpr double kDivisorFloor = 0.01;

// The transmittance and absorbance of the most recent computation. The arrays hold the
// edition's capacity; only the first RatioCount entries mean anything.
struct RatioResults {
    double OverlapStart = 0; // nm, the larger blue wavelength
    double OverlapEnd = 0;   // nm, the smaller red wavelength
    int32_t RatioCount = 0;
    std::vector<double> RatioWavelength;
    std::vector<double> Transmittance;
    std::vector<double> Absorbance;
    // The reference's total at each point, as taken for the division (before any floor):
    // how far the point can be trusted.
    std::vector<double> ReferenceTotal;
    // The sample's total at each point, as taken for the division: whether its light can be
    // told from none.
    std::vector<double> SampleTotal;

    explicit RatioResults(int maxSpectrumPoints)
        : RatioWavelength(maxSpectrumPoints), Transmittance(maxSpectrumPoints),
          Absorbance(maxSpectrumPoints), ReferenceTotal(maxSpectrumPoints),
          SampleTotal(maxSpectrumPoints) {}

    int capacity() const { return static_cast<int>(RatioWavelength.size()); }
};

// Entries 0 .. ValidCount - 1 of the wavelength, transmittance and absorbance may be read.
int ValidCount(const RatioResults& ratio);

// Transmittance (sample total / reference total) and absorbance (-log10 T) over the common
// wavelength range. The spectrum with fewer points inside that range gives the grid, and
// the other one's total is taken at each grid wavelength from a point within 0.01 nm above it
// or by linear interpolation. Grid points the other spectrum does not reach are left out.
// Sets RatioCount to 0 when the common range is under 2 nm. Reads only the first Count
// entries of each spectrum and changes neither.
void ComputeTransmittanceAbsorbance(const TSpectrum& Sample, const TSpectrum& Reference,
                                    RatioResults& ratio, MessageSink& messages);

// A reference point darker than this fraction of the reference's largest total is left out
// when asked: after the background is subtracted its total is mostly noise, and dividing by it
// gives wild values.
inline constexpr double kDarkReferenceFraction = 0.01;

struct RatioOptions {
    // Leave out grid points where the reference total (taken at the grid wavelength as above)
    // is at most kDarkReferenceFraction of the largest of the reference's first Count totals.
    bool leaveOutDarkReference = false;
};

// The same computation with options; with every option off it is exactly the one above.
// Returns notes for the user (how many points were left out, if any).
std::vector<std::string> ComputeTransmittanceAbsorbance(const TSpectrum& Sample,
                                                        const TSpectrum& Reference,
                                                        RatioResults& ratio, MessageSink& messages,
                                                        const RatioOptions& options);

} // namespace prismara
