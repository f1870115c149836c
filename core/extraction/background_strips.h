// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "spectrum.h"

#include <array>
#include <cstdint>

namespace prismara {

// The background beside the band is measured in two strips of columns of the straightened
// band, one on each side, with a gap so the band's own blurred edge stays out of them:
// with h = SpectrumWidth div 2, gap g = max(2, h div 2) and strip width w = max(3, h), the
// strips hold the column offsets -(h + g + w) .. -(h + g + 1) and h + g + 1 .. h + g + w
// from the band's centre column.
struct StripColumns {
    int64_t first, last; // offsets from the centre column, first <= last
};
std::array<StripColumns, 2> BackgroundStripColumns(int32_t spectrumWidth);

// Averaging the background over this many points on each side keeps its noise out of the
// spectrum while following slow changes along the band.
inline constexpr int kBackgroundHalfWindow = 5;
// Strips brighter than this fraction of the band probably lie on the band itself.
inline constexpr double kStripsOnBandFraction = 0.2;

// A point of the photograph in pixel units: pixel (x, y) covers x .. x + 1 and y .. y + 1.
struct PicturePoint {
    double x, y;
};

// The outline of one strip over the whole run of the extraction, in the photograph: the
// corners in order around it, so the four sides run from corners[j] to corners[(j + 1) % 4].
// The run is the one ExtractSpectrum takes for this calibration (cut at the capacity).
struct StripOutline {
    std::array<PicturePoint, 4> corners;
};
std::array<StripOutline, 2> BackgroundStripOutlines(const TSpectrum& calibration);

} // namespace prismara
