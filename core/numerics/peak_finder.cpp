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
// middle of the points when they show no downward curvature (a flat clipped top).
double ParabolaVertex(std::span<const double> s, std::size_t first, std::size_t last,
                      double scale) {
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
    const double vertex = centre - (*c)[1] / (2 * (*c)[2]);
    return std::clamp(vertex, static_cast<double>(first), static_cast<double>(last));
}

Peak Locate(std::span<const double> s, const Candidate& c, double prominence) {
    const double top = s[c.begin];
    const double floor = top - 0.2 * prominence;
    std::size_t first = c.begin, last = c.end;
    while (first > 0 && s[first - 1] >= floor)
        --first;
    while (last + 1 < s.size() && s[last + 1] >= floor)
        ++last;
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
    peak.position = last - first + 1 >= 3
                        ? ParabolaVertex(s, first, last, prominence)
                        : (static_cast<double>(c.begin) + static_cast<double>(c.end)) / 2;
    return peak;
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

std::vector<Peak> FindPeaks(std::span<const double> series, const PeakSearch& search) {
    std::vector<Peak> peaks;
    if (series.size() < 2)
        return peaks;
    for (double v : series)
        if (!std::isfinite(v))
            return peaks;
    const auto [low, high] = std::minmax_element(series.begin(), series.end());
    const double threshold =
        std::max(search.noiseMultiple * RobustNoise(series), search.rangeFraction * (*high - *low));
    for (const Candidate& c : LocalMaxima(series)) {
        const double prominence = Prominence(series, c);
        if (prominence > threshold && prominence > 0)
            peaks.push_back(Locate(series, c, prominence));
    }
    std::stable_sort(peaks.begin(), peaks.end(),
                     [](const Peak& a, const Peak& b) { return a.prominence > b.prominence; });
    return peaks;
}

} // namespace prismara
