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
//   significantly: on d + 1's lines (n of them), with chi^2 the sum of (residual / LineError)^2
//   and s^2 = chi^2_d+1 / (n - d - 2),
//     F = (chi^2_d - chi^2_d+1) / max(1, s^2)
//   exceeds the 95 % point of its distribution. While the lines scatter no more than their
//   errors allow (s^2 <= 1) those errors are known and F is chi^2 with one degree of freedom
//   (95 %: 3.84); beyond, the errors are estimated from the scatter and F follows Fisher's
//   F(1, n - d - 2), the square of Student's t at 0.975. Scatter smaller than the errors allow
//   is luck, not evidence for a term, so the denominator is never below 1;
// - and go up from d whatever F says when d's lines do not lie on its fit as line
//   identification requires (kLargestLineResidual, kLargestLineRms) and d + 1 has its check.
inline constexpr double kChiSquare95 = 3.841; // one degree of freedom
int ChooseDegree(const LinesForDegree& linesFor, int64_t pointCount);

// The same lines at every degree.
int ChooseDegree(std::span<const LinePosition> lines, int64_t pointCount);

// Student's t at 0.975 for `freedom` degrees of freedom (at least 1).
double StudentT975(int freedom);

} // namespace prismara
