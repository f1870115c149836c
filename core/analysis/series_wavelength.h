// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "transmittance.h"

#include <optional>

namespace prismara {

// A default wavelength: the highest absorbance band the shared finder sees whole (with a
// width) and that can be read; else the highest readable peak; else the curve's highest
// point. Not simply the most prominent peak: at a band's dark end, beside points left out
// for a dark reference, noise makes tall narrow spikes that cannot be read. Rounded to
// 0.1 nm, as the field shows it, so the field and the readings agree.
std::optional<double> SeriesDefaultWavelength(const RatioResults& ratio, int meanPoints);

} // namespace prismara
