// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "extraction.h"
#include "point_runs.h"
#include "spectrum.h"

#include <string>
#include <vector>

namespace prismara {

// The maximal runs of points with the flag set, bluest first.
std::vector<PointRun> FlaggedRuns(const std::vector<PointFlags>& flags, bool PointFlags::*flag);

// Sentences telling the user where a spectrum cannot be trusted: one for its over-exposed
// points and one for its too-dark points, each only when there are any. `side` opens the
// sentence ("Sample", "Reference"); wavelengths come from the record, written with
// `decimalSeparator`.
std::vector<std::string> ExposureNotes(const std::string& side, const TSpectrum& spectrum,
                                       const ExtractionDetails& details,
                                       char decimalSeparator = '.');

} // namespace prismara
