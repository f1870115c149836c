// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "extraction.h"
#include "plot_rules.h"
#include "spectrum.h"

#include <string>
#include <vector>

namespace prismara {

class MeasurementSession;

// Cautions: the usual ways a student's plot goes wrong without any step failing (a photograph
// missing, ends clicked the wrong way round or off the band, two bands that do not match).
// Make Plot adds them to the plot's notes whatever the trust checks, as they explain an empty
// or a nonsense plot.

// Two runs differ in length when the shorter is more than this fraction shorter than the longer.
inline constexpr double kRunLengthMismatch = 0.10;
// A band no brighter than this many times the strips beside it is probably not the band.
inline constexpr double kOffBandRatio = 1.2;

// Along the run, the red channel's centroid lies nearer the blue end (point 0) than the blue
// channel's: the spectrum runs red to blue. Negative values (background subtracted) weigh
// nothing; a channel without light has no centroid and gives false.
bool EndsReversed(const TSpectrum& spectrum);
// The two blue-to-red vectors point apart: their dot product is below 0.
bool BandsRunApart(const TSpectrum& sample, const TSpectrum& reference);
// The two runs (points of the two-point calibration) differ by more than kRunLengthMismatch
// of the longer one.
bool RunLengthsDiffer(const TSpectrum& sample, const TSpectrum& reference);
// The band's mean per-pixel total is at most kOffBandRatio times its strips'; false when the
// strips or the band lie wholly outside the photograph.
bool EndOffBand(const BandAndStripLight& light);

// The cautions of a plot of `trace` from the session's latest extraction: the photographs the
// trace needs and lacks; then, when `plotted` (Make Plot got to the channels) and for each side
// the trace uses, an end off the band (only while the session still has the side's pixels) or
// else reversed ends; then, for transmittance and absorbance, bands running apart and runs of
// different lengths.
std::vector<std::string> CautionsFor(const MeasurementSession& session, Trace trace, bool plotted);

} // namespace prismara
