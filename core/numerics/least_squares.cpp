// SPDX-License-Identifier: GPL-3.0-or-later
#include "least_squares.h"

#include <algorithm>
#include <cmath>

namespace prismara {

std::optional<std::vector<double>> SolveLeastSquares(std::vector<double> a, std::size_t rows,
                                                     std::size_t cols, std::vector<double> b) {
    if (cols == 0 || rows < cols || a.size() != rows * cols || b.size() != rows)
        return std::nullopt;
    auto at = [&](std::size_t r, std::size_t c) -> double& { return a[r * cols + c]; };

    double largestColumn = 0.0;
    for (std::size_t c = 0; c < cols; ++c) {
        double sum = 0.0;
        for (std::size_t r = 0; r < rows; ++r)
            sum += at(r, c) * at(r, c);
        largestColumn = std::max(largestColumn, std::sqrt(sum));
    }
    if (!(largestColumn > 0.0) || !std::isfinite(largestColumn))
        return std::nullopt;
    const double tolerance = 1e-12 * largestColumn * static_cast<double>(rows);

    std::vector<double> diagonal(cols);
    std::vector<double> v(rows);
    for (std::size_t k = 0; k < cols; ++k) {
        double norm = 0.0;
        for (std::size_t r = k; r < rows; ++r)
            norm += at(r, k) * at(r, k);
        norm = std::sqrt(norm);
        if (norm <= tolerance)
            return std::nullopt;
        // The sign that avoids cancellation in v[k].
        const double alpha = at(k, k) > 0 ? -norm : norm;
        for (std::size_t r = k; r < rows; ++r)
            v[r] = at(r, k);
        v[k] -= alpha;
        double vv = 0.0;
        for (std::size_t r = k; r < rows; ++r)
            vv += v[r] * v[r];
        // Reflect the remaining columns and the right-hand side: x -= 2 v (v.x) / (v.v).
        for (std::size_t c = k + 1; c < cols; ++c) {
            double dot = 0.0;
            for (std::size_t r = k; r < rows; ++r)
                dot += v[r] * at(r, c);
            const double f = 2.0 * dot / vv;
            for (std::size_t r = k; r < rows; ++r)
                at(r, c) -= f * v[r];
        }
        double dot = 0.0;
        for (std::size_t r = k; r < rows; ++r)
            dot += v[r] * b[r];
        const double f = 2.0 * dot / vv;
        for (std::size_t r = k; r < rows; ++r)
            b[r] -= f * v[r];
        diagonal[k] = alpha;
    }

    std::vector<double> x(cols);
    for (std::size_t k = cols; k-- > 0;) {
        double sum = b[k];
        for (std::size_t c = k + 1; c < cols; ++c)
            sum -= at(k, c) * x[c];
        x[k] = sum / diagonal[k];
    }
    for (double value : x)
        if (!std::isfinite(value))
            return std::nullopt;
    return x;
}

} // namespace prismara
