// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>

namespace prismara {

// Cameras store pixel values on the sRGB tone curve, not in proportion to the light. Summing
// them as they are makes dark parts of a spectrum look brighter than they are, and so
// absorbance too small. This undoes the curve: 8-bit value v becomes 255 * f(v / 255) with the
// sRGB decoding function f(u) = u / 12.92 for u <= 0.04045, else ((u + 0.055) / 1.055)^2.4.
// 0 stays 0 and 255 stays 255; the rest becomes fractional.
double SrgbToLinear(std::uint8_t value);

// The same 256 values as a table, for the extraction's per-pixel loop.
const std::array<double, 256>& SrgbDecodingTable();

} // namespace prismara
