// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A band as a colour camera photographs it, with known truth: a light (a fluorescent lamp, a
// tungsten bulb bare or through a dye, a white LED) dispersed by the grating of
// modelled_grating_lamp.h, seen through three channel sensitivities shaped like published
// cameras' (blue about 455 nm, green 535, red 600 with an IR-cut filter beyond 650 and some
// cameras' red leak in the violet), white-balanced, clipped at full scale, sRGB-encoded to
// stored values 0-255 and noisy, as a JPEG stores them. The band's totals and colours are what
// an extraction 21 pixels wide gives.

#include "band_colours.h"
#include "model_series.h"
#include "modelled_grating_lamp.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace prismara::model {

enum class LightKind { FluorescentLamp, Tungsten, TungstenThroughDye, WhiteLed };

struct ColourCamera {
    double blueCentre = 455, greenCentre = 535, redCentre = 600; // nm
    double widthScale = 1.0;                                     // of the channels' widths
    double redVioletLeak = 0;                                    // share of red's peak at 405 nm
    double redGain = 1.6, blueGain = 1.3;                        // white balance against green
};

struct ColourBandSettings {
    GratingCamera grating;
    ColourCamera camera;
    LightKind light = LightKind::FluorescentLamp;
    double temperature = 2800;     // K, tungsten
    double dyeCentre = 600;        // nm
    double dyeWidth = 40;          // nm, standard deviation
    double dyeDepth = 0.9;         // share absorbed at the centre
    double ledBlue = 450;          // nm
    double ledPhosphor = 565;      // nm
    double ledPhosphorShare = 0.6; // of the blue peak's height
    // The lamp's lines when not the fluorescent lamp's (FluorescentLines), on a flat continuum.
    std::vector<TrueLine> lines;
    double continuum = 0.02;
};

struct PhotographedColourBand {
    std::vector<double> total;
    BandColours colours;
};

class ColourBand {
public:
    explicit ColourBand(const ColourBandSettings& settings)
        : s_(settings), lamp_(settings.grating) {}

    const GratingLamp& geometry() const { return lamp_; }
    int64_t count() const { return lamp_.count(); }

    PhotographedColourBand photograph() const {
        const auto n = static_cast<std::size_t>(lamp_.count());
        std::vector<double> r(n), g(n), b(n);
        double brightest = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const double lambda = lamp_.wavelength(static_cast<double>(i));
            const double light = Light(lambda);
            r[i] = light * Red(lambda) * s_.camera.redGain;
            g[i] = light * Green(lambda);
            b[i] = light * Blue(lambda) * s_.camera.blueGain;
            brightest = std::max({brightest, r[i], g[i], b[i]});
        }
        test::NoiseSource noise(s_.grating.seed * 7919 + 17);
        PhotographedColourBand band;
        band.total.resize(n);
        band.colours.clipped.resize(n);
        for (auto* channel : {&r, &g, &b})
            for (std::size_t i = 0; i < n; ++i) {
                const double linear = std::min(1.0, (*channel)[i] / brightest * s_.grating.gain);
                const double stored = std::clamp(
                    255 * Encoded(linear) + 255 * s_.grating.noise * noise.Gaussian(), 0.0, 255.0);
                if (stored >= 250)
                    band.colours.clipped[i] = true;
                (*channel)[i] = 21 * stored; // 21 pixels across, alike
            }
        for (std::size_t i = 0; i < n; ++i)
            band.total[i] = r[i] + g[i] + b[i];
        band.colours.red = std::move(r);
        band.colours.green = std::move(g);
        band.colours.blue = std::move(b);
        return band;
    }

private:
    static double Encoded(double v) {
        return v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
    }
    static double Bell(double lambda, double centre, double width) {
        const double d = (lambda - centre) / width;
        return std::exp(-0.5 * d * d);
    }
    static double InfraredCut(double lambda) { return 1 / (1 + std::exp((lambda - 660) / 12)); }
    double Blue(double lambda) const {
        return Bell(lambda, s_.camera.blueCentre, 28 * s_.camera.widthScale) + 0.01;
    }
    double Green(double lambda) const {
        return Bell(lambda, s_.camera.greenCentre, 36 * s_.camera.widthScale) + 0.01;
    }
    double Red(double lambda) const {
        return (Bell(lambda, s_.camera.redCentre, 32 * s_.camera.widthScale) +
                s_.camera.redVioletLeak * Bell(lambda, 405, 15)) *
                   InfraredCut(lambda) +
               0.005;
    }

    double Light(double lambda) const {
        const double sigma = s_.grating.resolution;
        switch (s_.light) {
        case LightKind::FluorescentLamp:
            return s_.lines.empty()
                       ? GratingLamp::WithLines(s_.continuum, lambda, sigma)
                       : GratingLamp::WithLines(s_.continuum, lambda, sigma, s_.lines);
        case LightKind::Tungsten:
            return Planck(lambda);
        case LightKind::TungstenThroughDye:
            return Planck(lambda) * (1 - s_.dyeDepth * Bell(lambda, s_.dyeCentre, s_.dyeWidth));
        case LightKind::WhiteLed:
            return Bell(lambda, s_.ledBlue, std::hypot(10.0, sigma)) +
                   s_.ledPhosphorShare * Bell(lambda, s_.ledPhosphor, 50);
        }
        return 0;
    }

    // Planck's law, relative: its value at 560 nm is 1.
    double Planck(double lambda) const {
        auto radiance = [this](double l) {
            const double x = 1.4388e7 / (l * s_.temperature); // hc / (lambda k T), lambda in nm
            return 1 / (std::pow(l, 5) * std::expm1(x));
        };
        return radiance(lambda) / radiance(560);
    }

    ColourBandSettings s_;
    GratingLamp lamp_;
};

} // namespace prismara::model
