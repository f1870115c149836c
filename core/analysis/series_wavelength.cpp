// SPDX-License-Identifier: GPL-3.0-or-later
#include "series_wavelength.h"

#include "absorbance_reading.h"
#include "spectrum_peaks.h"

#include <cmath>
#include <span>
#include <vector>

namespace prismara {

// Takes the absorbance maxima of the ratio's valid points and picks the highest readable one in
// two passes, with SimpleAbsorbanceMaximum as the last resort.
std::optional<double> SeriesDefaultWavelength(const RatioResults& ratio, int meanPoints) {
    const auto count = static_cast<size_t>(ValidCount(ratio));
    const std::span<const double> x(ratio.RatioWavelength.data(), count);
    const std::span<const double> y(ratio.Absorbance.data(), count);
    const std::vector<SpectrumPeak> peaks = MaximaOf(x, y, HalfLevel::AboveZero);
    std::optional<double> top;
    for (const bool whole : {true, false}) {
        double highest = -HUGE_VAL;
        // The strict comparison keeps the first, more prominent, of equally high peaks.
        for (const SpectrumPeak& peak : peaks)
            if ((peak.fwhm || !whole) && peak.height > highest &&
                AbsorbanceAtWavelength(ratio, peak.position, meanPoints)) {
                highest = peak.height;
                top = peak.position;
            }
        // Stopping here lets a whole band win over a higher peak without a width.
        if (top)
            break;
    }
    if (!top)
        top = SimpleAbsorbanceMaximum(ratio);
    if (!top)
        return std::nullopt;
    // For example, 546.07 gives 5460.7, then 5461, then 546.1.
    return std::round(*top * 10) / 10;
}

} // namespace prismara
