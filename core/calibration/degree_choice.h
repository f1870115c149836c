// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dispersion_fit.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace prismara {

// The lines a fit of a degree would go through (a fit may need more of them at a higher
// degree to keep its check).
using LinesForDegree = std::function<std::vector<LinePosition>(int degree)>;

// The degree the lines support, when none is typed ("auto"):
// - a degree d has its check when it has at least d + 2 lines and FitDispersion accepts them;
// - start at the lowest degree of 1 to 3 with its check (0 when none has one);
// - go up from d to d + 1 while d + 1 has its check and the added term lowers the scatter
//   significantly: on d + 1's lines (n of them), with chi^2 the sum of (residual / LineError)^2,
//     F = (chi^2_d - chi^2_d+1) / max(1, chi^2_d+1 / (n - d - 2))
//   exceeds the 95 % point of Fisher's F(1, n - d - 2), the square of Student's t at 0.975.
//   The denominator is never below 1, the lines' own errors: scatter smaller than they allow
//   is luck, not evidence for a term.
int ChooseDegree(const LinesForDegree& linesFor, int64_t pointCount);

// The same lines at every degree.
int ChooseDegree(std::span<const LinePosition> lines, int64_t pointCount);

// Student's t at 0.975 for `freedom` degrees of freedom (at least 1).
double StudentT975(int freedom);

} // namespace prismara
