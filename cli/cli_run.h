// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli_options.h"

#include <iosfwd>

namespace prismara::cli {

enum ExitStatus { kExitOk = 0, kExitFailure = 1, kExitUsage = 2 };

// Loads, extracts, computes the ratio and writes the export as the window would; with --plot,
// also draws the plot the window's Make Plot would show.
int Run(const Options& options, std::ostream& out, std::ostream& err);

// The whole tool: parses the arguments and runs.
int Main(int argc, char** argv, std::ostream& out, std::ostream& err);

} // namespace prismara::cli
