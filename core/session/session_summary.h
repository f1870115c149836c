// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "extraction.h"
#include "measurement_session.h"

#include <string>

namespace prismara {

// Short texts saying how a measurement's numbers were made, as a JCAMP-DX file and a lab
// report write them.

// "sRGB-linearised, background subtracted", "sRGB-linearised", "background subtracted" or
// "none".
std::string ExtractionOptionsSummary(const ExtractionOptions& options);

// "fit of degree 2 through 5 lines, RMS 0.210 nm; ends (80,190) and (820,172)" while a fit
// holds, else "ends (80,190) at 400.0 nm and (820,172) at 700.0 nm".
std::string SideCalibrationSummary(const MeasurementSession& session, Side side);

} // namespace prismara
