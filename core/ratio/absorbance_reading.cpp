// SPDX-License-Identifier: GPL-3.0-or-later
#include "absorbance_reading.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace prismara {

namespace {

// These functions read absorbance off a computed ratio curve, either at a wavelength the caller
// gives or at the curve's own peak. Both entry points take the readable length from ValidCount
// first, so stale entries beyond it don't count. A request at a wavelength then goes to
// interpolation or to the mean of the nearest points, depending on meanPoints. Both paths and the
// peak search share one test that rejects non-finite values and the exact marker value, while
// other negative absorbances pass.
bool Usable(double absorbance) {
    return std::isfinite(absorbance) && absorbance != kNoAbsorbanceMarker;
}

std::optional<double> Interpolated(const RatioResults& ratio, int count, double lambda) {
    const std::vector<double>& W = ratio.RatioWavelength;
    const std::vector<double>& A = ratio.Absorbance;
    // An exact hit is looked for over the whole curve before any interval. If that point is
    // unusable the answer is nothing, not a value bridged from its neighbours.
    for (int i = 0; i < count; ++i) {
        if (W[i] == lambda)
            return Usable(A[i]) ? std::optional(A[i]) : std::nullopt;
    }
    // Either order of wavelengths: the first interval that holds lambda.
    for (int i = 0; i + 1 < count; ++i) {
        const double lo = std::min(W[i], W[i + 1]), hi = std::max(W[i], W[i + 1]);
        if (!(lo < lambda && lambda < hi))
            continue;
        if (!Usable(A[i]) || !Usable(A[i + 1]))
            return std::nullopt;
        // Dividing by the signed step makes this work for falling wavelengths too. From 500 to 510
        // nm with absorbance 0.2 to 0.4, 503 nm gives t = 0.3 and 0.26; stored the other way
        // round, t = 0.7 and the result is again 0.26. The strict bracket test above rules out a
        // zero step.
        const double t = (lambda - W[i]) / (W[i + 1] - W[i]);
        return A[i] + (A[i + 1] - A[i]) * t;
    }
    return std::nullopt;
}

std::optional<double> NearestMean(const RatioResults& ratio, int count, double lambda, int k) {
    const std::vector<double>& W = ratio.RatioWavelength;
    const std::vector<double>& A = ratio.Absorbance;
    std::vector<std::pair<double, int>> byDistance;
    double lowest = INFINITY, highest = -INFINITY;
    for (int i = 0; i < count; ++i) {
        if (!std::isfinite(W[i]))
            continue;
        byDistance.emplace_back(std::fabs(W[i] - lambda), i);
        lowest = std::min(lowest, W[i]);
        highest = std::max(highest, W[i]);
    }
    if (static_cast<int>(byDistance.size()) < k || !(lowest <= lambda && lambda <= highest))
        return std::nullopt;
    // Pairs compare by distance and then by index, which is what sends ties to the earlier point.
    std::partial_sort(byDistance.begin(), byDistance.begin() + k, byDistance.end());
    double sum = 0;
    for (int j = 0; j < k; ++j) {
        const double a = A[byDistance[static_cast<size_t>(j)].second];
        // One unusable point among the k nearest voids the mean; a farther point is not taken in
        // its place.
        if (!Usable(a))
            return std::nullopt;
        sum += a;
    }
    return sum / k;
}

} // namespace

std::optional<double> AbsorbanceAtWavelength(const RatioResults& ratio, double wavelengthNm,
                                             int meanPoints) {
    const int count = ValidCount(ratio);
    if (!std::isfinite(wavelengthNm) || meanPoints < 0)
        return std::nullopt;
    if (meanPoints == 0)
        return Interpolated(ratio, count, wavelengthNm);
    return NearestMean(ratio, count, wavelengthNm, meanPoints);
}

std::optional<double> SimpleAbsorbanceMaximum(const RatioResults& ratio) {
    const std::vector<double>& W = ratio.RatioWavelength;
    const std::vector<double>& A = ratio.Absorbance;
    const int count = ValidCount(ratio);
    int top = -1;
    for (int i = 0; i < count; ++i)
        if (Usable(A[i]) && std::isfinite(W[i]) && (top < 0 || A[i] > A[top]))
            top = i;
    if (top < 0)
        return std::nullopt;
    if (top == 0 || top + 1 >= count || !Usable(A[top - 1]) || !Usable(A[top + 1]) ||
        !std::isfinite(W[top - 1]) || !std::isfinite(W[top + 1]))
        return W[top];
    // Vertex of the parabola through three points, unequal spacing allowed.
    const double x0 = W[top - 1], x1 = W[top], x2 = W[top + 1];
    const double y0 = A[top - 1], y1 = A[top], y2 = A[top + 1];
    // For 500, 502, 504 nm with 0.5, 0.9, 0.7 the slopes are 0.2 and -0.1, the curvature is -0.075
    // and the vertex lands at about 502.33 nm. Equal wavelengths divide by zero here, and the
    // infinity or NaN that follows is caught by the curvature test.
    const double d01 = (y1 - y0) / (x1 - x0), d12 = (y2 - y1) / (x2 - x1);
    const double curvature = (d12 - d01) / (x2 - x0);
    if (!(curvature < 0) || !std::isfinite(curvature))
        return W[top]; // flat or degenerate: no vertex to refine to
    const double vertex = (x0 + x1) / 2 - d01 / (2 * curvature);
    return std::clamp(vertex, std::min(x0, x2), std::max(x0, x2));
}

} // namespace prismara
