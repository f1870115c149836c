// SPDX-License-Identifier: GPL-3.0-or-later
#include "line_identification.h"
#include "line_snapping.h"
#include "model_series.h"
#include "modelled_fluorescent_lamp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace prismara {
namespace {

Peak PeakAt(double position, double prominence = 1.0) {
    Peak p;
    p.position = position;
    p.height = prominence;
    p.prominence = prominence;
    return p;
}

// A run of 1001 points from 400 to 700 nm: 0.3 nm per point, guessed exactly.
constexpr int64_t kPoints = 1001;
double Straight(double index) {
    return 400 + 0.3 * index;
}

struct BlendCase {
    const char* name;
    std::vector<double> peakPositions;
    std::vector<std::size_t> parts; // the peaks found for the parts; empty: none
};

void PrintTo(const BlendCase& c, std::ostream* os) {
    *os << c.name;
}

class SnapBlend : public ::testing::TestWithParam<BlendCase> {};

TEST_P(SnapBlend, UsesPartsOnlyWhereTheSpectrumShowsThem) {
    constexpr SpectralLine lines[] = {{"P", 540.0, 0.5, 1}, {"Q", 543.6, 0.001, 1}};
    const auto groups = LineGroups(lines);
    ASSERT_EQ(groups.size(), 1u);
    std::vector<Peak> peaks;
    for (double p : GetParam().peakPositions)
        peaks.push_back(PeakAt(p));
    const auto parts = SeparatePeaks(groups[0], peaks, Straight, 3.0);
    EXPECT_EQ(parts.value_or(std::vector<std::size_t>{}), GetParam().parts);
    EXPECT_EQ(LineOfGroup(groups[0]).label, "P 540.000 + Q 543.600 (mean)");
}

INSTANTIATE_TEST_SUITE_P(Table, SnapBlend,
                         ::testing::Values(
                             // 540 and 543.6 nm each show a peak: both parts, each on its own.
                             BlendCase{"Resolved", {100, 467, 479, 900}, {1, 2}},
                             // One peak between them: no parts.
                             BlendCase{"OnePeak", {100, 474, 900}, {}},
                             // Two peaks, but 1.2 nm apart instead of 3.6: not the blend's parts.
                             BlendCase{"WrongSpacing", {100, 472, 476, 900}, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StraightLineGuess, IsTheTwoPointCalibration) {
    const WavelengthGuess guess = StraightLineGuess(400, 700, 300);
    EXPECT_DOUBLE_EQ(guess(0), 400);
    EXPECT_DOUBLE_EQ(guess(150), 550);
    EXPECT_DOUBLE_EQ(guess(299), 699);
}

// The science figure: a fluorescent lamp photographed through a bending dispersion.
// A two-point calibration at the true ends puts Hg 546.074 nm about 6 nm low; a cubic fit
// from the library's fluorescent-lamp lines puts every one of them within 0.5 nm of truth.
// Bright lines are peaks of the intensity, dark lines peaks of its negative.
TEST(FindLinePeaks, EmissionFindsABrightLineAndAbsorptionADarkOne) {
    std::vector<double> bright(100, 100.0), dark(100, 100.0);
    for (int i = -3; i <= 3; ++i) {
        bright[size_t(60 + i)] += 40.0 * std::exp(-i * i / 2.0);
        dark[size_t(30 + i)] -= 40.0 * std::exp(-i * i / 2.0);
    }
    const std::vector<Peak> lines = FindLinePeaks(bright, LineKind::Emission);
    const std::vector<Peak> dips = FindLinePeaks(dark, LineKind::Absorption);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(dips.size(), 1u);
    EXPECT_NEAR(lines[0].position, 60.0, 0.01);
    EXPECT_NEAR(dips[0].position, 30.0, 0.01);
    for (const Peak& p : FindLinePeaks(dark, LineKind::Emission))
        EXPECT_GT(std::fabs(p.position - 30.0), 3.0); // never at the dark line itself
}

TEST(IdentifiedLamp, ModelledFluorescentLampComesWithinHalfANanometre) {
    const std::vector<double> series = model::FluorescentLampSeries();
    const WavelengthGuess twoPoint =
        StraightLineGuess(model::kBlueEnd, model::kRedEnd, model::kPoints);
    const double twoPointError = twoPoint(model::TrueIndex(546.074)) - 546.074;
    EXPECT_NEAR(twoPointError, -6.0, 0.5);

    const LineSet* set = FindLineSet("fluorescent");
    ASSERT_NE(set, nullptr);
    const LineIdentification calibration =
        IdentifyLines({series, set->kind, set->lines, 3, std::nullopt});
    ASSERT_TRUE(calibration.ok()) << calibration.refusal;
    // The green Tb band shows its own peak 4 nm below Hg 546.074, so the mercury line is used
    // on its own; the sharp lines (Hg 404.7, 435.8, 546.1, Eu 611.6) and, for the check of a
    // cubic, the surest of the phosphor features: five lines fitted (the 580-595 and 622-631
    // humps only help recognise the lamp).
    EXPECT_EQ(calibration.positions().size(), 5u);
    // Truth: the lamp's own centres (the phosphor bands sit a few tenths off the library).
    for (const model::LampLine& line : model::kLampLines) {
        if (line.wavelength > 615)
            continue; // beyond the reddest line of the set
        const double fitted =
            FittedWavelength(*calibration.fit.fit, model::TrueIndex(line.wavelength));
        EXPECT_NEAR(fitted, line.wavelength, 0.5) << line.name;
    }
    // This lamp puts its Tb band at 488.0 nm, where the set (from photographs) expects 489.0
    // +-1 nm: that line's residual of about 1 nm sets the RMS.
    ASSERT_TRUE(calibration.fit.rms);
    EXPECT_LT(*calibration.fit.rms, 1.0);
}

// Sunlight: the Fraunhofer set's dark lines are found as peaks of the negated series.
TEST(IdentifiedLamp, FraunhoferAbsorptionLinesCalibrateAsDips) {
    const LineSet* sun = FindLineSet("sun");
    ASSERT_NE(sun, nullptr);
    ASSERT_EQ(sun->kind, LineKind::Absorption);
    // 1001 points from 400 to 700 nm, truly 1.5 nm redder than the straight first guess.
    std::vector<double> series(kPoints, 1.0);
    for (const SpectralLine& line : sun->lines)
        for (int64_t i = 0; i < kPoints; ++i) {
            const double d = (Straight(double(i)) - 1.5 - line.wavelength) / 0.4;
            series[size_t(i)] -= 0.5 * std::exp(-0.5 * d * d);
        }
    const LineIdentification c = IdentifyLines({series, sun->kind, sun->lines, 1, std::nullopt});
    ASSERT_TRUE(c.ok()) << c.refusal;
    EXPECT_GE(c.positions().size(), 6u);
    EXPECT_NEAR(FittedWavelength(*c.fit.fit, 500.0), Straight(500.0) - 1.5, 0.05);
}

// The same lamp calibrated from its mercury lines alone with the default degree 2: every
// mercury line, the Eu 611 band that took no part in the fit, and every point between the
// outermost lines used come within the figures below, where the two-point calibration at the
// true ends is several nm off. The figures are printed for the record.
TEST(IdentifiedLamp, MercuryLinesAloneCalibrateTheModelledLamp) {
    const std::vector<double> series = model::FluorescentLampSeries();
    const WavelengthGuess twoPoint =
        StraightLineGuess(model::kBlueEnd, model::kRedEnd, model::kPoints);
    const LineSet* set = FindLineSet("mercury");
    ASSERT_NE(set, nullptr);
    const LineIdentification calibration =
        IdentifyLines({series, set->kind, set->lines, 2, std::nullopt});
    ASSERT_TRUE(calibration.ok()) << calibration.refusal;
    const DispersionFit& fit = *calibration.fit.fit;
    ASSERT_GE(calibration.positions().size(), 4u);
    const auto fitted = [&](double index) { return FittedWavelength(fit, index); };

    double worstLine = 0, worstTwoPointLine = 0;
    for (const model::LampLine& line : model::kLampLines) {
        if (std::string_view(line.name).substr(0, 3) != "Hg ")
            continue;
        const double index = model::TrueIndex(line.wavelength);
        worstLine = std::max(worstLine, std::fabs(fitted(index) - line.wavelength));
        worstTwoPointLine =
            std::max(worstTwoPointLine, std::fabs(twoPoint(index) - line.wavelength));
    }
    const double eu = 611.3; // the lamp's own Eu band centre
    const double euError = fitted(model::TrueIndex(eu)) - eu;
    const double euTwoPoint = twoPoint(model::TrueIndex(eu)) - eu;
    const double first = calibration.lines.front().peak.position;
    const double last = calibration.lines.back().peak.position;
    double worstBand = 0, worstTwoPointBand = 0;
    for (double i = std::ceil(first); i <= last; i += 0.25) {
        worstBand = std::max(worstBand, std::fabs(fitted(i) - model::TrueWavelength(i)));
        worstTwoPointBand =
            std::max(worstTwoPointBand, std::fabs(twoPoint(i) - model::TrueWavelength(i)));
    }
    std::printf("mercury lines, degree 2, %zu lines, RMS %.3f nm\n"
                "  worst mercury line: fit %.3f nm, two-point %.3f nm\n"
                "  Eu 611.3 (not fitted): fit %+.3f nm, two-point %+.3f nm\n"
                "  worst over the band between the outermost lines: fit %.3f nm, two-point "
                "%.3f nm\n",
                calibration.positions().size(), calibration.fit.rms.value_or(-1), worstLine,
                worstTwoPointLine, euError, euTwoPoint, worstBand, worstTwoPointBand);
    EXPECT_LE(worstLine, 0.3);
    EXPECT_LE(std::fabs(euError), 0.3);
    EXPECT_LE(worstBand, 0.5);
    EXPECT_GT(worstTwoPointBand, 5.0); // the bend the fit takes out
}

} // namespace
} // namespace prismara
