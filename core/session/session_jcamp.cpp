// SPDX-License-Identifier: GPL-3.0-or-later
#include "session_jcamp.h"

#include "number_format.h"
#include "session_summary.h"
#include "transmittance.h"

#include <algorithm>
#include <array>

namespace prismara {

namespace {

// Only '/' separates folders. A path without one is returned whole, and a path that ends in one
// gives an empty name.
std::string FileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Falls back to the side's name when the session holds no photograph identity for it, so titles
// and labels always have something to show.
std::string PhotographName(const MeasurementSession& session, Side side) {
    const auto& identity = session.photograph(side);
    return identity ? FileNameOf(identity->path) : std::string(SideName(side));
}

// The fit's polynomial, enough to recompute every X from the point index.
std::string FitText(const DispersionFit& fit) {
    std::string text = "wavelength = c0 + c1 t";
    // The constant and linear terms are already in the text, so the loop adds from the square up:
    // degree 3 appends " + c2 t^2 + c3 t^3", and degree 1 appends nothing.
    for (int power = 2; power <= fit.degree; ++power)
        text += " + c" + FormatInteger(power) + " t^" + FormatInteger(power);
    // The formula takes i from 0 and maps the points onto -1 to 1: with N = 101, point 0 has t =
    // -1, point 50 has t = 0 and point 100 has t = 1. The coefficients hold for this scaled t, not
    // for the bare index, so the text must state both.
    text += " nm, t = (2 i - N + 1) / (N - 1) for point i of N = " + FormatInteger(fit.pointCount) +
            "; c =";
    for (double c : fit.coefficients)
        text += " " + FormatGeneral15(c, '.');
    return text;
}

// Adds one side's labels under its own prefix, so a ratio block can carry both sides without their
// labels clashing. The fit is written only for a fitted side, and that test comes before the
// calibration is dereferenced.
void AddSideLabels(const MeasurementSession& session, Side side, JcampSpectrum& spectrum) {
    const std::string name = side == Side::Sample ? "SAMPLE" : "REFERENCE";
    spectrum.prismara.emplace_back(name + " PHOTOGRAPH", PhotographName(session, side));
    spectrum.prismara.emplace_back(name + " CALIBRATION", SideCalibrationSummary(session, side));
    if (session.isFitted(side))
        spectrum.prismara.emplace_back(name + " FIT", FitText(session.calibration(side)->fit));
}

std::string TraceName(Trace trace) {
    switch (trace) {
    case Trace::SampleIntensity:
        return "Sample intensity (total)";
    case Trace::ReferenceIntensity:
        return "Reference intensity (total)";
    case Trace::BothIntensities:
        return "Intensities (total)";
    case Trace::Transmittance:
        return "Transmittance";
    case Trace::Absorbance:
        break;
    }
    // Absorbance leaves the switch to end here, so the function returns a name on every path.
    return "Absorbance";
}

// The labels every block carries: what was plotted and how the numbers were made.
void AddMeasurementLabels(const MeasurementSession& session, Trace trace, const TracePlan& plan,
                          JcampSpectrum& spectrum) {
    // The trace is passed apart from the plan because a plot of both intensities is written as two
    // blocks: each names its own side's trace here, while plan.trace is still BothIntensities.
    spectrum.prismara.emplace_back("TRACE", TraceName(trace));
    // The abscissa label tells how the plot was drawn, not what X holds: the blocks take X from
    // the wavelength arrays in either case.
    spectrum.prismara.emplace_back("ABSCISSA", plan.byPixel()
                                                   ? "pixel (X is still each point's wavelength "
                                                     "in nm)"
                                                   : "wavelength");
    spectrum.prismara.emplace_back("OPTIONS",
                                   ExtractionOptionsSummary(session.extractionOptions()));
    spectrum.prismara.emplace_back("TRUST CHECKS", session.trustChecks() ? "on" : "off");
    spectrum.prismara.emplace_back("BAND WIDTH", FormatInteger(session.bandWidth()) + " pixels");
}

// The runs of left-out points of one reason, e.g. "650.21 to 652.02 nm (3 points); 700.00 nm".
std::string RunsText(std::span<const double> x, const std::vector<std::size_t>& points) {
    // Expects indices in ascending order, as LeaveOutUnmeasured collects them. Indices 3, 4, 5, 9
    // make two runs: the first pass moves end to 3 and writes x[3] to x[5] with "(3 points)", the
    // second writes x[9] alone. Neighbours are judged by index, not by how close their wavelengths
    // lie.
    std::string text;
    for (std::size_t r = 0; r < points.size();) {
        std::size_t end = r + 1;
        while (end < points.size() && points[end] == points[end - 1] + 1)
            ++end;
        text += text.empty() ? "" : "; ";
        text += FormatFixed(x[points[r]], 2);
        if (end - r > 1)
            text += " to " + FormatFixed(x[points[end - 1]], 2) + " nm (" +
                    FormatInteger(static_cast<int64_t>(end - r)) + " points)";
        else
            text += " nm";
        r = end;
    }
    return text;
}

// Both ends of a range count as inside. Over-exposed and too-dark ranges are passed over, so their
// points stay in the file.
bool InsideBeyondRange(double x, std::span<const ShadedRange> ranges) {
    return std::any_of(ranges.begin(), ranges.end(), [x](const ShadedRange& r) {
        return r.kind == ShadedRange::Kind::BeyondRange && x >= r.from && x <= r.to;
    });
}

// A block of `trace`, one of the plan's: both intensities are written a side's block each.
JcampSpectrum SpectrumOf(const MeasurementSession& session, Trace trace, const TracePlan& plan,
                         std::span<const double> x, std::span<const double> y) {
    JcampSpectrum spectrum;
    AddMeasurementLabels(session, trace, plan, spectrum);
    // Only the ranges beyond what the photographs can measure leave points out, and only a
    // ratio has them, in nm as X is; only while the plot would shade them.
    const std::vector<ShadedRange> ranges = session.trustChecks() && plan.ratio
                                                ? session.shadedRangesFor(plan)
                                                : std::vector<ShadedRange>{};
    // The flag lets the no-absorbance marker be looked for in absorbance values only; in any other
    // trace an equal number is ordinary data.
    LeaveOutUnmeasured(x, y, trace == Trace::Absorbance, ranges, spectrum);
    return spectrum;
}

JcampSpectrum IntensitySpectrum(const MeasurementSession& session, Side side,
                                const TracePlan& plan) {
    // Chosen from the side and not from the plan, so that each block of a two-sided plot gets its
    // own title and TRACE label.
    const Trace trace = side == Side::Sample ? Trace::SampleIntensity : Trace::ReferenceIntensity;
    const TSpectrum& s = session.spectrum(side);
    // The same count bounds both views, which keeps each wavelength paired with its total. The
    // views borrow the session's arrays, and SpectrumOf copies the kept points out of them.
    const auto n = static_cast<std::size_t>(ValidCount(s));
    JcampSpectrum spectrum = SpectrumOf(session, trace, plan, std::span(s.Wavelength.data(), n),
                                        std::span(s.Total.data(), n));
    spectrum.title = TraceName(trace) + ", " + PhotographName(session, side);
    spectrum.yUnits = "ARBITRARY UNITS";
    AddSideLabels(session, side, spectrum);
    return spectrum;
}

JcampSpectrum RatioSpectrum(const MeasurementSession& session, const TracePlan& plan) {
    const Trace trace = plan.trace;
    const RatioResults& ratio = session.ratio();
    const auto n = static_cast<std::size_t>(ValidCount(ratio));
    // Bound by reference to the session's own array, so choosing between the two ratios copies
    // nothing.
    const std::vector<double>& values =
        trace == Trace::Absorbance ? ratio.Absorbance : ratio.Transmittance;
    JcampSpectrum spectrum =
        SpectrumOf(session, trace, plan, std::span(ratio.RatioWavelength.data(), n),
                   std::span(values.data(), n));
    spectrum.title = TraceName(trace) + ", " + PhotographName(session, Side::Sample) + " against " +
                     PhotographName(session, Side::Reference);
    spectrum.yUnits = trace == Trace::Absorbance ? "ABSORBANCE" : "TRANSMITTANCE";
    // A ratio is made from both photographs, so its one block carries the photograph, calibration
    // and any fit of each side.
    for (Side side : kBothSides)
        AddSideLabels(session, side, spectrum);
    return spectrum;
}

// Why `spectrum` (of `trace`) cannot be written; "" when it can.
std::string NothingToWrite(Trace trace, const JcampSpectrum& spectrum) {
    // One point is enough to write a block. The order of the tests matters: with no points left,
    // comments mean that there were points but all were left out, while no comments mean that
    // there was no data at all, which the switch explains by trace.
    if (!spectrum.x.empty())
        return "";
    if (!spectrum.comments.empty())
        return "Every point of the trace is left out as not measured: there is nothing to write.";
    switch (trace) {
    case Trace::SampleIntensity:
        return "There is no sample intensity to write: it needs the sample photograph.";
    case Trace::ReferenceIntensity:
        return "There is no reference intensity to write: it needs the reference photograph.";
    case Trace::BothIntensities:
        return "There are no intensities to write: they need both photographs.";
    case Trace::Transmittance:
        return "There is no transmittance to write: it needs both photographs.";
    case Trace::Absorbance:
        break;
    }
    return "There is no absorbance to write: it needs both photographs.";
}

} // namespace

// Sorts the points into kept, without absorbance and beyond range, and appends the kept ones to
// the spectrum in their order. When x and y differ in length, the surplus of the longer is
// ignored.
void LeaveOutUnmeasured(std::span<const double> x, std::span<const double> y, bool absorbance,
                        std::span<const ShadedRange> ranges, JcampSpectrum& spectrum) {
    std::vector<std::size_t> noAbsorbance, beyond;
    const std::size_t n = std::min(x.size(), y.size());
    for (std::size_t i = 0; i < n; ++i) {
        // The marker is tested first, so a point that also lies in a beyond-range interval is
        // listed once, under no absorbance, and the total below counts it once.
        if (absorbance && y[i] == kNoAbsorbanceMarker)
            noAbsorbance.push_back(i);
        else if (InsideBeyondRange(x[i], ranges))
            beyond.push_back(i);
        else {
            spectrum.x.push_back(x[i]);
            spectrum.y.push_back(y[i]);
        }
    }
    // No comment is added when nothing was left out; NothingToWrite relies on this to tell an
    // empty trace from one whose points were all dropped.
    if (noAbsorbance.empty() && beyond.empty())
        return;
    // The total comes first, then a line for each reason that applies: 3 points without absorbance
    // and 2 beyond range give "5 points are left out" and two lines of runs.
    spectrum.comments.push_back(
        FormatInteger(static_cast<int64_t>(noAbsorbance.size() + beyond.size())) +
        " points are left out (JCAMP-DX has no token for a missing value):");
    if (!noAbsorbance.empty())
        spectrum.comments.push_back("no absorbance (transmittance 0 or less) at " +
                                    RunsText(x, noAbsorbance));
    if (!beyond.empty())
        spectrum.comments.push_back("beyond what the photographs can measure at " +
                                    RunsText(x, beyond));
}

// Returns either the text with an empty problem or an empty text with the problem, so a caller can
// tell success by the second value.
JcampExport SessionJcampText(const MeasurementSession& session, const TracePlan& plan,
                             const JcampOrigin& origin) {
    const Trace trace = plan.trace;
    if (trace == Trace::BothIntensities) {
        const std::array<JcampSpectrum, 2> blocks = {
            IntensitySpectrum(session, Side::Sample, plan),
            IntensitySpectrum(session, Side::Reference, plan)};
        // One empty side refuses the whole file. The plan's trace is passed, not the block's, so a
        // side without data is reported as both photographs being needed.
        for (const JcampSpectrum& block : blocks)
            if (std::string problem = NothingToWrite(trace, block); !problem.empty())
                return {"", problem};
        const std::string title = TraceName(trace) + ", " + PhotographName(session, Side::Sample) +
                                  " and " + PhotographName(session, Side::Reference);
        return {JcampLinkText(title, blocks, origin), ""};
    }
    // A plan that is not a ratio has exactly one side here, since both intensities returned above;
    // asking for the sample is enough to settle which.
    const JcampSpectrum spectrum =
        plan.ratio ? RatioSpectrum(session, plan)
                   : IntensitySpectrum(
                         session, plan.uses(Side::Sample) ? Side::Sample : Side::Reference, plan);
    if (std::string problem = NothingToWrite(trace, spectrum); !problem.empty())
        return {"", problem};
    return {JcampText(spectrum, origin), ""};
}

} // namespace prismara
