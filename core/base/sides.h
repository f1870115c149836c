// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

namespace prismara {

enum class Side { Sample = 0, Reference = 1 };
inline constexpr std::array<Side, 2> kBothSides = {Side::Sample, Side::Reference};
inline constexpr int IndexOf(Side side) {
    return side == Side::Sample ? 0 : 1;
}

// What Make Plot draws, in the order of the "Plot Trace Selection" items.
enum class Trace {
    SampleIntensity,
    ReferenceIntensity,
    BothIntensities,
    Transmittance,
    Absorbance
};
// The X axis, in the order of the "Abscissa Selection" items.
enum class Abscissa { Pixel, Wavelength };

// "Sample" or "Reference", as a sentence or a heading starts; "sample" or "reference" within
// a sentence, as the command line spells the side.
const char* SideTitle(Side side);
const char* SideName(Side side);

} // namespace prismara
