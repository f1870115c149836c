// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "plot_description.h"

#include <string>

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

// The plugin's function, looked up beside the tool (a build folder) and then in the installed
// plugin folder; null when neither holds it.
RenderPlotFunction LoadPlotRenderer();

} // namespace prismara::cli
