// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "extraction.h"
#include "plot_rules.h"
#include "spectrum.h"

#include <optional>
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

// A band shows colour when light where red outweighs blue, and where blue outweighs red, make
// up at least this share of its red and blue light; a grey or dark band (a cut-off file's grey
// rows, a photograph of noise) shows none, and where its colours lie says nothing.
inline constexpr double kColourShare = 0.1;
// The two centroids must lie at least this share of the run apart: noise moves them a little.
inline constexpr double kCentroidSeparation = 0.1;

// Along the run, the centroid of the light where red outweighs blue lies nearer the blue end
// (point 0) than that of the light where blue outweighs red, by kCentroidSeparation of the
// run or more: the spectrum runs red to blue. Only a band that shows colour (kColourShare)
// counts. Negative values (background subtracted) weigh nothing; without either light there is
// no centroid and the answer is false.
bool EndsReversed(const TSpectrum& spectrum);
// The two blue-to-red vectors point apart: their dot product is below 0.
bool BandsRunApart(const TSpectrum& sample, const TSpectrum& reference);
// The two runs (points of the two-point calibration) differ by more than kRunLengthMismatch
// of the longer one.
bool RunLengthsDiffer(const TSpectrum& sample, const TSpectrum& reference);
// The band's mean per-pixel total is at most kOffBandRatio times its strips'; false when the
// strips or the band lie wholly outside the photograph.
bool EndOffBand(const BandAndStripLight& light);

// "Sample: the photograph's file ends early: ..." for a side whose file was cut off part-way:
// how many rows got nothing from it, and whether the band crosses them. Empty otherwise.
struct CutOff {
    bool cutOff = false;
    std::optional<int> firstMissingRow;
    bool belowBand = false; // only rows below the band were passed over, unread
};
std::string CutOffCaution(const char* side, const TSpectrum& band, int pictureHeight,
                          const CutOff& cut);

// The cautions of a plot by `plan` from the session's latest extraction: the photographs the
// plan needs and lacks; then, when `plotted` (Make Plot got to the channels) and for each side
// the plan uses, a file cut off part-way, then an end off the band (from the extraction's own
// light, or the session's pixels) or else reversed ends; then, for a ratio, bands running
// apart and runs of different lengths.
std::vector<std::string> CautionsFor(const MeasurementSession& session, const TracePlan& plan,
                                     bool plotted);

} // namespace prismara
