// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dispersion_fit.h"
#include "peak_finder.h"
#include "spectral_lines.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace prismara {

// Wavelength (nm) at a fractional point index, as the side is calibrated so far.
using WavelengthGuess = std::function<double(double index)>;

// The side's two-point calibration extended to fractional indices: the straight line
// blue + (red - blue) * i / count of CalibratedWavelength.
WavelengthGuess StraightLineGuess(double blueWavelength, double redWavelength, int64_t count);

// What is looked for in the spectrum: one reference line, or the mean of a blend.
struct CalibrationLine {
    std::string label;      // e.g. "Hg 546.074", "Hg 576.960 + Hg 579.066 (mean)"
    double wavelength = 0;  // nm
    double uncertainty = 0; // nm; a blend's mean also carries half its spread
    double strength = 1.0;  // a blend's is its strongest part's
    bool patternOnly = false;
};

// The lines grouped: a single line, or all parts of one blend, each in wavelength order.
std::vector<std::vector<const SpectralLine*>> LineGroups(std::span<const SpectralLine> lines);

// A group as one line: the single line, or the blend at its mean (or where it is seen as one).
CalibrationLine LineOfGroup(std::span<const SpectralLine* const> group);

// Distinct peaks for the parts of a blend, one each in the same order, every spacing within
// half of the true one and each within `reach` of its part under `guess`; of several such
// choices the one nearest to the parts. Nothing when the spectrum does not tell them apart.
std::optional<std::vector<std::size_t>> SeparatePeaks(std::span<const SpectralLine* const> parts,
                                                      std::span<const Peak> peaks,
                                                      const WavelengthGuess& guess, double reach);

// The lines as a spectrum first shows them: each single line, and each blend as one line at
// its mean; in increasing wavelength.
std::vector<CalibrationLine> BlendedLines(std::span<const SpectralLine> lines);

// The top a click near `index` gives a line: the nearest top of the series (of its negative
// for absorption lines) that stands out of the noise (NearestTop, 4 x the noise or 0.5 % of
// the range), whether the finder listed it or not; one of `found` lying on it keeps the
// finder's centre.
std::optional<Peak> NearestLineTop(std::span<const double> series, LineKind kind, double index,
                                   std::span<const Peak> found);

// The peaks where a lamp's lines may lie: those of the series for emission lines, of its
// negative for absorption lines (dark lines on a bright continuum).
std::vector<Peak> FindLinePeaks(std::span<const double> series, LineKind kind,
                                const PeakSearch& search = {});

} // namespace prismara
