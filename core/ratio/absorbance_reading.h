// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "transmittance.h"

#include <optional>

namespace prismara {

// The absorbance of a computed curve at one wavelength, for a Beer-Lambert series.
// meanPoints 0: linear interpolation between the two points that bracket the wavelength (a
// point at exactly that wavelength is taken as it is). meanPoints k >= 1: the mean of the k
// points nearest to the wavelength (ties to the earlier point), which evens out noise.
// Nothing when the wavelength lies outside the curve's wavelengths, when fewer than k points
// exist, or when a point used carries kNoAbsorbanceMarker (transmittance zero or less) or is
// not finite. Reads only the first RatioCount entries.
std::optional<double> AbsorbanceAtWavelength(const RatioResults& ratio, double wavelengthNm,
                                             int meanPoints = 0);

// A default wavelength for a series: the wavelength of the curve's highest absorbance,
// refined by the parabola through that point and its two neighbours (the point itself at
// either end of the curve, or next to a marked point). Marked and non-finite points are
// skipped. Nothing when no point has a usable absorbance. A deliberately simple peak finder:
// one noisy spike wins over a broad band.
std::optional<double> SimpleAbsorbanceMaximum(const RatioResults& ratio);

} // namespace prismara
