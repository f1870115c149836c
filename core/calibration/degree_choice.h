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
//   significantly. On d + 1's lines (n of them, nu = n - d - 2), with chi^2 the sum of
//   (residual / LineError)^2: while chi^2_d+1 lies within the 95 % point of chi^2 with nu
//   degrees of freedom, the lines scatter as their errors allow, the errors are known, and the
//   term counts when chi^2_d - chi^2_d+1 exceeds chi^2's 95 % point for one degree of freedom
//   (3.84); when they scatter more, the errors are estimated from the scatter and the term
//   counts when F = (chi^2_d - chi^2_d+1) / (chi^2_d+1 / nu) exceeds Fisher's F(1, nu) at
//   95 %, the square of Student's t at 0.975;
// - and go up from d whatever the test says when d's lines do not lie on its fit as line
//   identification requires (kLargestLineResidual, kLargestLineRms) and d + 1 has its check.
int ChooseDegree(const LinesForDegree& linesFor, int64_t pointCount);

// The same lines at every degree.
int ChooseDegree(std::span<const LinePosition> lines, int64_t pointCount);

// Student's t at 0.975 for `freedom` degrees of freedom (at least 1).
double StudentT975(int freedom);

// The 95 % point of chi^2 with `freedom` degrees of freedom (at least 1).
double ChiSquare95(int freedom);

} // namespace prismara
