// SPDX-License-Identifier: GPL-3.0-or-later
// Calibrations and curves the tests share, so that each is written once.
#pragma once

#include "calibration_file.h"
#include "transmittance.h"

#include <cmath>

namespace prismara::test_examples {

// A lamp's calibration of a band from 120,340 to 880,352: Round(760.09) + 1 = 761 points, with
// a long coefficient, a blend's label and a residual that needs every digit.
inline SideCalibration LampCalibration() {
    SideCalibration c;
    c.fit = {2,
             {544.12345678901234, 181.7, -5.9e-3},
             761,
             {0.01, 0, 0.002, 0, 0.04, 0, 0.002, 0, 0.09},
             {0.1, 0, -0.25, 0.5}};
    c.band = {120, 340, 880, 352, 5};
    c.photographWidth = 1600;
    c.photographHeight = 1200;
    c.date = "2024-06-11T14:05:09Z";
    c.lines = {{"Hg 435.833", 435.833, 111.86, -0.052},
               {"Tb 542.400 + Hg 546.074 (mean)", 544.237, 350.25, 0.1},
               {"Eu 611.600", 611.6, 505.07, 1.0 / 3}};
    c.rms = 0.28;
    return c;
}

// A fit of the modelled dye photographs' band (tests/make_absorbance_photographs.py: 50,66 to
// 350,54, 301 points), a little off their straight line from 400 to 700 nm.
inline SideCalibration DyeBandFit() {
    SideCalibration fit;
    fit.fit = DispersionFit{2, {550.5, 150.2, -1.5}, 301, {}, {}};
    fit.band.blueX = 50;
    fit.band.blueY = 66;
    fit.band.redX = 350;
    fit.band.redY = 54;
    fit.date = "2026-12-15T12:00:00Z";
    fit.lines = {{"a", 450, 50, 0.1}, {"b", 550, 150, -0.1}, {"c", 650, 250, 0.05}};
    fit.rms = 0.1;
    return fit;
}

// A dye's absorbance band, `height` at `centreNm` and 30 nm wide, on a curve from 400 to 700
// nm a point a nanometre.
inline RatioResults DyeCurve(double height, double centreNm) {
    RatioResults ratio(301);
    ratio.RatioCount = 301;
    for (int i = 0; i < 301; ++i) {
        const double nm = 400.0 + i;
        ratio.RatioWavelength[i] = nm;
        ratio.Absorbance[i] = height * std::exp(-(nm - centreNm) * (nm - centreNm) / (2 * 30 * 30));
        ratio.Transmittance[i] = std::pow(10.0, -ratio.Absorbance[i]);
    }
    return ratio;
}

} // namespace prismara::test_examples
