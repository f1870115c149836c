// SPDX-License-Identifier: GPL-3.0-or-later
#include "line_check.h"

#include "number_format.h"

#include <cmath>

namespace prismara {

// Takes the front of the strongest-first peak list and turns its fractional index into nm through
// `wavelengths`. `u` stays empty here, so LineCheckText drops its clause unless the caller fills
// it in.
std::optional<LineCheck> CheckLine(std::span<const double> series, LineKind kind,
                                   const WavelengthGuess& wavelengths) {
    const std::vector<Peak> peaks = FindLinePeaks(series, kind, LampLineSearch());
    if (peaks.empty())
        return std::nullopt;
    LineCheck check;
    check.peak = peaks.front();
    check.at = wavelengths(check.peak.position);
    return check;
}

std::string LineCheckText(const SpectralLine& line, const LineCheck& check) {
    const double off = check.at - line.wavelength;
    std::string text = std::string(line.name) + " " + FormatFixed(line.wavelength, 3) +
                       " nm lies at " + FormatFixed(check.at, 2) + " nm on this calibration: ";
    // An offset under 0.005 nm would print as 0.00 with a meaningless direction: for a 532.000 nm
    // line, 532.004 reads "on it", while 532.300 reads "0.30 nm above it".
    text += std::fabs(off) < 0.005
                ? std::string("on it")
                : FormatFixed(std::fabs(off), 2) + (off < 0 ? " nm below it" : " nm above it");
    if (check.u)
        text += " (u(λ) there " + FormatFixed(*check.u, 2) + " nm)";
    return text + ".";
}

} // namespace prismara
