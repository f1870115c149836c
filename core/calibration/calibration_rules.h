// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "edition.h"

#include <cstdint>
#include <optional>
#include <string>

namespace prismara {

// The limits of a side's calibration values, as the window's fields and prismara-cli's options
// both check them, and the messages a field check shows.

inline constexpr double kMinWavelength = 200.0;   // nm
inline constexpr double kMaxWavelength = 999.9;   // nm
inline constexpr double kMinEndSeparation = 1.0;  // nm between the blue and the red end
inline constexpr int32_t kMinBandWidth = 1;       // pixels
inline constexpr int32_t kMaxTypedBandWidth = 99; // a typed width
inline constexpr int32_t kMaxBandWidth = 100;     // the width field's arrows go one further

template <typename T> struct Limits {
    T min;
    T max;
};

// The blue end's wavelength lies at least 1 nm below the red end's, and the red one's 1 nm
// above the blue one's. The coupled bound is kept to the fields' one decimal, so a value equal
// to it (511.3 beside 512.3) is equal, not one rounding step above it.
Limits<double> BlueWavelengthLimits(double redWavelength);
Limits<double> RedWavelengthLimits(double blueWavelength);
// A point's coordinate lies on the photograph or on its far edge: 0 to its width or height.
Limits<int32_t> CoordinateLimits(int32_t pictureExtent);
inline constexpr Limits<int32_t> kTypedBandWidthLimits{kMinBandWidth, kMaxTypedBandWidth};

// The outcome of checking a typed value: refused (not a number), or accepted and perhaps set
// to the nearest limit; `messages` are shown in this order either way.
template <typename T> struct FieldCheck {
    std::optional<T> value; // what the field keeps; none when refused
    std::string message;    // empty when the value was taken as typed
};

// `parsed` is the typed text read as a number (none when it is not one). Bounds in messages
// are written as the values are: integers plainly, wavelengths to one decimal with the
// field's separator.
FieldCheck<int32_t> CheckIntegerField(std::optional<int32_t> parsed, Limits<int32_t> limits,
                                      const EditionSettings& edition);
FieldCheck<double> CheckWavelengthField(std::optional<double> parsed, Limits<double> limits,
                                        char decimalSeparator);

} // namespace prismara
