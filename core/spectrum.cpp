// SPDX-License-Identifier: GPL-3.0-or-later
#include "spectrum.h"

namespace prismara {

// Interpolates linearly from the blue wavelength in long double, narrowing to double at the end:
// 400, 700, i 1 and divisor 3 give 500. The divisor must not be zero.
double CalibratedWavelength(double blueWavelength, double redWavelength, int64_t i,
                            int64_t divisor) {
    const long double difference = static_cast<long double>(redWavelength) - blueWavelength;
    const long double scaled = difference * static_cast<long double>(i);
    const long double step = scaled / static_cast<long double>(divisor);
    return static_cast<double>(step + blueWavelength);
}

} // namespace prismara
