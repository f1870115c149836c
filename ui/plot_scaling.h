// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "spectrum.h"

#include <array>
#include <cstdint>

namespace prismara::ui {

// The trace selections of "Plot Trace Selection", by item index.
enum TraceSelection : int {
    kTraceSample = 0,
    kTraceReference = 1,
    kTraceBoth = 2,
    kTraceTransmittance = 3,
    kTraceAbsorbance = 4,
};

// Whether a trace selection needs the sample's or the reference's picture.
bool SelectionUsesSample(int traceSelection);
bool SelectionUsesReference(int traceSelection);
bool IsIntensitySelection(int traceSelection);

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

// The distance between major ticks for an axis showing `span` with ticks about
// `desiredIncrement` apart. A whole multiple of the increment is taken when the increment
// would crowd the axis with more than kMaxMajorTicks intervals; 0 means "let the axis
// choose" (no usable increment, or one that leaves fewer than two intervals in view).
inline constexpr int kMaxMajorTicks = 40;
double AxisTickStep(double span, double desiredIncrement);

// What a plot of each trace selection does with the eight channels and the legend.
struct ChannelRole {
    const char* title = nullptr; // nullptr: the channel keeps the title it had
    bool visible = false;
    bool inLegend = false;
};
struct PlotRoles {
    std::array<ChannelRole, 8> channels{};
    bool legendVisible = true;
    const char* yTitle = "Intensity";
    bool setsYRange = false; // transmittance and absorbance fix the Y axis
    double yMin = 0;
    double ySpan = 0;
};
PlotRoles RolesFor(int traceSelection);

} // namespace prismara::ui
