// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace prismara::ui {

// The distance between major ticks for an axis showing `span` with ticks about
// `desiredIncrement` apart. A whole multiple of the increment is taken when the increment
// would crowd the axis with more than kMaxMajorTicks intervals; 0 means "let the axis
// choose" (no usable increment, or one that leaves fewer than two intervals in view).
inline constexpr int kMaxMajorTicks = 40;
double AxisTickStep(double span, double desiredIncrement);

} // namespace prismara::ui
