// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli_options.h"

#include <string>

namespace prismara::cli {

// What is wrong with the command line, naming the option; ParseOptions hands it back as its
// error.
struct UsageError {
    std::string message;
};

// Each reads one option's value, or throws a UsageError naming the option. `option` is the
// option as typed.
int BandWidthOf(const std::string& value);                             // --width
int FitDegreeOf(const std::string& value);                             // --fit
std::string PlotFileOf(const std::string& value);                      // --plot
std::string ReportFileOf(const std::string& value);                    // --report
std::string TraceOf(const std::string& value);                         // --trace
std::string AbscissaOf(const std::string& value);                      // --abscissa
PointArg PointOf(const std::string& option, const std::string& value); // --SIDE-blue, -red
// --SIDE-nm: the side's two wavelengths.
void ReadWavelengths(const std::string& option, const std::string& value, SideOptions& side);
// --SIDE-lines (or, with `dips`, --SIDE-dips) of the side whose file option is `sideOption`.
void ReadLines(const std::string& sideOption, const std::string& option, const std::string& value,
               bool dips, SideOptions& side);

// The line sets' keys, for messages and the usage text: "mercury, fluorescent, ...".
std::string LineSetKeys();

} // namespace prismara::cli
