// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Lamps a school has, photographed as colour cameras photograph them (modelled_colour_band.h),
// with known truth:
// - a tri-band fluorescent lamp with a bent dispersion: an exact quadratic from 400 to 700 nm
//   across the band, lines of at most 2 nm FWHM before the camera, the phosphor features 1 to
//   2 nm from where the fluorescent set places them, a weak Hg 404.7 nm on the camera's falling
//   blue response;
// - the same lamp seen by a webcam in the light a CD (625 lines/mm) or a DVD (1350 lines/mm)
//   reflects at an angle, whose dispersion changes by about a quarter along the band;
// - a UV black-light lamp, whose filter glass passes only mercury's violet and blue lines and a
//   faint green one;
// - a hydrogen tube: H alpha, H beta, H gamma over the faint glow of its molecules.

#include "modelled_colour_band.h"

#include <vector>

namespace prismara::model {

// Mercury at its reference wavelengths; Tb 487.7 and 542.4 nm, the 580-600 nm cluster and the
// 622-631 nm group of a tri-phosphor lamp (the green Tb band 1.1 nm above the set's 542.4, the
// blue one 1.3 nm below its 489.0); Eu 611.6 nm.
inline std::vector<TrueLine> TriBandLines() {
    return {
        {404.656, 0.07, 0.05}, {435.833, 0.80, 0.05}, {487.7, 0.35, 0.6},    {543.5, 0.55, 0.7},
        {546.074, 1.10, 0.05}, {576.960, 0.07, 0.05}, {579.066, 0.08, 0.05}, {585.4, 0.12, 0.8},
        {588.2, 0.10, 0.7},    {593.4, 0.12, 0.7},    {599.7, 0.08, 0.7},    {611.6, 0.75, 0.5},
        {625.7, 0.10, 0.8},    {630.0, 0.08, 0.7},    {650.8, 0.04, 0.7},
    };
}

inline std::vector<TrueLine> BlackLightLines() {
    return {{404.656, 1.0, 0.05},
            {435.833, 0.7, 0.05},
            {546.074, 0.25, 0.05},
            {576.960, 0.003, 0.05},
            {579.066, 0.003, 0.05}};
}

inline std::vector<TrueLine> HydrogenTubeLines() {
    return {
        {410.174, 0.01, 0.05}, {434.047, 0.25, 0.05}, {486.135, 0.55, 0.05}, {656.279, 1.0, 0.05}};
}

// A green laser pointer's one line.
inline std::vector<TrueLine> GreenLaserLines() {
    return {{532.0, 1.0, 0.05}};
}

// The bent tri-band lamp: `points` points from 400 to 700 nm bowed by `bow` nm at the middle,
// seen with a blur of `resolution` nm (standard deviation).
inline ColourBandSettings BentTriBandLamp(int64_t points = 1200, double bow = 12,
                                          double resolution = 0.5, uint64_t seed = 44) {
    ColourBandSettings s;
    s.grating.quadraticPoints = points;
    s.grating.quadraticBow = bow;
    s.grating.blueEnd = 400;
    s.grating.redEnd = 700;
    s.grating.resolution = resolution;
    s.grating.noise = 0.004;
    s.grating.gain = 1.0;
    s.grating.seed = seed;
    s.lines = TriBandLines();
    return s;
}

// A webcam (focal length `focal` pixels) in the light a disc reflects, lit `incidence` degrees
// from its normal, the band cropped from `blue` to `red` nm. A CD (625 lines/mm) lit at -20
// degrees seen at f = 1000, or a DVD (1350) at 20 degrees seen at f = 700, changes its
// dispersion by a quarter from end to end.
inline ColourBandSettings DiscGrating(double linesPerMm, double incidence, double focal,
                                      double blue, double red, uint64_t seed) {
    ColourBandSettings s;
    s.grating.linesPerMm = linesPerMm;
    s.grating.incidenceDegrees = incidence;
    s.grating.focalPixels = focal;
    s.grating.halfWidth = 320;
    // The camera looks at the middle of the band.
    const double middle = (blue + red) / 2 * linesPerMm * 1e-6 - std::sin(incidence * M_PI / 180);
    s.grating.axisDegrees = std::asin(middle) * 180 / M_PI;
    s.grating.distortion = 0.02;
    s.grating.blueEnd = blue;
    s.grating.redEnd = red;
    s.grating.resolution = 1.0;
    s.grating.noise = 0.006;
    s.grating.gain = 1.0;
    s.grating.seed = seed;
    s.lines = TriBandLines();
    return s;
}

// A lamp of a few lines behind a transmission grating, exposed so that no channel clips.
inline ColourBandSettings LinesLamp(std::vector<TrueLine> lines, double continuum,
                                    double linesPerMm, uint64_t seed) {
    ColourBandSettings s;
    s.grating.linesPerMm = linesPerMm;
    s.grating.axisDegrees = std::asin(520 * linesPerMm * 1e-6) * 180 / M_PI;
    s.grating.focalPixels = 2400;
    s.grating.blueEnd = 390;
    s.grating.redEnd = 690;
    s.grating.resolution = 1.0;
    s.grating.noise = 0.004;
    s.grating.gain = 0.7;
    s.grating.seed = seed;
    s.lines = std::move(lines);
    s.continuum = continuum;
    return s;
}

} // namespace prismara::model
