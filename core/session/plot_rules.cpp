// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot_rules.h"

#include "extraction.h"
#include "rounding.h"

#include <algorithm>
#include <cmath>

namespace prismara {

namespace {

// The plan's rules, asked here only.
bool TraceUsesSide(Trace trace, Side side) {
    // The switch has no default, so each trace must be given its sides by name. The ratio traces
    // need both photographs, just as a plot of both intensities does.
    switch (trace) {
    case Trace::SampleIntensity:
        return side == Side::Sample;
    case Trace::ReferenceIntensity:
        return side == Side::Reference;
    case Trace::BothIntensities:
    case Trace::Transmittance:
    case Trace::Absorbance:
        return true;
    }
    // Reached only when the value matches none of the cases; such a trace uses neither side.
    return false;
}

bool IsIntensityTrace(Trace trace) {
    return trace == Trace::SampleIntensity || trace == Trace::ReferenceIntensity ||
           trace == Trace::BothIntensities;
}

// The chosen abscissa counts for intensities only. Absorbance with Pixel chosen still comes back
// as Wavelength, while SampleIntensity with Pixel stays Pixel.
Abscissa AbscissaOf(Trace trace, Abscissa chosen) {
    return IsIntensityTrace(trace) ? chosen : Abscissa::Wavelength;
}

PlotRoles RolesFor(Trace trace) {
    PlotRoles roles;
    // Every channel starts hidden and with a null title, so a case below names only the channels
    // it shows; the others keep the title they had and stay out of the legend.
    const ChannelRole hidden{nullptr, false, false};
    roles.channels.fill(hidden);
    auto shown = [](const char* title) { return ChannelRole{title, true, true}; };
    switch (trace) {
    case Trace::SampleIntensity:
        roles.channels[0] = shown("Sample Red I");
        roles.channels[1] = shown("Sample Green I");
        roles.channels[2] = shown("Sample Blue I");
        roles.channels[3] = shown("Sample Intensity");
        break;
    case Trace::ReferenceIntensity:
        roles.channels[4] = shown("Reference Red I");
        roles.channels[5] = shown("Reference Green I");
        roles.channels[6] = shown("Reference Blue I");
        roles.channels[7] = shown("Reference Intensity");
        break;
    case Trace::BothIntensities:
        roles.channels[0] = shown("Sample Red I");
        roles.channels[1] = shown("Sample Green I");
        roles.channels[2] = shown("Sample Blue i");
        roles.channels[3] = shown("Sample Total Intensity");
        roles.channels[4] = shown("Reference Red I");
        roles.channels[5] = shown("Reference Green I");
        roles.channels[6] = shown("Reference Blue i");
        roles.channels[7] = shown("Reference Total Intensity");
        break;
    case Trace::Transmittance:
    case Trace::Absorbance:
        // Channel 0 carries the ratio: its saved data and Edit dialog name it so.
        roles.channels[0] = ChannelRole{
            trace == Trace::Transmittance ? "Transmittance" : "Absorbance", true, false};
        // A ratio trace fixes its own Y axis from 0: up to 1 for transmittance, up to 2 for
        // absorbance. With one curve shown, the legend is switched off.
        roles.legendVisible = false;
        roles.setsYRange = true;
        roles.yMin = 0;
        roles.ySpan = trace == Trace::Transmittance ? 1 : 2;
        roles.yTitle = trace == Trace::Transmittance ? "Transmittance" : "Absorbance";
        break;
    }
    return roles;
}

} // namespace

std::optional<Trace> TraceAt(int index) {
    // The range is tested before the cast, so a negative index, or one past Absorbance, never
    // becomes a Trace.
    if (index < 0 || index > static_cast<int>(Trace::Absorbance))
        return std::nullopt;
    return static_cast<Trace>(index);
}

// Unlike TraceAt this always answers: 0 is Pixel, and every other index, -1 included, is
// Wavelength.
Abscissa AbscissaAt(int index) {
    return index == 0 ? Abscissa::Pixel : Abscissa::Wavelength;
}

bool CalibrationPointsCoincide(const TSpectrum& spectrum) {
    // Both coordinates must match exactly; points that share only a column or only a row still
    // count as different.
    return spectrum.BlueX == spectrum.RedX && spectrum.BlueY == spectrum.RedY;
}

int64_t PixelAbscissaSpan(const TSpectrum& Sample, const TSpectrum& Reference) {
    // Counts steps, not points: a run length of 101 gives a span of 100.
    auto length = [](const TSpectrum& s) { return RunLength(s) - 1; };
    return std::max(length(Sample), length(Reference));
}

WavelengthAbscissa WavelengthAbscissaOf(const TSpectrum& Sample, const TSpectrum& Reference) {
    WavelengthAbscissa a;
    a.lo = std::min(Sample.BlueWavelength, Reference.BlueWavelength);
    a.hi = std::max(Sample.RedWavelength, Reference.RedWavelength);
    // Blue ends at 400 and 410 with red ends at 690 and 700 give lo 400, hi 700, span 300 and
    // increment 60. The span is negative when hi lies below lo, so tooNarrow tests its size and
    // not its sign.
    const long double span = static_cast<long double>(a.hi) - a.lo;
    a.span = static_cast<double>(span);
    a.increment = static_cast<double>(span / 5);
    a.tooNarrow = std::fabs(span) < 0.1L;
    return a;
}

double LargestTotal(const TSpectrum& Sample, const TSpectrum& Reference) {
    double largest = 0;
    for (const TSpectrum* s : {&Sample, &Reference}) {
        // Count is held between 0 and the size of Total, so a negative or oversized count cannot
        // make the loop read outside the array.
        const int count = std::clamp(s->Count, 0, static_cast<int32_t>(s->Total.size()));
        for (int i = 0; i < count; ++i)
            largest = std::max(largest, s->Total[static_cast<size_t>(i)]);
    }
    return largest;
}

int64_t IntensitySpan(double largestTotal) {
    // Written as a negated comparison so that NaN, which fails every comparison, also gives span 1
    // and never reaches the logarithm.
    if (!(largestTotal >= 1.0))
        return 1;
    // For a largest total of 100, ln is about 4.605, plus 0.5 is 5.105, so k is 5 and the span is
    // e^5, about 148.4, rounded to 148. A total of exactly 1 gives 0.5, which rounds to the even
    // 0, hence span 1.
    const int64_t k = RoundHalfEven(std::log(static_cast<long double>(largestTotal)) + 0.5L);
    return RoundHalfEven(std::exp(static_cast<long double>(k)));
}

TracePlan PlanTrace(Trace trace, Abscissa chosen) {
    TracePlan plan;
    plan.trace = trace;
    // Holds the axis really drawn, which may differ from the chosen one; byPixel() answers from
    // this value.
    plan.drawn = AbscissaOf(trace, chosen);
    plan.ratio = !IsIntensityTrace(trace);
    for (Side side : kBothSides)
        plan.sides[static_cast<std::size_t>(IndexOf(side))] = TraceUsesSide(trace, side);
    plan.roles = RolesFor(trace);
    return plan;
}

} // namespace prismara
