// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "edition.h"

namespace prismara::app {

// Starts the program of the given edition and runs it until the main window closes.
int RunProgram(int argc, char** argv, const EditionSettings& edition);

} // namespace prismara::app
