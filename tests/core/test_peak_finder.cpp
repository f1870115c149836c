// SPDX-License-Identifier: GPL-3.0-or-later
#include "model_series.h"
#include "peak_finder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

namespace prismara {
namespace {

using test::Gaussian;

struct PeakCase {
    const char* name;
    std::vector<double> series;
    std::vector<double> positions; // expected, strongest first
    double tolerance;
};

void PrintTo(const PeakCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<double> Clipped(std::vector<double> s, double level) {
    for (double& v : s)
        v = std::min(v, level);
    return s;
}

std::vector<double> Noise(std::size_t n, double sigma, uint64_t seed) {
    test::NoiseSource noise(seed);
    std::vector<double> s(n);
    for (double& v : s)
        v = 10 + sigma * noise.Gaussian();
    return s;
}

std::vector<double> Plus(std::vector<double> a, const std::vector<double>& b) {
    for (std::size_t i = 0; i < a.size(); ++i)
        a[i] += b[i];
    return a;
}

class FindPeaksTable : public ::testing::TestWithParam<PeakCase> {};

TEST_P(FindPeaksTable, FindsThePeaksAtTheirPlaces) {
    const PeakCase& c = GetParam();
    const std::vector<Peak> peaks = FindPeaks(c.series);
    ASSERT_EQ(peaks.size(), c.positions.size());
    for (std::size_t k = 0; k < peaks.size(); ++k) {
        EXPECT_NEAR(peaks[k].position, c.positions[k], c.tolerance) << "peak " << k;
        EXPECT_LE(peaks[k].first, peaks[k].last);
        EXPECT_GE(peaks[k].last - peaks[k].first + 1, std::min<std::size_t>(3, c.series.size()));
        if (k > 0) {
            EXPECT_GE(peaks[k - 1].prominence, peaks[k].prominence);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, FindPeaksTable,
    ::testing::Values(
        // A sharp line between points: the parabola finds it between them.
        PeakCase{"SharpLine", Gaussian(100, 40.3, 1.2, 1.0), {40.3}, 0.1},
        // A strong line clipped flat over many points, lopsided by a weaker neighbour
        // underneath: the centre of the flat top, not its first point.
        PeakCase{"ClippedFlatTop",
                 Clipped(Plus(Gaussian(120, 60.0, 4.0, 5.0), Gaussian(120, 75.0, 3.0, 0.3)), 1.0),
                 {60.0, 75.0},
                 0.6},
        // Two close lines with a dip between them: both, the stronger first.
        PeakCase{"TwoClosePeaks",
                 Plus(Gaussian(100, 45.0, 1.5, 1.0), Gaussian(100, 51.0, 1.5, 0.6)),
                 {45.0, 51.0},
                 0.15},
        // A line at the last point, half of it beyond the band.
        PeakCase{"PeakAtTheEnd", Gaussian(60, 59.0, 2.0, 1.0), {59.0}, 0.3},
        // White noise only: nothing.
        PeakCase{"PureNoise", Noise(2000, 1.0, 7), {}, 0.0},
        // A line on white noise.
        PeakCase{"LineOnNoise",
                 Plus(Noise(500, 0.01, 3), Gaussian(500, 250.4, 2.0, 1.0)),
                 {250.4},
                 0.15},
        PeakCase{"OnePoint", {5.0}, {}, 0.0}, PeakCase{"TwoPointsRising", {1.0, 3.0}, {1.0}, 0.0},
        PeakCase{"Flat", std::vector<double>(50, 2.0), {}, 0.0},
        PeakCase{"NotFinite", {0, 1, NAN, 1, 0}, {}, 0.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FindPeaks, ReportsHeightProminenceAndTheTopPoints) {
    std::vector<double> s = Gaussian(80, 30.0, 2.0, 4.0);
    for (double& v : s)
        v += 1.0;
    const std::vector<Peak> peaks = FindPeaks(s);
    ASSERT_EQ(peaks.size(), 1u);
    EXPECT_DOUBLE_EQ(peaks[0].height, 5.0);
    EXPECT_NEAR(peaks[0].prominence, 4.0, 1e-6);
    // Points at or above 5 - 0.2 x 4: within 0.67 widths (1.34 points) of the centre.
    EXPECT_EQ(peaks[0].first, 29u);
    EXPECT_EQ(peaks[0].last, 31u);
}

TEST(FindPeaks, RobustNoiseIgnoresTheLines) {
    const std::vector<double> s = Plus(Noise(2000, 0.5, 11), Gaussian(2000, 900, 2.0, 50.0));
    EXPECT_NEAR(RobustNoise(s), 0.5, 0.05);
}

} // namespace
} // namespace prismara
