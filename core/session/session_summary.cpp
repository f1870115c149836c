// SPDX-License-Identifier: GPL-3.0-or-later
#include "session_summary.h"

#include "number_format.h"

namespace prismara {

namespace {

// Puts a measurement's settings into short one-line texts. The side's text branches on whether a
// fit holds: with one it gives degree, line count and RMS, otherwise the typed wavelengths at the
// band's ends.
std::string Point(int32_t x, int32_t y) {
    return "(" + FormatInteger(x) + "," + FormatInteger(y) + ")";
}

} // namespace

std::string ExtractionOptionsSummary(const ExtractionOptions& options) {
    // The case with both options has to be tested first, or the next test would catch it and lose
    // the background part.
    if (options.linearise && options.subtractBackground)
        return "sRGB-linearised, background subtracted";
    if (options.linearise)
        return "sRGB-linearised";
    return options.subtractBackground ? "background subtracted" : "none";
}

std::string SideCalibrationSummary(const MeasurementSession& session, Side side) {
    const TSpectrum& s = session.spectrum(side);
    const std::string ends = Point(s.BlueX, s.BlueY) + " and " + Point(s.RedX, s.RedY);
    if (session.isFitted(side)) {
        // isFitted() is what makes this dereference valid, so it must stay inside the branch.
        const SideCalibration& c = *session.calibration(side);
        const std::string u = WavelengthUncertaintyText(c.fit);
        return "fit of degree " + FormatInteger(c.fit.degree) + " through " +
               FormatInteger(static_cast<int64_t>(c.lines.size())) + " lines, RMS " +
               (c.rms ? FormatFixed(*c.rms, 3) + " nm" : std::string("none")) +
               (u.empty() ? "" : "; " + u) + "; ends " + ends;
    }
    const auto [blueNm, redNm] = session.typedWavelengths(side);
    // The '.' is passed explicitly as the decimal mark, giving "400.0".
    return "ends " + Point(s.BlueX, s.BlueY) + " at " + FormatWavelength(blueNm, '.') + " nm and " +
           Point(s.RedX, s.RedY) + " at " + FormatWavelength(redNm, '.') + " nm";
}

} // namespace prismara
