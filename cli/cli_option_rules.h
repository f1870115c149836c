// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli_options.h"

#include <string>

namespace prismara::cli {

// What is wrong with how the options read go together, naming the options; empty when they
// make a run. --help and --version make one whatever else is given.
std::string CombinationProblem(const Options& options);

} // namespace prismara::cli
