// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "measurable_range.h"
#include "peak_finder.h"
#include "sides.h"
#include "spectrum.h"
#include "transmittance.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace prismara {

// One peak of a plotted trace, in the plot's units.
struct SpectrumPeak {
    double position = 0; // nm, or point index for intensity against pixel
    // The trace's value at the position (a transmittance minimum's value); for a band whose top
    // lies beyond what the photographs can measure, the bound its top is known to pass: the
    // absorbance is at least this, the transmittance at most.
    double height = 0;
    std::optional<double> fwhm; // full width at half maximum, in the position's units
    double prominence = 0;      // the finder's, which orders the peaks
    // Set for a band whose top lies beyond what the photographs can measure: the wavelengths of
    // that run's first and last points. The position is then the run's middle and the height a
    // bound; such a band has no FWHM.
    std::optional<std::pair<double, double>> beyond;
};

// How the half level of a peak is found.
enum class HalfLevel {
    AboveZero,          // absorbance: half the height
    AboveFlankingMinima // intensity: halfway to the top from the higher of the two flanking
                        // minima, the lowest points between the peak and its neighbouring
                        // peaks (or the band's ends)
};

// The maxima of `y` against `x` (equal lengths; x rising or falling), strongest (most
// prominent) first, found and placed by the shared peak finder (its parabola rule, its
// thresholds); each height is the value of the finder's parabola at its vertex (the place
// found), not the highest single point, which noise lifts. The FWHM is the distance between the two
// places where the trace falls below the half level, each found by linear interpolation between the
// points around it; none when the trace does not fall below it on one side before the band ends.
std::vector<SpectrumPeak> MaximaOf(std::span<const double> x, std::span<const double> y,
                                   HalfLevel rule);

// The minima of the transmittance, found as the maxima of the absorbance (the ratio's own
// -log10 T): each keeps the absorbance peak's position and FWHM, and its height is the
// transmittance there, interpolated between the two points around it.
std::vector<SpectrumPeak> TransmittanceMinimaOf(std::span<const double> x,
                                                std::span<const double> transmittance,
                                                std::span<const double> absorbance);

// Which of the ratio's first RatioCount points can hold a peak: those whose reference total
// (as the ratio took it) is at least kTooDarkFraction of the reference's largest, and whose
// absorbance exists, or which lie beyond what the photographs can measure (`range`, when
// given), where the bound stands for the absorbance. Where the reference is darker, the ratio
// of two small numbers is mostly noise, and its spikes would rank above a real band.
std::vector<bool> RatioPointsToSearch(const TSpectrum& Reference, const RatioResults& ratio,
                                      const MeasurableRange* range = nullptr);

// The peaks of what Make Plot draws for `trace` from these spectra and this ratio: the
// maxima of a side's total intensity (against its pixels or wavelengths), the maxima of the
// absorbance, the minima of the transmittance. BothIntensities has no single series: none.
// The ratio's peaks are sought in each run of RatioPointsToSearch on its own, so a peak's
// width is measured within its run, and are then ordered by prominence together. With
// `range`, a point beyond what the photographs can measure counts at its lower bound, and
// every peak whose top lies in one run of such points is listed once, as that run's band
// (SpectrumPeak::beyond): noise in a run where the sample's light is gone is no peak.
std::vector<SpectrumPeak> PeaksOfTrace(const TSpectrum& Sample, const TSpectrum& Reference,
                                       const RatioResults& ratio, Trace trace, Abscissa abscissa,
                                       const MeasurableRange* range = nullptr);

// The peaks as a table that a spreadsheet pastes: a header line ("pixel" or "wavelength",
// "height", "FWHM", "from", "to", "lower_bound"), then one line per peak in the given order;
// tab-separated, numbers with up to 15 significant digits and ".", an empty cell where a peak
// has no FWHM, LF line ends. A band beyond what the photographs can measure gives its run's
// wavelengths in "from" and "to" and 1 in "lower_bound" (its height is a bound: an
// absorbance's lower bound, a transmittance's upper one); a measured peak leaves "from" and
// "to" empty and has 0 there.
// prismara-cli --peaks writes it and the window's peak table copies it, so the two agree.
std::string PeakTableText(const std::vector<SpectrumPeak>& peaks, bool pixels);

} // namespace prismara
