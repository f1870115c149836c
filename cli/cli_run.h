// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli_options.h"

#include <functional>
#include <iosfwd>

namespace prismara {
struct TSpectrum;
struct RatioResults;
class DecodedPicture;
} // namespace prismara

namespace prismara::cli {

enum ExitStatus { kExitOk = 0, kExitFailure = 1, kExitUsage = 2 };

// Makes the plot as the window does: given the decoded photographs (null for a side not
// given), it runs Make Plot with the options' selections, shows the window's messages on `err`,
// saves the plot to options.plotFile and leaves the computed records in the last three
// arguments. False when the plot could not be saved. Empty when no renderer is built in.
using PlotRenderer = std::function<bool(
    const Options&, const EditionSettings&, const DecodedPicture* samplePicture,
    const DecodedPicture* referencePicture, TSpectrum& Sample, TSpectrum& Reference,
    RatioResults& ratio, std::ostream& err)>;

// Loads, extracts, computes the ratio and writes the export as the window would.
int Run(const Options& options, std::ostream& out, std::ostream& err,
        const PlotRenderer& renderPlot = {});

// The whole tool: parses the arguments and runs.
int Main(int argc, char** argv, std::ostream& out, std::ostream& err,
         const PlotRenderer& renderPlot = {});

} // namespace prismara::cli
