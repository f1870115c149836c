// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A seeded sweep of bands as colour cameras photograph them: fluorescent lamps behind gratings
// of 300 to 1200 lines/mm (crops, blur, noise, clipping, cameras of different colours and white
// balance), tungsten bulbs bare and through dyes, and white LEDs; each with the set, degree and
// hint it is identified with (blind, the hint 400-700 nm, or the band's true ends).

#include "line_identification.h"
#include "modelled_colour_band.h"

#include <optional>
#include <vector>

namespace prismara::model {

// A grating of lowestLinesPerMm to 1200 lines/mm before a camera of any focal length, its band
// cropped anywhere between the violet and the deep red, blurred, noisy and exposed anyhow.
inline GratingCamera RandomGrating(test::NoiseSource& pick, double lowestLinesPerMm) {
    auto between = [&](double low, double high) { return low + (high - low) * pick.Uniform(); };
    GratingCamera camera;
    camera.linesPerMm = between(lowestLinesPerMm, 1200);
    camera.focalPixels = between(300, 3500);
    camera.axisDegrees = std::asin(between(480, 560) * camera.linesPerMm * 1e-6) * 180 / M_PI;
    camera.distortion = between(-0.01, 0.01);
    camera.blueEnd = between(385, 450);
    camera.redEnd = between(590, 720);
    camera.resolution = between(0.4, 3.0);
    camera.noise = between(0.001, 0.03);
    camera.gain = between(0.6, 1.8);
    return camera;
}

struct SweptBand {
    int index = 0;
    ColourBandSettings settings;
    const char* set = "fluorescent";
    int degree = 2;
    std::optional<TypedEnds> hint;
};

// The sweep's 330 bands (those of fewer than 40 points left out).
inline std::vector<SweptBand> ColourBandSweep() {
    test::NoiseSource pick(20261218);
    auto between = [&](double low, double high) { return low + (high - low) * pick.Uniform(); };
    std::vector<SweptBand> bands;
    for (int k = 0; k < 330; ++k) {
        SweptBand b;
        b.index = k;
        ColourBandSettings& s = b.settings;
        s.grating = RandomGrating(pick, 300);
        s.grating.seed = 5000 + static_cast<uint64_t>(k);
        s.camera.blueCentre = between(447, 463);
        s.camera.greenCentre = between(527, 543);
        s.camera.redCentre = between(592, 608);
        s.camera.widthScale = between(0.85, 1.2);
        s.camera.redVioletLeak = between(0, 0.2);
        s.camera.redGain = between(1.0, 2.5);
        s.camera.blueGain = between(1.0, 2.0);
        s.light = k < 240   ? LightKind::FluorescentLamp
                  : k < 260 ? LightKind::Tungsten
                  : k < 295 ? LightKind::TungstenThroughDye
                            : LightKind::WhiteLed;
        s.temperature = between(2400, 3300);
        s.dyeCentre = between(420, 650);
        s.dyeWidth = between(15, 60);
        s.dyeDepth = between(0.3, 0.97);
        s.ledBlue = between(440, 460);
        s.ledPhosphor = between(540, 600);
        s.ledPhosphorShare = between(0.3, 1.0);
        const GratingLamp geometry(s.grating);
        if (geometry.count() < 40)
            continue;
        b.set = (k / 9) % 2 ? "mercury" : "fluorescent";
        b.degree = 1 + (k / 3) % 3;
        if (k % 3 == 1)
            b.hint = TypedEnds{400, 700};
        if (k % 3 == 2)
            b.hint = TypedEnds{geometry.wavelength(0), geometry.wavelength(geometry.count() - 1.0)};
        bands.push_back(std::move(b));
    }
    return bands;
}

} // namespace prismara::model
