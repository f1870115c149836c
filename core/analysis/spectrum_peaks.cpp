// SPDX-License-Identifier: GPL-3.0-or-later
#include "spectrum_peaks.h"

#include "extraction.h"
#include "number_format.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace prismara {

namespace {

// x at a fractional index, between the two points around it.
double Interpolate(std::span<const double> x, double index) {
    const double last = static_cast<double>(x.size() - 1);
    index = std::clamp(index, 0.0, last);
    const auto k = std::min(static_cast<std::size_t>(index), x.size() - 1);
    if (k + 1 >= x.size())
        return x[k];
    return x[k] + (x[k + 1] - x[k]) * (index - static_cast<double>(k));
}

// Where the trace first falls below `level` walking from point `top` in `step` (+1 or -1):
// x of the crossing, or none when the band ends first.
std::optional<double> Crossing(std::span<const double> x, std::span<const double> y,
                               std::size_t top, int step, double level) {
    std::ptrdiff_t inside = static_cast<std::ptrdiff_t>(top);
    const auto n = static_cast<std::ptrdiff_t>(y.size());
    for (std::ptrdiff_t i = inside + step; i >= 0 && i < n; inside = i, i += step) {
        const auto a = static_cast<std::size_t>(inside), b = static_cast<std::size_t>(i);
        if (y[b] < level) {
            const double t = (y[a] - level) / (y[a] - y[b]);
            return x[a] + (x[b] - x[a]) * t;
        }
    }
    return std::nullopt;
}

// The point of the peak's top from which the half level is sought: its highest point.
std::size_t TopPoint(std::span<const double> y, const Peak& peak) {
    std::size_t top = peak.first;
    for (std::size_t i = peak.first; i <= peak.last && i < y.size(); ++i)
        if (y[i] > y[top])
            top = i;
    return top;
}

} // namespace

std::vector<SpectrumPeak> MaximaOf(std::span<const double> x, std::span<const double> y,
                                   HalfLevel rule) {
    std::vector<SpectrumPeak> peaks;
    const std::size_t n = std::min(x.size(), y.size());
    if (n == 0)
        return peaks;
    x = x.first(n), y = y.first(n);
    const std::vector<Peak> found = FindPeaks(y);
    std::vector<std::size_t> tops; // every peak's top, in the finder's order
    for (const Peak& peak : found)
        tops.push_back(TopPoint(y, peak));
    std::vector<std::size_t> sortedTops = tops;
    std::sort(sortedTops.begin(), sortedTops.end());
    for (std::size_t k = 0; k < found.size(); ++k) {
        const Peak& peak = found[k];
        // The fitted top, not the highest point, which noise lifts.
        const double height = peak.vertexHeight;
        SpectrumPeak result{Interpolate(x, peak.position), height, std::nullopt, peak.prominence,
                            std::nullopt};
        const std::size_t top = tops[k];
        double level = height / 2;
        if (rule == HalfLevel::AboveFlankingMinima) {
            // The lowest point on each side before the neighbouring peak (or the band's end).
            // A lowest point at the band's end is no valley: the trace may fall on beyond it,
            // so it counts only when the other side has none either.
            const auto at = std::lower_bound(sortedTops.begin(), sortedTops.end(), top);
            const std::size_t from = at == sortedTops.begin() ? 0 : *(at - 1);
            const std::size_t to = at + 1 == sortedTops.end() ? n - 1 : *(at + 1);
            const auto left = std::min_element(y.begin() + from, y.begin() + top + 1);
            // The last of equal lowest points, so that a flat end still reaches the end.
            auto right = y.begin() + top;
            for (auto it = right; it != y.begin() + to + 1; ++it)
                if (*it <= *right)
                    right = it;
            const bool leftAtEnd = left == y.begin();
            const bool rightAtEnd = right == y.begin() + (n - 1);
            double base = std::max(*left, *right);
            if (leftAtEnd != rightAtEnd)
                base = leftAtEnd ? *right : *left;
            else if (leftAtEnd)
                base = std::min(*left, *right);
            level = base + (height - base) / 2;
        }
        const std::optional<double> left = Crossing(x, y, top, -1, level);
        const std::optional<double> right = Crossing(x, y, top, +1, level);
        // Absorbance at or below zero has no half height above zero.
        if (left && right && !(rule == HalfLevel::AboveZero && !(height > 0)))
            result.fwhm = std::abs(*right - *left);
        peaks.push_back(result);
    }
    return peaks;
}

