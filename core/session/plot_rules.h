// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sides.h"
#include "spectrum.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace prismara {

// The item at `index` of the trace or abscissa group; an index outside it has no trace.
std::optional<Trace> TraceAt(int index);
Abscissa AbscissaAt(int index);

inline constexpr char kScaleParametersMessage[] =
    "Scale parameters must allow a finite range of pixels or wavelengths to be displayed.  "
    "Please assign spectral range.";
inline constexpr char kWavelengthRangeMessage[] =
    "Maximum and minimum wavelengths must be different.";

// A side's blue and red points are the same pixel: no pixel range can be shown.
bool CalibrationPointsCoincide(const TSpectrum& spectrum);

// The pixel abscissa's span: the longer of the two bands, each length rounded half to even.
int64_t PixelAbscissaSpan(const TSpectrum& Sample, const TSpectrum& Reference);

// The wavelength abscissa: from the smaller blue wavelength to the larger red one.
struct WavelengthAbscissa {
    double lo = 0;
    double hi = 0;
    double span = 0;        // hi - lo
    double increment = 0;   // span / 5
    bool tooNarrow = false; // |hi - lo| < 0.1 nm
};
WavelengthAbscissa WavelengthAbscissaOf(const TSpectrum& Sample, const TSpectrum& Reference);

// The largest total of either record (0 when both are empty).
double LargestTotal(const TSpectrum& Sample, const TSpectrum& Reference);

// The intensity axis' span: the integer nearest to the smallest whole power of e that is at
// least the largest total (k = Round(ln M + 0.5), span = Round(e^k), halves to even).
// A largest total below 1 (nothing extracted, or black bands) has no useful logarithm and
// gives span 1.
int64_t IntensitySpan(double largestTotal);

// What a plot of each trace does with the eight channels and the legend.
inline constexpr int kPlotChannelCount = 8;
struct ChannelRole {
    const char* title = nullptr; // nullptr: the channel keeps the title it had
    bool visible = false;
    bool inLegend = false;
};
struct PlotRoles {
    std::array<ChannelRole, kPlotChannelCount> channels{};
    bool legendVisible = true;
    const char* yTitle = "Intensity";
    bool setsYRange = false; // transmittance and absorbance fix the Y axis
    double yMin = 0;
    double ySpan = 0;
};

// What Make Plot draws for a trace, decided once from the trace and the abscissa chosen. The
// description, notes, shading, cautions, peaks, JCAMP-DX file, lab report and prismara-cli take
// this value; none of them asks the trace again.
struct TracePlan {
    Trace trace = Trace::SampleIntensity;
    // The axis it is drawn against: transmittance and absorbance lie at their wavelengths
    // whichever abscissa was chosen.
    Abscissa drawn = Abscissa::Pixel;
    bool ratio = false;          // transmittance or absorbance, else one or both intensities
    std::array<bool, 2> sides{}; // the photographs it needs, by IndexOf
    PlotRoles roles;             // what its channels, legend and Y axis show

    bool uses(Side side) const { return sides[static_cast<std::size_t>(IndexOf(side))]; }
    // Intensities against their point index, not a wavelength.
    bool byPixel() const { return drawn == Abscissa::Pixel; }
};
TracePlan PlanTrace(Trace trace, Abscissa chosen);

} // namespace prismara
