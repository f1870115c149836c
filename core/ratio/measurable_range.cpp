// SPDX-License-Identifier: GPL-3.0-or-later
#include "measurable_range.h"

#include "number_format.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace prismara {

// The code marks the ratio points where the sample's light is lost in its noise, gives each a
// lower bound for its absorbance, and applies or reports those marks. MeasurableRangeOf builds the
// marks and bounds, both indexed by ratio point, so the range must be used with the ratio it was
// made from. The two replacing functions return changed copies through one helper, and the note is
// written from the runs of marked points.
std::vector<PointRun> MeasurableRange::runs() const {
    return RunsWhere(static_cast<int>(beyond.size()), [&](int i) { return beyond[size_t(i)]; });
}

namespace {

// Only the absorbance changes in the copy; transmittance, totals and RatioCount stay as they were.
// Entries past the end of the range's marks are left alone.
RatioResults Replaced(const RatioResults& ratio, const MeasurableRange& range, bool byBound) {
    RatioResults replaced = ratio;
    const size_t n = std::min(range.beyond.size(), replaced.Absorbance.size());
    for (size_t i = 0; i < n; ++i)
        if (range.beyond[i])
            replaced.Absorbance[i] = byBound ? range.lowerBound[i] : kNoAbsorbanceMarker;
    return replaced;
}

} // namespace

RatioResults MeasuredOnly(const RatioResults& ratio, const MeasurableRange& range) {
    return Replaced(ratio, range, false);
}

RatioResults AtLowerBounds(const RatioResults& ratio, const MeasurableRange& range) {
    return Replaced(ratio, range, true);
}

MeasurableRange MeasurableRangeOf(const RatioResults& ratio, const LightFloor& sample,
                                  const LightFloor& reference) {
    MeasurableRange range;
    const int n = ClampedCount(ratio.RatioCount,
                               std::min({ratio.RatioWavelength.size(), ratio.SampleTotal.size(),
                                         ratio.ReferenceTotal.size()}));
    range.beyond.assign(size_t(n), false);
    range.lowerBound.assign(size_t(n), 0.0);
    // With either floor unknown, the vectors keep their full length but mark nothing.
    if (!sample.known || !reference.known)
        return range;
    range.known = true;
    const double sampleNoise = kMeasurableSigmas * sample.scatter;
    const double referenceNoise = kMeasurableSigmas * reference.scatter;
    for (int i = 0; i < n; ++i) {
        const double s = ratio.SampleTotal[size_t(i)] - sample.level;
        const double r = ratio.ReferenceTotal[size_t(i)] - reference.level;
        if (!(s < sampleNoise) || !std::isfinite(r))
            continue;
        // The bound pairs the lowest plausible reference with the highest plausible sample. With
        // both noises at 6, r = 1006 and s = 4, it is log10(1000 / 10) = 2. A reference below its
        // own noise makes the logarithm NaN, which the negated test below also skips.
        const double bound = std::log10((r - referenceNoise) / (std::max(s, 0.0) + sampleNoise));
        if (!(bound > 0))
            continue;
        range.beyond[size_t(i)] = true;
        range.lowerBound[size_t(i)] = bound;
    }
    return range;
}

std::string BeyondRangeNote(const MeasurableRange& range, const RatioResults& ratio,
                            char separator) {
    const std::vector<PointRun> runs = range.runs();
    if (runs.empty())
        return {};
    double least = 0;
    bool any = false;
    for (const PointRun& run : runs)
        for (int i = run.first; i <= run.last; ++i)
            if (!any || range.lowerBound[size_t(i)] < least)
                least = range.lowerBound[size_t(i)], any = true;
    // Rounding goes down so that "at least" stays true: a least bound of 1.27 is written as 1.2,
    // not 1.3.
    const std::string bound = FormatFixed(std::floor(least * 10) / 10, 1, separator);
    const std::span<const double> wavelength(ratio.RatioWavelength);
    return "Absorbance beyond what the photographs can measure at " +
           RunsText(runs, wavelength, separator) +
           ": there the sample's light cannot be told from none (it lies within 3 times its "
           "noise), so the absorbance is only a lower bound, at least " +
           bound + ". Dilute the sample, use a shorter cell, or expose longer.";
}

} // namespace prismara
