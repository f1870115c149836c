// SPDX-License-Identifier: GPL-3.0-or-later
#include "spectrum.h"

#include <algorithm>
#include <climits>

namespace prismara {

// Keeps reads inside a spectrum's arrays and computes wavelengths along a straight line.
// ValidCount bounds Count by the shortest of the five arrays, so one index serves them together: a
// Count of 900 over arrays of 800 gives 800, and a negative one gives 0.
int ClampedCount(int64_t count, std::size_t size) {
    return static_cast<int>(
        std::clamp<int64_t>(count, 0, static_cast<int64_t>(std::min<std::size_t>(size, INT_MAX))));
}

int ValidCount(const TSpectrum& s) {
    return ClampedCount(s.Count, std::min({s.Wavelength.size(), s.Red.size(), s.Green.size(),
                                           s.Blue.size(), s.Total.size()}));
}

double CalibratedWavelength(double blueWavelength, double redWavelength, int64_t i,
                            int64_t divisor) {
    const long double difference = static_cast<long double>(redWavelength) - blueWavelength;
    // Multiplies before dividing: for 400 to 720 nm, i = 380 and divisor = 760, 320 * 380 / 760 =
    // 160, giving 560 nm.
    const long double scaled = difference * static_cast<long double>(i);
    const long double step = scaled / static_cast<long double>(divisor);
    return static_cast<double>(step + blueWavelength);
}

} // namespace prismara
