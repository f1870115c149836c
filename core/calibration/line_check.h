// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "line_snapping.h"
#include "peak_finder.h"
#include "spectral_lines.h"

#include <optional>
#include <span>
#include <string>

namespace prismara {

// A single known line (a laser pointer's) checks a calibration made otherwise: where the band's
// strongest line lies under it, against the line's wavelength.
inline constexpr char kCheckOnlyMessage[] =
    "One line checks a calibration but cannot make one: calibrate the side from a lamp's lines "
    "or the wavelengths of its ends first, then see here where this line falls.";

struct LineCheck {
    Peak peak;               // the band's strongest line
    double at = 0;           // nm, where the calibration puts it
    std::optional<double> u; // nm, the calibration's u there, when known
};

// The band's strongest peak (of its negative for a dark line) under `wavelengths`; nothing
// when the band shows no peak.
std::optional<LineCheck> CheckLine(std::span<const double> series, LineKind kind,
                                   const WavelengthGuess& wavelengths);

// E.g. "Laser 532.000 nm lies at 531.62 nm on this calibration: 0.38 nm below it
// (u(λ) there 0.21 nm)."
std::string LineCheckText(const SpectralLine& line, const LineCheck& check);

} // namespace prismara
