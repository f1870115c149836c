// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "measurement_session.h"
#include "plot_description.h"

#include <string>

namespace prismara {

// What a lab report says beyond the session and its plot (MeasurementSession::madePlot, which
// also tells whether Peaks was used and where the numbers were exported).
struct ReportRequest {
    std::string title; // the student's line (name, experiment)
    std::string date;  // the date and time it was made, as written
};

} // namespace prismara

// prismara-cli draws plots through a plugin, loaded only when --plot is given, so that without
// it the tool loads no window library at all. The plugin is built from the same sources with
// the same compiler, so it takes the core's types as they are.
namespace prismara::cli {

// Draws the described plot as the window would and saves it to `file` (PNG, PDF or SVG by its
// extension); with `paper`, as the window's Save for Paper does. False with `error` set when it
// could not be saved.
using RenderPlotFunction = bool (*)(const PlotDescription& plot, const std::string& file,
                                    bool paper, std::string& error);
inline constexpr char kRenderPlotSymbol[] = "prismara_render_plot";
inline constexpr char kPlotPluginFile[] = "prismara-plot.so";

// Draws the lab report of the session and its current plot as a PDF `file`, as the window's
// File > Save Lab Report does. False with `error` set when it could not be saved, or when the
// session has no current plot.
using RenderReportFunction = bool (*)(const MeasurementSession& session,
                                      const ReportRequest& request, const std::string& file,
                                      std::string& error);
inline constexpr char kRenderReportSymbol[] = "prismara_render_report";

// The plugin's functions, looked up beside the tool (a build folder) and then in the
// installed plugin folder; null when neither holds it.
RenderPlotFunction LoadPlotRenderer();
RenderReportFunction LoadReportRenderer();

} // namespace prismara::cli