std::vector<SpectrumPeak> TransmittanceMinimaOf(std::span<const double> x,
                                                std::span<const double> transmittance,
                                                std::span<const double> absorbance) {
    const std::size_t n = std::min({x.size(), transmittance.size(), absorbance.size()});
    std::vector<SpectrumPeak> minima;
    if (n == 0)
        return minima;
    std::vector<double> index(n);
    std::iota(index.begin(), index.end(), 0.0);
    for (SpectrumPeak peak : MaximaOf(x.first(n), absorbance.first(n), HalfLevel::AboveZero)) {
        // The position back to an index, to read the transmittance there.
        std::optional<double> at;
        for (std::size_t k = 0; k + 1 < n && !at; ++k) {
            const double a = x[k], b = x[k + 1];
            if ((a <= peak.position && peak.position <= b) ||
                (b <= peak.position && peak.position <= a))
                at = a == b ? double(k) : double(k) + (peak.position - a) / (b - a);
        }
        peak.height = Interpolate(transmittance.first(n), at.value_or(0.0));
        minima.push_back(peak);
    }
    return minima;
}

std::vector<bool> RatioPointsToSearch(const TSpectrum& Reference, const RatioResults& ratio,
                                      const MeasurableRange* range) {
    const auto n = static_cast<std::size_t>(std::clamp<int64_t>(
        ratio.RatioCount, 0,
        int64_t(std::min(ratio.Absorbance.size(), ratio.ReferenceTotal.size()))));
    std::vector<bool> searched(n, false);
    const auto count = static_cast<std::size_t>(
        std::clamp<int64_t>(Reference.Count, 0, int64_t(Reference.Total.size())));
    if (count == 0)
        return searched;
    const double largest =
        *std::max_element(Reference.Total.begin(), Reference.Total.begin() + count);
    if (!(largest > 0))
        return searched;
    const double floor = kTooDarkFraction * largest;
    for (std::size_t k = 0; k < n; ++k)
        searched[k] =
            ratio.ReferenceTotal[k] >= floor &&
            ((range && range->isBeyond(int(k))) ||
             (ratio.Absorbance[k] != kNoAbsorbanceMarker && std::isfinite(ratio.Absorbance[k])));
    return searched;
}

namespace {

// The peaks found by `find` in each run of searched points (at least 3), strongest first.
template <typename Find>
std::vector<SpectrumPeak> PeaksInRuns(const std::vector<bool>& searched, Find&& find) {
    std::vector<SpectrumPeak> peaks;
    for (std::size_t start = 0; start < searched.size();) {
        if (!searched[start]) {
            ++start;
            continue;
        }
        std::size_t end = start;
        while (end < searched.size() && searched[end])
            ++end;
        if (end - start >= 3)
            for (const SpectrumPeak& peak : find(start, end - start))
                peaks.push_back(peak);
        start = end;
    }
    std::stable_sort(peaks.begin(), peaks.end(), [](const SpectrumPeak& a, const SpectrumPeak& b) {
        return a.prominence > b.prominence;
    });
    return peaks;
}

// Noise lifts a point or two of a band's unmeasurable top just above the limit, which splits
// one run into several: runs this few points apart, and no further apart than either is long,
// are one band's.
constexpr int kBandGapPoints = 5;

std::vector<PointRun> BandRuns(const std::vector<PointRun>& runs) {
    std::vector<PointRun> bands;
    for (const PointRun& run : runs) {
        if (!bands.empty()) {
            PointRun& last = bands.back();
            const int gap = run.first - last.last - 1;
            if (gap <= kBandGapPoints &&
                gap <= std::min(run.last - run.first + 1, last.last - last.first + 1)) {
                last.last = run.last;
                continue;
            }
        }
        bands.push_back(run);
    }
    return bands;
}

// Every peak whose top lies in one band of points beyond what the photographs can measure
// becomes one entry for that band: at its middle, as high as its largest bound (as low, for a
// transmittance minimum), without a FWHM, as prominent as the most prominent of them.
std::vector<SpectrumPeak> BandsBeyondRange(std::vector<SpectrumPeak> peaks,
                                           const MeasurableRange& range, std::span<const double> x,
                                           bool transmittance) {
    for (const PointRun& run : BandRuns(range.runs())) {
        const double a = x[size_t(run.first)], b = x[size_t(run.last)];
        // A vertex may be placed up to half a point beyond the run's outer points.
        const double reach =
            0.5 * std::abs(x[size_t(std::min<int>(run.last + 1, int(x.size()) - 1))] -
                           x[size_t(run.last)]) +
            0.5 * std::abs(x[size_t(run.first)] - x[size_t(std::max(run.first - 1, 0))]);
        const double low = std::min(a, b) - reach, high = std::max(a, b) + reach;
        auto inRun = [&](const SpectrumPeak& p) {
            return !p.beyond && low <= p.position && p.position <= high;
        };
        double prominence = 0;
        bool any = false;
        for (const SpectrumPeak& p : peaks)
            if (inRun(p))
                prominence = std::max(prominence, p.prominence), any = true;
        if (!any)
            continue;
        std::erase_if(peaks, inRun);
        double bound = 0;
        for (int i = run.first; i <= run.last; ++i)
            bound = std::max(bound, range.lowerBound[size_t(i)]);
        SpectrumPeak band;
        band.position = (a + b) / 2;
        band.height = transmittance ? std::pow(10.0, -bound) : bound;
        band.prominence = prominence;
        band.beyond = std::pair(a, b);
        peaks.push_back(band);
    }
    std::stable_sort(peaks.begin(), peaks.end(), [](const SpectrumPeak& p, const SpectrumPeak& q) {
        return p.prominence > q.prominence;
    });
    return peaks;
}

} // namespace

