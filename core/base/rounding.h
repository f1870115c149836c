// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace prismara {

// Nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
// rintl honours the default round-to-nearest-even mode; unlike nearbyintl it may set the
// inexact flag (nothing here traps on it) and so needs no costly save of the floating-point
// environment, which matters in the extraction's per-pixel loop. Values beyond int64
// saturate so that a wild input can never turn into undefined behaviour.
inline int64_t RoundHalfEven(long double x) {
    const long double r = std::rintl(x);
    if (!(r > -9.2e18L))
        return r != r ? 0 : std::numeric_limits<int64_t>::min();
    if (r > 9.2e18L)
        return std::numeric_limits<int64_t>::max();
    return static_cast<int64_t>(r);
}

} // namespace prismara
