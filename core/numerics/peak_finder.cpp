// SPDX-License-Identifier: GPL-3.0-or-later
#include "peak_finder.h"

#include "least_squares.h"

#include <algorithm>
#include <cmath>

namespace prismara {

namespace {

double Median(std::vector<double> values) {
    const std::size_t n = values.size();
    std::nth_element(values.begin(), values.begin() + n / 2, values.end());
    const double upper = values[n / 2];
    if (n % 2 == 1)
        return upper;
    return (*std::max_element(values.begin(), values.begin() + n / 2) + upper) / 2;
}

struct Candidate {
    std::size_t begin, end; // a flat run of equal values [begin, end]
};

// Maximal flat runs whose neighbours (where they exist) are both lower.
std::vector<Candidate> LocalMaxima(std::span<const double> s) {
    std::vector<Candidate> found;
    const std::size_t n = s.size();
    std::size_t i = 0;
    while (i < n) {
        std::size_t j = i;
        while (j + 1 < n && s[j + 1] == s[i])
            ++j;
        const bool leftLower = i == 0 || s[i - 1] < s[i];
        const bool rightLower = j + 1 == n || s[j + 1] < s[i];
        if (leftLower && rightLower && !(i == 0 && j + 1 == n))
            found.push_back({i, j});
        i = j + 1;
    }
    return found;
}

// Walks away from the run until a higher point or the end; the lowest point passed is the
// base on that side. Returns false when there is no point on that side at all.
bool SideBase(std::span<const double> s, const Candidate& c, int direction, double& base) {
    const double top = s[c.begin];
    std::ptrdiff_t k = direction < 0 ? static_cast<std::ptrdiff_t>(c.begin) - 1
                                     : static_cast<std::ptrdiff_t>(c.end) + 1;
    const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(s.size());
    if (k < 0 || k >= n)
        return false;
    base = top;
    for (; k >= 0 && k < n && s[static_cast<std::size_t>(k)] <= top; k += direction)
        base = std::min(base, s[static_cast<std::size_t>(k)]);
    return true;
}

double Prominence(std::span<const double> s, const Candidate& c) {
    double left = 0, right = 0;
    const bool hasLeft = SideBase(s, c, -1, left);
    const bool hasRight = SideBase(s, c, +1, right);
    double base = s[c.begin];
    if (hasLeft && hasRight)
        base = std::max(left, right);
    else if (hasLeft)
        base = left;
    else if (hasRight)
        base = right;
    return s[c.begin] - base;
}

// Vertex of the least-squares parabola through points first..last, kept within them; the
// middle of the points when they show no downward curvature (a flat clipped top). `value`,
// when given, gets the parabola's value there (unset for a flat top).
double ParabolaVertex(std::span<const double> s, std::size_t first, std::size_t last, double scale,
                      std::optional<double>* value = nullptr) {
    const double centre = (static_cast<double>(first) + static_cast<double>(last)) / 2;
    const std::size_t rows = last - first + 1;
    std::vector<double> a;
    std::vector<double> b;
    a.reserve(rows * 3);
    for (std::size_t i = first; i <= last; ++i) {
        const double x = static_cast<double>(i) - centre;
        a.insert(a.end(), {1.0, x, x * x});
        b.push_back(s[i]);
    }
    const auto c = SolveLeastSquares(std::move(a), rows, 3, std::move(b));
    // Curvature lost in rounding (a flat top) leaves the vertex to chance: take the middle.
    const double halfWidth = (static_cast<double>(last) - static_cast<double>(first)) / 2;
    if (!c || !(-(*c)[2] * halfWidth * halfWidth > 1e-9 * scale))
        return centre;
    const double vertex = std::clamp(centre - (*c)[1] / (2 * (*c)[2]), static_cast<double>(first),
                                     static_cast<double>(last));
    if (value) {
        const double x = vertex - centre;
        *value = (*c)[0] + (*c)[1] * x + (*c)[2] * x * x;
    }
    return vertex;
}

// The points around the top at or above `level`, walking out from the run [begin, end].
void Span(std::span<const double> s, const Candidate& c, double level, std::size_t& first,
          std::size_t& last) {
    first = c.begin, last = c.end;
    while (first > 0 && s[first - 1] >= level)
        --first;
    while (last + 1 < s.size() && s[last + 1] >= level)
        ++last;
}

// Where the series crosses `level` between points a (below) and b (at or above), as a
// fractional index.
double Crossing(std::span<const double> s, std::size_t a, std::size_t b, double level) {
    const double rise = s[b] - s[a];
    const double f = rise > 0 ? (level - s[a]) / rise : 0.0;
    return static_cast<double>(a) + (static_cast<double>(b) - static_cast<double>(a)) * f;
}

// Vertex of a parabola through the logarithm of the heights above `base` of first..last,
// i.e. a Gaussian's centre; the middle for a flat (clipped) top.
double GaussianCentre(std::span<const double> s, std::size_t first, std::size_t last, double base) {
    std::vector<double> logs(s.begin() + static_cast<std::ptrdiff_t>(first),
                             s.begin() + static_cast<std::ptrdiff_t>(last) + 1);
    for (double& v : logs)
        v = std::log(std::max(v - base, 1e-300));
    const double scale = std::fabs(*std::max_element(logs.begin(), logs.end())) + 1.0;
    return static_cast<double>(first) + ParabolaVertex(logs, 0, logs.size() - 1, scale);
}

Peak Locate(std::span<const double> s, const Candidate& c, double prominence, PeakCentre centre) {
    const double top = s[c.begin];
    std::size_t first = 0, last = 0;
    Span(s, c, top - 0.2 * prominence, first, last);
    // Too few points for a parabola: widen towards the higher neighbour.
    while (last - first + 1 < 3 && (first > 0 || last + 1 < s.size())) {
        const bool canLeft = first > 0, canRight = last + 1 < s.size();
        if (canLeft && (!canRight || s[first - 1] >= s[last + 1]))
            --first;
        else
            ++last;
    }
    Peak peak;
    peak.height = top;
    peak.prominence = prominence;
    peak.first = first;
    peak.last = last;
    std::optional<double> vertexHeight;
    peak.position = last - first + 1 >= 3
                        ? ParabolaVertex(s, first, last, prominence, &vertexHeight)
                        : (static_cast<double>(c.begin) + static_cast<double>(c.end)) / 2;
    // A flat run of equal tops is a clipped top: nothing is known above it.
    peak.vertexHeight = c.end > c.begin ? top : vertexHeight.value_or(top);

    // The half-height part stops where the series climbs again by a fifth of the prominence
    // (more than a ripple), so a neighbouring line above the level is not taken in.
    const double half = top - prominence / 2;
    const double climb = 0.2 * prominence;
    std::size_t halfFirst = c.begin, halfLast = c.end;
    for (double lowest = top;
         halfFirst > 0 && s[halfFirst - 1] >= half && s[halfFirst - 1] <= lowest + climb;) {
        --halfFirst;
        lowest = std::min(lowest, s[halfFirst]);
    }
    for (double lowest = top;
         halfLast + 1 < s.size() && s[halfLast + 1] >= half && s[halfLast + 1] <= lowest + climb;) {
        ++halfLast;
        lowest = std::min(lowest, s[halfLast]);
    }
    const double left = halfFirst > 0 ? Crossing(s, halfFirst - 1, halfFirst, half)
                                      : static_cast<double>(halfFirst);
    const double right = halfLast + 1 < s.size() ? Crossing(s, halfLast + 1, halfLast, half)
                                                 : static_cast<double>(halfLast);
    peak.width = right - left;
    if (centre == PeakCentre::Gaussian && halfLast - halfFirst + 1 >= 3) {
        const bool flatTop = c.end > c.begin;
        peak.position = flatTop ? (static_cast<double>(c.begin) + static_cast<double>(c.end)) / 2
                                : GaussianCentre(s, halfFirst, halfLast, top - prominence);
    }
    if (centre != PeakCentre::TopParabola) {
        peak.first = halfFirst;
        peak.last = halfLast;
    }
    return peak;
}

// Noise of what is left after the baseline: the differences between neighbouring points that
// both lie in the lower half of it, where no line is.
double LineFreeNoise(std::span<const double> residual) {
    std::vector<double> sorted(residual.begin(), residual.end());
    const double middle = Median(sorted);
    std::vector<double> differences;
    for (std::size_t i = 0; i + 1 < residual.size(); ++i)
        if (residual[i] <= middle && residual[i + 1] <= middle)
            differences.push_back(residual[i + 1] - residual[i]);
    if (differences.size() < 8)
        return RobustNoise(residual);
    const double centre = Median(differences);
    for (double& d : differences)
        d = std::fabs(d - centre);
    // Points kept below the median scatter less than the noise itself: for white noise this
    // estimate comes out at 0.557 of it (measured on 20000 Gaussian points), so it is scaled up.
    constexpr double kLowerHalfShare = 0.557;
    return 1.4826 * Median(std::move(differences)) / std::sqrt(2.0) / kLowerHalfShare;
}

// Half the width of the lower envelope: one and a half times the median half-prominence
// width of the five most prominent peaks, so the window spans about three line widths.
std::size_t BaselineHalfWidth(std::span<const double> series) {
    PeakSearch plain;
    plain.centre = PeakCentre::TopParabola;
    std::vector<Peak> peaks = FindPeaks(series, plain);
    if (peaks.size() > 5)
        peaks.resize(5);
    std::vector<double> widths;
    for (const Peak& p : peaks)
        widths.push_back(p.width);
    const double typical = widths.empty() ? 3.0 : Median(widths);
    const double largest = std::max(2.0, static_cast<double>(series.size()) / 6);
    return static_cast<std::size_t>(std::lround(std::clamp(1.5 * typical, 2.0, largest)));
}

// The prominence a peak must exceed.
double Threshold(std::span<const double> series, double noise, const PeakSearch& search) {
    const auto [low, high] = std::minmax_element(series.begin(), series.end());
    return std::max(search.noiseMultiple * noise, search.rangeFraction * (*high - *low));
}

} // namespace

double RobustNoise(std::span<const double> series) {
    if (series.size() < 3)
        return 0.0;
    std::vector<double> differences(series.size() - 1);
    for (std::size_t i = 0; i + 1 < series.size(); ++i)
        differences[i] = series[i + 1] - series[i];
    const double middle = Median(differences);
    for (double& d : differences)
        d = std::fabs(d - middle);
    return 1.4826 * Median(std::move(differences)) / std::sqrt(2.0);
}

std::vector<double> LowerEnvelope(std::span<const double> series, std::size_t halfWidth) {
    const std::size_t n = series.size();
    auto running = [&](std::span<const double> in, bool smallest) {
        std::vector<double> out(n);
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t from = i >= halfWidth ? i - halfWidth : 0;
            const std::size_t to = std::min(n - 1, i + halfWidth);
            const auto range = in.subspan(from, to - from + 1);
            out[i] = smallest ? *std::min_element(range.begin(), range.end())
                              : *std::max_element(range.begin(), range.end());
        }
        return out;
    };
    const std::vector<double> eroded = running(series, true);
    return running(eroded, false);
}

