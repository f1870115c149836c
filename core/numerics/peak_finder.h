// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace prismara {

// One peak of a series: an emission line in an intensity series, or an absorption line or
// band when the caller passes the negated series.
struct Peak {
    double position = 0; // fractional point index of the top
    double height = 0;   // highest value of the peak (the clip level for a clipped top)
    // The fitted parabola's value at `position`: the top without the noise of its highest
    // point (`height` for a flat, clipped top or a top of fewer than three points).
    double vertexHeight = 0;
    double prominence = 0; // height above the higher of the two lowest points that separate
                           // it from higher ground on either side (one side at an end)
    std::size_t first = 0; // the points whose parabola gave `position`
    std::size_t last = 0;
    double width = 0; // points between the half-prominence crossings of the searched series
};

// Where a peak's top is placed between points.
// Measured on the modelled grating lamp of the tests (lines of 0.8 nm blur, a weak line on a
// rising continuum, Hg 546.1 beside the green Tb band): the Gaussian put the mercury and
// europium lines within 0.05 nm of their true places, the top parabola within 0.06 nm, and the
// centroid above half height up to 0.2 nm off (pulled by the neighbouring band and the slope).
enum class PeakCentre {
    // The vertex of a parabola through the top (see FindPeaks): the Peaks table's rule.
    TopParabola,
    // The vertex of a parabola through the logarithm of the part above half the prominence
    // (a Gaussian's centre); the middle of a flat, clipped top. Lamp lines use it.
    Gaussian,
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
    // For lamp lines: subtract a running lower envelope (an opening over about three widths
    // of the strongest lines) before searching, so that lines on a sloping continuum or on a
    // floor of stray light stand out; the noise is then taken from the differences between
    // line-free points only (those in the lower half of what is left), never from the flanks
    // of strong lines. Positions, heights above the base and widths are of what is left.
    bool subtractBaseline = false;
    PeakCentre centre = PeakCentre::TopParabola;
};

// The search for the lines of a lamp or the dips of sunlight.
PeakSearch LampLineSearch();
// The same with a lower bar, for a line looked for where a calibration already puts it.
PeakSearch WeakLineSearch();

// Noise of a series as described above (0 for fewer than 3 points).
double RobustNoise(std::span<const double> series);

// The top of `series` nearest to `index` whose prominence exceeds the search's threshold, as
// FindPeaks counts both, never on the first or last point (where an edge makes a false top):
// at the middle of a flat top, or for a single highest point at the vertex of the parabola
// through it and its neighbours; `first` and `last` are the points just outside the top.
// Nothing when there is no such top.
std::optional<Peak> NearestTop(std::span<const double> series, double index,
                               const PeakSearch& search);

// The running lower envelope of `series`: its smallest value within `halfWidth` points,
// then the largest of those within `halfWidth` (a morphological opening), so peaks narrower
// than 2 x halfWidth + 1 points are cut off and broader shapes kept.
std::vector<double> LowerEnvelope(std::span<const double> series, std::size_t halfWidth);

// The peaks of `series`, strongest (most prominent) first. A flat run of equal points is
// one candidate; the first and last points can be peaks. Each position is the vertex of the
// least-squares parabola through the contiguous points around the top that lie at or above
// top - 0.2 x prominence (widened to at least 3 points), so that a clipped flat top is placed
// at its centre; the vertex is kept within those points. A series with a value that is not
// finite has no peaks.
std::vector<Peak> FindPeaks(std::span<const double> series, const PeakSearch& search = {});

} // namespace prismara
