// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli_run.h"

namespace prismara::cli {

// Runs Make Plot in the program's own window, offscreen, and saves the plot (PNG, PDF or SVG
// by the file's extension). Fits cli::PlotRenderer.
bool RenderPlotOffscreen(const Options& options, const EditionSettings& edition,
                         const DecodedPicture* samplePicture,
                         const DecodedPicture* referencePicture, TSpectrum& Sample,
                         TSpectrum& Reference, RatioResults& ratio, std::ostream& err);

} // namespace prismara::cli