std::vector<SpectrumPeak> PeaksOfTrace(const TSpectrum& Sample, const TSpectrum& Reference,
                                       const RatioResults& ratio, Trace trace, Abscissa abscissa,
                                       const MeasurableRange* range) {
    auto first = [](const std::vector<double>& v, int32_t count) {
        return std::span<const double>(
            v.data(), static_cast<std::size_t>(std::clamp<int64_t>(count, 0, int64_t(v.size()))));
    };
    switch (trace) {
    case Trace::SampleIntensity:
    case Trace::ReferenceIntensity: {
        const TSpectrum& s = trace == Trace::SampleIntensity ? Sample : Reference;
        const std::span<const double> total = first(s.Total, s.Count);
        std::vector<double> x(total.size());
        if (abscissa == Abscissa::Pixel)
            std::iota(x.begin(), x.end(), 0.0);
        else
            std::copy_n(s.Wavelength.begin(), std::min(x.size(), s.Wavelength.size()), x.begin());
        return MaximaOf(x, total, HalfLevel::AboveFlankingMinima);
    }
    case Trace::BothIntensities:
        return {};
    case Trace::Transmittance:
    case Trace::Absorbance: {
        const std::span<const double> x = first(ratio.RatioWavelength, ratio.RatioCount);
        const std::span<const double> t = first(ratio.Transmittance, ratio.RatioCount);
        std::vector<double> absorbance(first(ratio.Absorbance, ratio.RatioCount).begin(),
                                       first(ratio.Absorbance, ratio.RatioCount).end());
        const bool bounded = range && range->known && range->beyond.size() == x.size();
        if (bounded)
            for (std::size_t k = 0; k < absorbance.size(); ++k)
                if (range->beyond[k])
                    absorbance[k] = range->lowerBound[k];
        const std::span<const double> a(absorbance);
        std::vector<SpectrumPeak> peaks = PeaksInRuns(
            RatioPointsToSearch(Reference, ratio, bounded ? range : nullptr),
            [&](std::size_t from, std::size_t n) {
                if (trace == Trace::Transmittance)
                    return TransmittanceMinimaOf(x.subspan(from, n), t.subspan(from, n),
                                                 a.subspan(from, n));
                return MaximaOf(x.subspan(from, n), a.subspan(from, n), HalfLevel::AboveZero);
            });
        if (!bounded)
            return peaks;
        return BandsBeyondRange(std::move(peaks), *range, x, trace == Trace::Transmittance);
    }
    }
    return {};
}

std::string PeakTableText(const std::vector<SpectrumPeak>& peaks, bool pixels) {
    auto number = [](double value) { return FormatGeneral15(value, '.'); };
    std::string text =
        std::string(pixels ? "pixel" : "wavelength") + "\theight\tFWHM\tfrom\tto\tlower_bound\n";
    for (const SpectrumPeak& peak : peaks)
        text +=
            number(peak.position) + '\t' + number(peak.height) + '\t' +
            (peak.fwhm ? number(*peak.fwhm) : std::string()) + '\t' +
            (peak.beyond ? number(peak.beyond->first) + '\t' + number(peak.beyond->second) + "\t1\n"
                         : std::string("\t\t0\n"));
    return text;
}

} // namespace prismara
