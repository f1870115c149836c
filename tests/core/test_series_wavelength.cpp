// SPDX-License-Identifier: GPL-3.0-or-later
// The wavelength a Beer-Lambert series starts at: the absorbance band that can be read.
#include "series_wavelength.h"

#include "calibration_examples.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace prismara;

namespace {

// A dye's band, 0.8 high at `centreNm`.
RatioResults DyeCurve(double centreNm) {
    return test_examples::DyeCurve(0.8, centreNm);
}

TEST(SeriesDefaultWavelength, IsTheBandsMaximumToATenthOfANanometre) {
    EXPECT_EQ(SeriesDefaultWavelength(DyeCurve(530.0), 0), 530.0);
    EXPECT_EQ(SeriesDefaultWavelength(DyeCurve(530.04), 3), 530.0);
    EXPECT_EQ(SeriesDefaultWavelength(DyeCurve(612.36), 1), 612.4);
}

// Where the reference is dark, points are left out (marked) and the noise beside them makes
// tall narrow spikes; a spike that cannot be read loses to the band that can.
TEST(SeriesDefaultWavelength, PassesOverASpikeThatCannotBeRead) {
    RatioResults ratio = DyeCurve(530.0);
    for (int i = 270; i < 301; ++i)
        ratio.Absorbance[i] = kNoAbsorbanceMarker;
    ratio.Absorbance[275] = 2.5; // among the marked points
    EXPECT_EQ(SeriesDefaultWavelength(ratio, 3), 530.0);
}

TEST(SeriesDefaultWavelength, IsNoneWithoutACurve) {
    RatioResults ratio(10);
    EXPECT_FALSE(SeriesDefaultWavelength(ratio, 0));
}

} // namespace