std::optional<Peak> NearestTop(std::span<const double> series, double index,
                               const PeakSearch& search) {
    const std::size_t n = series.size();
    if (n < 3 || !std::isfinite(index))
        return std::nullopt;
    const double threshold = Threshold(series, RobustNoise(series), search);
    std::optional<Candidate> best;
    double bestProminence = 0, bestDistance = 0;
    for (const Candidate& c : LocalMaxima(series)) {
        if (c.begin == 0 || c.end + 1 == n)
            continue;
        const double prominence = Prominence(series, c);
        if (!(prominence > threshold))
            continue;
        const double distance =
            std::fabs((static_cast<double>(c.begin) + static_cast<double>(c.end)) / 2 - index);
        if (!best || distance < bestDistance) {
            best = c;
            bestProminence = prominence;
            bestDistance = distance;
        }
    }
    if (!best)
        return std::nullopt;
    Peak peak;
    peak.position = (static_cast<double>(best->begin) + static_cast<double>(best->end)) / 2;
    if (best->begin == best->end) {
        const std::size_t i = best->begin;
        const double curve = series[i - 1] - 2 * series[i] + series[i + 1];
        if (curve < 0)
            peak.position += std::clamp(0.5 * (series[i - 1] - series[i + 1]) / curve, -0.5, 0.5);
    }
    peak.height = series[best->begin];
    peak.prominence = bestProminence;
    peak.first = best->begin - 1;
    peak.last = best->end + 1;
    return peak;
}

