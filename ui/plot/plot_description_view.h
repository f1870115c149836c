// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "plot_description.h"

namespace prismara::ui {

class SpectrumPlot;

// Makes the changes a Make Plot describes on the plot view, in their order.
void ApplyPlotDescription(SpectrumPlot& plot, const PlotDescription& description);

} // namespace prismara::ui
