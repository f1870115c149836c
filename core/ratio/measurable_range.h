// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "light_floor.h"
#include "point_runs.h"
#include "transmittance.h"

#include <string>
#include <vector>

namespace prismara {

// A ratio point's sample light is told from none when it lies at least this many times its
// scatter above its floor: for normal noise, a dark point reads that high by chance about once
// in 700, so the few hundred points of a band rarely make one false reading.
inline constexpr double kMeasurableSigmas = 3.0;

// Where the ratio of two photographs says what the light did and where it only bounds it.
// S and R are the sample's and the reference's totals as the ratio took them, each taken above
// its side's floor (LightFloor), and sS, sR their scatters. A point lies beyond what the
// photographs can measure where S < 3 sS: the sample's light there cannot be told from none,
// so its absorbance is only a lower bound, A >= log10((R - 3 sR) / (max(S, 0) + 3 sS)). Only
// a positive bound counts: where it is not, the reference is as dark as the sample, which the
// reference's own checks tell.
struct MeasurableRange {
    std::vector<bool> beyond;       // one per ratio point
    std::vector<double> lowerBound; // per point: the bound where beyond, else 0
    bool known = false;             // false when a floor is unknown: every point counts as measured

    bool isBeyond(int point) const {
        return point >= 0 && size_t(point) < beyond.size() && beyond[size_t(point)];
    }
    // The maximal runs of beyond points.
    std::vector<PointRun> runs() const;
};

// The ratio with the absorbance of every point beyond what the photographs can measure
// replaced: by kNoAbsorbanceMarker, so that every rule that passes over unusable points
// (absorbance_reading.h) passes over these too; or by the point's lower bound, so that a
// reading made of them is a lower bound itself.
RatioResults MeasuredOnly(const RatioResults& ratio, const MeasurableRange& range);
RatioResults AtLowerBounds(const RatioResults& ratio, const MeasurableRange& range);

// Over the ratio's first RatioCount points.
MeasurableRange MeasurableRangeOf(const RatioResults& ratio, const LightFloor& sample,
                                  const LightFloor& reference);

// The note naming the runs beyond what the photographs can measure and the least bound there,
// with the hint that helps; empty when there are none. Wavelengths written with `separator`.
std::string BeyondRangeNote(const MeasurableRange& range, const RatioResults& ratio,
                            char separator);

} // namespace prismara
