// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace prismara {

// Least-squares solution x of A x ~ b for `rows` >= `cols`, A given row by row
// (a[r * cols + c]), by Householder QR: the normal equations would square the condition
// number, which a cubic in a badly spread set of lines cannot afford. Returns nothing when
// the columns are dependent to working precision (for example two lines at one place) or
// when there are fewer rows than columns.
std::optional<std::vector<double>> SolveLeastSquares(std::vector<double> a, std::size_t rows,
                                                     std::size_t cols, std::vector<double> b);

} // namespace prismara
