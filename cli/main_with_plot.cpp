// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli_run.h"
#include "plot_renderer.h"

#include <iostream>

// Runs the shared entry point with the offscreen plot renderer linked in directly, and returns its
// result as the exit status.
int main(int argc, char** argv) {
    // The renderer goes in as a plain function pointer, so its signature must keep matching the
    // parameter of Main.
    return prismara::cli::Main(argc, argv, std::cout, std::cerr,
                               &prismara::cli::RenderPlotOffscreen);
}
