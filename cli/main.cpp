// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli_run.h"

#include <iostream>

// Hands the command line and both standard streams to the shared entry point and returns its
// result as the exit status.
int main(int argc, char** argv) {
    // Keeps the C++ streams in step with C stdio, so mixed output stays in order; it has to
    // precede any output.
    std::ios::sync_with_stdio(true);
    return prismara::cli::Main(argc, argv, std::cout, std::cerr);
}
