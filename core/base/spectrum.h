// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace prismara {

// The wavelengths a side's ends have until the user gives others.
inline constexpr double kDefaultBlueWavelength = 400.0; // nm
inline constexpr double kDefaultRedWavelength = 720.0;  // nm

// One photograph's calibration and the spectrum extracted from it.
// The arrays always hold the edition's capacity; only the first Count entries mean anything.
struct TSpectrum {
    double BlueWavelength = kDefaultBlueWavelength; // nm
    double RedWavelength = kDefaultRedWavelength;   // nm
    int32_t BlueX = 0;                              // pixels
    int32_t BlueY = 0;
    int32_t RedX = 0;
    int32_t RedY = 0;
    int32_t SpectrumWidth = 1;
    int32_t Count = 0;
    std::vector<double> Wavelength;
    std::vector<double> Red;
    std::vector<double> Green;
    std::vector<double> Blue;
    std::vector<double> Total;

    explicit TSpectrum(int maxSpectrumPoints)
        : Wavelength(maxSpectrumPoints), Red(maxSpectrumPoints), Green(maxSpectrumPoints),
          Blue(maxSpectrumPoints), Total(maxSpectrumPoints) {}

    int capacity() const { return static_cast<int>(Wavelength.size()); }
};

// How many entries may be read: `count` kept within 0 .. `size`, since a Count beyond the
// arrays is never trusted.
int ClampedCount(int64_t count, std::size_t size);
// Entries 0 .. ValidCount - 1 of every array of the record may be read.
int ValidCount(const TSpectrum& spectrum);

// Wavelength of point i of a run of `divisor` points: Blue + (Red - Blue) * i / divisor,
// evaluated in extended precision in exactly that order and stored as a double.
double CalibratedWavelength(double blueWavelength, double redWavelength, int64_t i,
                            int64_t divisor);

} // namespace prismara
