// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "band_colours.h"
#include "dispersion_fit.h"
#include "peak_finder.h"
#include "spectral_lines.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace prismara {

// Finds which peaks of a side's band are which lines of a set, with nothing known beyond the
// band itself: every grating dispersion that puts the band's ends within 300 to 999.9 nm is
// tried, and only a clear winner is accepted.
//
// How: the strongest peaks are paired with pairs of the set's strong lines (and triples with
// triples); each pairing gives a first curve from point to wavelength, which is refined (lines
// matched to the nearest peak as prominent as expected of them, a fit through them, matched
// again more tightly). A candidate scores the strengths of the lines that land on a peak, each
// counting less the further from its place the candidate's fit puts it and the fainter its
// peak; it loses half the strength of each strong line it puts inside the band with no peak
// there (or far off its peak), and the relative prominence of each of the band's five most
// prominent peaks it leaves without a line. Candidates whose curve does not behave as a
// grating's between their outermost lines do not compete, and one of two lines (which a
// straight line always fits) can be a rival but never the winner.
//
// The rule for a clear winner: it explains at least degree + 2 fitted lines (so the fit has
// a check), and every candidate that assigns a line or a peak differently scores at most
// kClearScoreRatio of the winner's score and at least kClearScoreGap below it. A candidate
// that merely leaves out some of the winner's lines agrees with it and is no rival; nor is one
// whose wavelengths lie within kLargestLandingReach of the winner's all along the band (the
// same reading with a line on a neighbouring, worse-placed peak).
//
// Once a reading wins, every line of the set it left out is looked for where its fit puts
// it, with a lower bar than the blind search's (WeakLineSearch), and the fit is made again
// until no more are found. Sharp lines (an uncertainty of at most kSharpLineUncertainty:
// atomic lines, Fraunhofer dips, Eu 611.6 nm, each on a peak of its own) are fitted, each
// weighted by its own and its peak's error; broader phosphor features, and lines whose top a
// neighbouring peak pulls, only help recognise the pattern, and are fitted (at their stated
// spread's or the pull's weight) only when the sharp lines alone leave the fit without its
// check.
//
// Only line-like peaks take part (as narrow as the band's sharpest strong peak allows); a band
// whose strongest peaks are humps has no lamp lines. With the band's colours, a reading the
// camera's colours contradict loses (colour_witness.h), and a fit of degree 1 through three
// lines needs the colours to confirm them. A typed hint keeps only readings whose ends lie near
// the typed ends.
inline constexpr char kNoLampLinesMessage[] =
    "No lamp lines in this band: its peaks are humps as broad as those of a bulb, daylight, a dye "
    "or an LED (LEDs have no lines to calibrate with).  Photograph a fluorescent or other "
    "gas-discharge lamp.";
inline constexpr char kNoReadingMatchesHintMessage[] =
    "No reading of the band matches the typed ends";
inline constexpr double kSharpLineUncertainty = 0.5; // nm
inline constexpr double kClearScoreRatio = 0.8;
inline constexpr double kClearScoreGap = 0.5;

// The fitted lines must lie within this of the fit, and their RMS within kLargestLineRms;
// otherwise the degree is too low for them. A feature's residual (an uncertainty u above
// kSharpLineUncertainty) counts at kSharpLineUncertainty / u of itself.
inline constexpr double kLargestLineResidual = 3.0; // nm
inline constexpr double kLargestLineRms = 1.5;      // nm

// A line lands on a peak when the fit puts the peak within max(1.5 nm, 2.5 points) of it,
// at most 5 nm, widened by the line's own uncertainty.
inline constexpr double kLandingReach = 1.5;        // nm
inline constexpr double kLandingReachPoints = 2.5;  // points
inline constexpr double kLargestLandingReach = 5.0; // nm

struct TypedEnds {
    double blue = 0; // nm
    double red = 0;
};

struct IdentifiedLine {
    std::string label;       // e.g. "Hg 435.833"
    double wavelength = 0;   // nm, reference
    double uncertainty = 0;  // nm
    double strength = 0;     // as the set gives it
    bool fitted = true;      // false for a line used only for the pattern
    Peak peak;               // where it was found
    double residual = 0;     // nm, reference - fitted (pattern lines too)
    double placeError = 0;   // nm, of the peak's place (LinePosition::placeError)
    double weight = 0;       // in the fit, beside the surest fitted line's 1; 0 when not fitted
    bool weak = false;       // found where the first fit put it, below the blind search's bar
    bool crowded = false;    // another peak close enough to pull its top (kCrowdedReach)
};

struct LineIdentification {
    std::vector<Peak> peaks;              // all peaks found, strongest first
    std::vector<IdentifiedLine> lines;    // the winner's, in increasing wavelength
    DispersionFitResult fit;              // through the fitted lines; refused when !ok()
    double score = 0;                     // the winner's
    std::optional<double> runnerUpScore;  // the best candidate that disagrees with it
    std::vector<IdentifiedLine> runnerUpLines; // and how it reads the band
    std::string refusal;                  // why nothing was accepted, with what would help
    bool ok() const { return refusal.empty() && fit.fit.has_value(); }
    // The fitted lines only, for FitDispersion and the calibration file.
    std::vector<LinePosition> positions() const;
};

// The degree the lines choose (ChooseDegree in degree_choice.h).
inline constexpr int kAutoDegree = 0;

struct IdentificationRequest {
    std::span<const double> series; // the band's totals, point by point
    LineKind kind = LineKind::Emission;
    std::span<const SpectralLine> lines;
    int degree = 2; // 1 to 3, or kAutoDegree
    std::optional<TypedEnds> hint; // narrows the search; never forces a match
    // The same points' colour channels, when known: the camera's witness of which line is
    // which (colour_witness.h). Ignored unless it covers every point of `series`.
    const BandColours* colours = nullptr;
};

LineIdentification IdentifyLines(const IdentificationRequest& request);

// Why a fit cannot be a grating's calibration of its run, or "" when it can: it rises over
// the whole run, its ends lie within 300 to 999.9 nm, and its dispersion (nm per point)
// changes by no more than a factor of 2 from end to end.
inline constexpr double kLowestFittedWavelength = 300.0; // nm
inline constexpr double kLargestDispersionChange = 2.0;
std::string GratingFitProblem(const DispersionFit& fit);

} // namespace prismara