PeakSearch LampLineSearch() {
    PeakSearch search;
    search.noiseMultiple = 6.0;
    search.rangeFraction = 0.01;
    search.subtractBaseline = true;
    search.centre = PeakCentre::Gaussian;
    return search;
}

PeakSearch WeakLineSearch() {
    PeakSearch search = LampLineSearch();
    // A few points either side of a known place hold no noise bump of 3.5 x the noise but
    // about once in a thousand bands.
    search.noiseMultiple = 3.5;
    search.rangeFraction = 0.002;
    return search;
}

std::vector<Peak> FindPeaks(std::span<const double> series, const PeakSearch& search) {
    std::vector<Peak> peaks;
    if (series.size() < 2)
        return peaks;
    for (double v : series)
        if (!std::isfinite(v))
            return peaks;
    std::vector<double> residual;
    double noise = 0;
    if (search.subtractBaseline && series.size() >= 3) {
        const std::vector<double> base = LowerEnvelope(series, BaselineHalfWidth(series));
        residual.resize(series.size());
        for (std::size_t i = 0; i < series.size(); ++i)
            residual[i] = series[i] - base[i];
        noise = LineFreeNoise(residual);
        series = residual;
    } else {
        noise = RobustNoise(series);
    }
    const double threshold = Threshold(series, noise, search);
    for (const Candidate& c : LocalMaxima(series)) {
        const double prominence = Prominence(series, c);
        if (prominence > threshold && prominence > 0)
            peaks.push_back(Locate(series, c, prominence, search.centre));
    }
    std::stable_sort(peaks.begin(), peaks.end(),
                     [](const Peak& a, const Peak& b) { return a.prominence > b.prominence; });
    return peaks;
}

} // namespace prismara
