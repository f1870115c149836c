// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace prismara {

// One peak of a series: an emission line in an intensity series, or an absorption line or
// band when the caller passes the negated series.
struct Peak {
    double position = 0;   // fractional point index of the top
    double height = 0;     // highest value of the peak (the clip level for a clipped top)
    double prominence = 0; // height above the higher of the two lowest points that separate
                           // it from higher ground on either side (one side at an end)
    std::size_t first = 0; // the points whose parabola gave `position`
    std::size_t last = 0;
};

struct PeakSearch {
    // A peak counts when its prominence exceeds the larger of
    //   noiseMultiple x the noise, the noise being the median absolute deviation of the first
    //   differences scaled to a standard deviation (x 1.4826) and divided by sqrt 2, since a
    //   difference of two noisy points carries the noise twice; it ignores the few large
    //   steps that the lines themselves make;
    //   rangeFraction x (largest - smallest value), so that a series without noise (or with
    //   the steps of whole numbers, whose MAD can be zero) does not report every ripple.
    // Ten times the noise is above the tallest peak that pure white noise of a few thousand
    // points makes (its whole range is about 7 times the noise).
    double noiseMultiple = 10.0;
    double rangeFraction = 0.02;
};

// Noise of a series as described above (0 for fewer than 3 points).
double RobustNoise(std::span<const double> series);

// The peaks of `series`, strongest (most prominent) first. A flat run of equal points is
// one candidate; the first and last points can be peaks. Each position is the vertex of the
// least-squares parabola through the contiguous points around the top that lie at or above
// top - 0.2 x prominence (widened to at least 3 points), so that a clipped flat top is placed
// at its centre; the vertex is kept within those points. A series with a value that is not
// finite has no peaks.
std::vector<Peak> FindPeaks(std::span<const double> series, const PeakSearch& search = {});

} // namespace prismara
