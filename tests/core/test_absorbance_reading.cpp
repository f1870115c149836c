// SPDX-License-Identifier: GPL-3.0-or-later
#include "absorbance_reading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace prismara {
namespace {

RatioResults Curve(const std::vector<double>& nm, const std::vector<double>& absorbance,
                   int capacity = 16) {
    RatioResults ratio(capacity);
    ratio.RatioCount = static_cast<int32_t>(nm.size());
    for (size_t i = 0; i < nm.size(); ++i) {
        ratio.RatioWavelength[i] = nm[i];
        ratio.Absorbance[i] = absorbance[i];
    }
    return ratio;
}

struct ReadingCase {
    double nm;
    int meanPoints;
    std::optional<double> expected;
};

TEST(AbsorbanceAtWavelength, InterpolatesOrAveragesAndRefusesMarkedOrOutsidePoints) {
    // The marker at 504 nm stands for a transmittance of zero or less.
    const RatioResults ratio =
        Curve({500, 501, 502, 503, 504}, {0.1, 0.3, 0.2, 0.4, kNoAbsorbanceMarker});
    const ReadingCase cases[] = {
        {500.5, 0, 0.2},                   // halfway
        {501.25, 0, 0.275},                // a quarter of the way down to 0.2
        {501, 0, 0.3},                     // on a point: the point's own value
        {500, 0, 0.1},                     // the first point
        {499.9, 0, std::nullopt},          // below the curve
        {504.1, 0, std::nullopt},          // above it
        {503.5, 0, std::nullopt},          // the marked point is involved
        {504, 0, std::nullopt},            // on the marked point
        {501.2, 1, 0.3},                   // nearest point
        {501.2, 3, (0.1 + 0.3 + 0.2) / 3}, // three nearest
        {502.6, 3, std::nullopt},          // the three nearest include the marker
        {501, 6, std::nullopt},            // more points asked for than exist
        {499, 1, std::nullopt},            // outside, even for a mean
        {NAN, 0, std::nullopt},
        {501, -1, std::nullopt},
    };
    for (const ReadingCase& c : cases) {
        const std::optional<double> a = AbsorbanceAtWavelength(ratio, c.nm, c.meanPoints);
        ASSERT_EQ(a.has_value(), c.expected.has_value()) << c.nm << " nm, k " << c.meanPoints;
        if (a) {
            EXPECT_NEAR(*a, *c.expected, 1e-15) << c.nm << " nm, k " << c.meanPoints;
        }
    }
}

TEST(AbsorbanceAtWavelength, ReadsOnlyTheValidPoints) {
    RatioResults ratio = Curve({500, 501, 502}, {0.1, 0.3, 0.2}, 3);
    ratio.RatioCount = 2;
    EXPECT_FALSE(AbsorbanceAtWavelength(ratio, 501.5).has_value());
    ratio.RatioCount = 99; // beyond the arrays: never trusted
    EXPECT_NEAR(*AbsorbanceAtWavelength(ratio, 501.5), 0.25, 1e-15);
    ratio.RatioCount = 0;
    EXPECT_FALSE(AbsorbanceAtWavelength(ratio, 501).has_value());
    EXPECT_FALSE(SimpleAbsorbanceMaximum(ratio).has_value());
}

TEST(SimpleAbsorbanceMaximum, RefinesABandBetweenGridPoints) {
    // A Gaussian band centred between the 1 nm grid points; the parabola through the top
    // three points puts its vertex within 0.01 nm of the centre.
    std::vector<double> nm, a;
    for (int i = 0; i <= 200; ++i) {
        nm.push_back(450 + i);
        a.push_back(0.8 * std::exp(-std::pow(450 + i - 531.3, 2) / (2 * 20 * 20)));
    }
    EXPECT_NEAR(*SimpleAbsorbanceMaximum(Curve(nm, a, 256)), 531.3, 0.01);
}

TEST(SimpleAbsorbanceMaximum, EndsMarkersAndFlatTops) {
    // Highest at an end: the end itself.
    EXPECT_EQ(*SimpleAbsorbanceMaximum(Curve({500, 501, 502}, {0.1, 0.2, 0.3})), 502);
    // A marked neighbour: the top point unrefined; the marker never counts as high.
    EXPECT_EQ(
        *SimpleAbsorbanceMaximum(Curve({500, 501, 502, 503}, {0.1, 0.5, kNoAbsorbanceMarker, 0.2})),
        501);
    // Equal neighbours: the vertex is the middle point.
    EXPECT_EQ(*SimpleAbsorbanceMaximum(Curve({500, 501, 502}, {0.2, 0.3, 0.2})), 501);
    EXPECT_FALSE(
        SimpleAbsorbanceMaximum(Curve({500, 501}, {kNoAbsorbanceMarker, kNoAbsorbanceMarker}))
            .has_value());
}

} // namespace
} // namespace prismara
