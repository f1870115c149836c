// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli_options.h"

#include <functional>
#include <iosfwd>

namespace prismara {
struct TSpectrum;
struct RatioResults;
} // namespace prismara

namespace prismara::cli {

enum ExitStatus { kExitOk = 0, kExitFailure = 1, kExitUsage = 2 };

// What a plot renderer gets once the numbers are computed; empty when none is built in.
using PlotRenderer = std::function<bool(const Options&, const EditionSettings&, const TSpectrum&,
                                        const TSpectrum&, const RatioResults&, bool sampleLoaded,
                                        bool referenceLoaded, std::ostream& err)>;

// Loads, extracts, computes the ratio and writes the export as the window would.
int Run(const Options& options, std::ostream& out, std::ostream& err,
        const PlotRenderer& renderPlot = {});

// The whole tool: parses the arguments and runs.
int Main(int argc, char** argv, std::ostream& out, std::ostream& err,
         const PlotRenderer& renderPlot = {});

} // namespace prismara::cli
