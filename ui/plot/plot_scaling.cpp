// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot_scaling.h"

#include <cmath>

namespace prismara::ui {

// Works out a major tick step from the visible span and the wanted increment, widening it when
// crowded.
double AxisTickStep(double span, double desiredIncrement) {
    if (!std::isfinite(span) || !std::isfinite(desiredIncrement) || !(span > 0) ||
        !(desiredIncrement > 0))
        return 0;
    const double intervals = span / desiredIncrement;
    // Span 1000 at 10: 100 intervals, ceil(2.5) = 3, step 30.
    if (intervals > kMaxMajorTicks)
        return desiredIncrement * std::ceil(intervals / kMaxMajorTicks);
    if (intervals < 2)
        return 0;
    return desiredIncrement;
}

} // namespace prismara::ui
