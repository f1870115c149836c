// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A fluorescent lamp's spectrum as a camera behind a grating records it, with known truth:
// the dispersion bends away from the straight line between the band's ends as a grating
// camera's does: a smooth quadratic bow of 6 nm in the middle with a small cubic part (at most
// 0.4 nm), the
// lamp's lines are Gaussians in point index, the strong green mercury line is clipped
// flat, and white noise is added from a fixed seed so the series is the same everywhere.

#include "model_series.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace prismara::model {

struct LampLine {
    const char* name;
    double wavelength; // nm, the true centre in this lamp
    double amplitude;  // of a clip level of 1
    double width;      // Gaussian standard deviation in points
};

inline constexpr int64_t kPoints = 800;
inline constexpr double kBlueEnd = 380.0; // nm at point 0
inline constexpr double kRedEnd = 740.0;  // nm at point kPoints - 1
inline constexpr double kNoise = 0.004;
inline constexpr double kClip = 1.0;

// Mercury lines at their reference wavelengths; the phosphor bands a few tenths of a nm from
// the library's values, as a real lamp's host crystal puts them.
inline constexpr LampLine kLampLines[] = {
    {"Hg 404.656", 404.656, 0.25, 1.5}, {"Hg 407.784", 407.784, 0.04, 1.5},
    {"Hg 435.833", 435.833, 0.90, 1.5}, {"Tb 487.7", 488.0, 0.35, 3.0},
    {"Tb 542.4", 542.0, 0.70, 3.5},     {"Hg 546.074", 546.074, 1.60, 1.5},
    {"Hg 576.960", 576.960, 0.30, 1.5}, {"Hg 579.066", 579.066, 0.33, 1.5},
    {"Tb 584", 584.0, 0.15, 3.0},       {"Eu 587.6", 587.6, 0.12, 2.5},
    {"Eu 593.4", 593.4, 0.15, 2.5},     {"Eu 599.7", 599.7, 0.12, 2.5},
    {"Eu 611.6", 611.3, 0.80, 2.5},     {"Tb 625.7", 625.7, 0.12, 3.0},
    {"Eu 631.1", 631.1, 0.10, 2.5},     {"Eu 650.8", 650.8, 0.05, 2.5},
    {"Eu 687.7", 687.7, 0.05, 2.5},     {"Eu 707", 707.0, 0.06, 2.5},
};

// True wavelength at a fractional point index.
inline double TrueWavelength(double index) {
    const double s = index / static_cast<double>(kPoints - 1);
    const double bow = s * (1 - s);
    return kBlueEnd + (kRedEnd - kBlueEnd) * s + 24.0 * bow + 4.0 * bow * (1 - 2 * s);
}

// True point index of a wavelength within the band (bisection; the curve rises).
inline double TrueIndex(double wavelength) {
    double low = 0, high = static_cast<double>(kPoints - 1);
    for (int k = 0; k < 80; ++k) {
        const double middle = (low + high) / 2;
        (TrueWavelength(middle) < wavelength ? low : high) = middle;
    }
    return (low + high) / 2;
}

// The lamp's series over kPoints points: lines, a weak blue phosphor band and a floor, noise,
// then clipped at kClip as a camera's full scale.
inline std::vector<double> FluorescentLampSeries(uint64_t seed = 20240611) {
    test::NoiseSource noise(seed);
    std::vector<double> series(static_cast<std::size_t>(kPoints));
    for (int64_t i = 0; i < kPoints; ++i) {
        const double lambda = TrueWavelength(static_cast<double>(i));
        double value = 0.02 + 0.08 * std::exp(-0.5 * std::pow((lambda - 450.0) / 22.0, 2));
        for (const LampLine& line : kLampLines) {
            const double d = (static_cast<double>(i) - TrueIndex(line.wavelength)) / line.width;
            value += line.amplitude * std::exp(-0.5 * d * d);
        }
        value += kNoise * noise.Gaussian();
        series[static_cast<std::size_t>(i)] = std::min(value, kClip);
    }
    return series;
}

} // namespace prismara::model
