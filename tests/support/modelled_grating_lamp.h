// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A fluorescent lamp photographed through a transmission grating by a pinhole camera whose
// lens bends straight lines by about 1 % at the picture's edge, with known truth: where each
// point of the band lies in wavelength, and the lamp's true lines.
//
// The geometry: a grating of `linesPerMm` in first order sends wavelength L out at the angle
// asin(L x linesPerMm x 1e-6); the camera looks along `axisDegrees` with a focal length of
// `focalPixels`, so the undistorted place is f tan(angle - axis), and the lens moves a place u
// to u (1 + k (u / halfWidth)^2) with k = distortion. The band runs from the place of
// `blueEnd` to that of `redEnd`, one point a pixel. The lamp: mercury lines at their NIST
// wavelengths and the phosphor bands where real lamps put them, a weak 404.7 nm line on a
// continuum that rises towards the violet (stray light and the phosphors' blue wing), the
// camera's R+G+B response, a Gaussian blur of the camera's resolution, noise, and full-scale
// clipping.

#include "model_series.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace prismara::model {

struct GratingCamera {
    double linesPerMm = 1000;
    double focalPixels = 3000; // a phone camera's, for a picture 4000 pixels wide
    double axisDegrees = 30;
    double distortion = 0.01;
    double halfWidth = 1000; // pixels from the axis to the farthest end of the band
    double blueEnd = 390;    // nm at point 0
    double redEnd = 700;     // nm at the last point
    double resolution = 1.2; // nm, the Gaussian blur's standard deviation
    double noise = 0.004;    // of full scale
    double gain = 1.0;       // 1: the strongest line just reaches full scale
    uint64_t seed = 1;
    // A reflection grating (a CD or DVD) lit at an angle: the light leaves at
    // asin(L x linesPerMm x 1e-6 - sin(incidence)).
    double incidenceDegrees = 0;
    // When set, no grating: wavelength(i) = blueEnd + (redEnd - blueEnd) s + 4 bow s (1 - s),
    // s = i / (points - 1), an exact quadratic over `points` points.
    int64_t quadraticPoints = 0;
    double quadraticBow = 0; // nm at the middle
};

struct TrueLine {
    double wavelength; // nm
    double amplitude;  // before the camera's response
    double width;      // nm, the line's own standard deviation
};

// Hg 404.7 weak, as a camera behind its filters sees it; Tb and Eu bands of the phosphors.
inline const std::vector<TrueLine>& FluorescentLines() {
    static const std::vector<TrueLine> lines = {
        {404.656, 0.20, 0.3}, {435.833, 0.80, 0.3}, {489.0, 0.35, 1.2},   {542.4, 0.55, 1.4},
        {546.074, 1.10, 0.3}, {576.960, 0.08, 0.3}, {579.066, 0.09, 0.3}, {584.0, 0.12, 1.5},
        {587.6, 0.10, 1.2},   {593.4, 0.12, 1.2},   {599.7, 0.08, 1.2},   {611.6, 0.75, 1.0},
        {625.7, 0.10, 1.5},   {631.1, 0.08, 1.2},   {650.8, 0.04, 1.2},
    };
    return lines;
}

class GratingLamp {
public:
    explicit GratingLamp(const GratingCamera& camera) : c_(camera) {
        first_ = Place(c_.blueEnd);
        count_ = c_.quadraticPoints > 0
                     ? c_.quadraticPoints
                     : static_cast<int64_t>(std::floor(Place(c_.redEnd) - first_)) + 1;
    }

    int64_t count() const { return count_; }

    // The true wavelength at a fractional point index (bisection on the rising place).
    double wavelength(double index) const {
        if (c_.quadraticPoints > 0) {
            const double s = index / static_cast<double>(c_.quadraticPoints - 1);
            return c_.blueEnd + (c_.redEnd - c_.blueEnd) * s + 4 * c_.quadraticBow * s * (1 - s);
        }
        const double target = first_ + index;
        double low = 250, high = 1100;
        for (int k = 0; k < 80; ++k) {
            const double middle = (low + high) / 2;
            (Place(middle) < target ? low : high) = middle;
        }
        return (low + high) / 2;
    }

    // The true point index of a wavelength inside the band (bisection: the place rises).
    double index(double wavelength) const {
        double low = 0, high = static_cast<double>(count_ - 1);
        for (int k = 0; k < 80; ++k) {
            const double middle = (low + high) / 2;
            (this->wavelength(middle) < wavelength ? low : high) = middle;
        }
        return (low + high) / 2;
    }

    std::vector<double> series() const {
        test::NoiseSource noise(c_.seed);
        std::vector<double> s(static_cast<std::size_t>(count_));
        double strongest = 0;
        for (int64_t i = 0; i < count_; ++i) {
            const double lambda = wavelength(static_cast<double>(i));
            double value = 0.03 + 0.10 * std::exp(-(lambda - 380) / 40); // rising to the violet
            value = WithLines(value, lambda, c_.resolution);
            value *= Response(lambda);
            s[static_cast<std::size_t>(i)] = value;
            strongest = std::max(strongest, value);
        }
        for (double& v : s)
            v = std::min(1.0, v / strongest * c_.gain + c_.noise * noise.Gaussian());
        return s;
    }

    // `value` with the lamp's lines at `lambda` added, each blurred by `resolution` (nm).
    static double WithLines(double value, double lambda, double resolution) {
        return WithLines(value, lambda, resolution, FluorescentLines());
    }
    static double WithLines(double value, double lambda, double resolution,
                            const std::vector<TrueLine>& lines) {
        for (const TrueLine& line : lines) {
            const double sigma = std::hypot(line.width, resolution);
            const double d = (lambda - line.wavelength) / sigma;
            value += line.amplitude * std::exp(-0.5 * d * d);
        }
        return value;
    }

private:
    // A phone camera's summed R+G+B: broad, highest in the green, falling steeply in the
    // violet and beyond the IR-cut filter.
    static double Response(double lambda) {
        const double d = (lambda - 540) / 120;
        const double violet = 1 / (1 + std::exp(-(lambda - 400) / 8));
        const double infrared = 1 / (1 + std::exp((lambda - 680) / 10));
        return std::exp(-0.5 * d * d) * violet * infrared + 0.02;
    }

    // Distorted place in pixels of a wavelength along the picture's axis.
    double Place(double lambda) const {
        if (c_.quadraticPoints > 0)
            return 0; // unused: the quadratic gives wavelengths directly
        const double angle =
            std::asin(lambda * c_.linesPerMm * 1e-6 - std::sin(c_.incidenceDegrees * M_PI / 180));
        const double u = c_.focalPixels * std::tan(angle - c_.axisDegrees * M_PI / 180);
        const double r = u / c_.halfWidth;
        return u * (1 + c_.distortion * r * r);
    }

    GratingCamera c_;
    double first_ = 0;
    int64_t count_ = 0;
};

} // namespace prismara::model
