// SPDX-License-Identifier: GPL-3.0-or-later
#include "absorbance_reading.h"
#include "beer_lambert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace prismara {
namespace {

std::vector<Standard> Standards(const std::vector<double>& x, const std::vector<double>& y) {
    std::vector<Standard> standards;
    for (size_t i = 0; i < x.size(); ++i)
        standards.push_back({"S" + std::to_string(i + 1), x[i], y[i]});
    return standards;
}

// Miller & Miller, Statistics and Chemometrics for Analytical Chemistry, the fluorescence
// calibration example (pg/mL against signal). The book gives b = 1.93, a = 1.52, r = 0.9989,
// s(y/x) = 0.4329, s(b) = 0.0409, s(a) = 0.2950, and for y0 = 13.5 read once x0 = 6.21 with
// s(x0) = 0.24. The full-precision values beside them were computed independently in Python
// with the textbook formulas (sums about the means).
const std::vector<double> kMillerX = {0, 2, 4, 6, 8, 10, 12};
const std::vector<double> kMillerY = {2.1, 5.0, 9.0, 12.6, 17.3, 21.0, 24.7};

TEST(BeerLambertFit, MillerMillerFluorescenceExampleWithIntercept) {
    const CalibrationFit fit = FitCalibration(Standards(kMillerX, kMillerY), false);
    ASSERT_TRUE(fit.ok()) << fit.error;
    ASSERT_TRUE(fit.errorsAvailable);
    EXPECT_NEAR(fit.slope, 1.930357142857143, 1e-12);
    EXPECT_NEAR(fit.intercept, 1.5178571428571406, 1e-12);
    EXPECT_NEAR(std::sqrt(fit.rSquared), 0.99887956534852, 1e-12);
    EXPECT_NEAR(*fit.residualSd, 0.43284771324005317, 1e-12);
    EXPECT_NEAR(*fit.slopeError, 0.040900264457006445, 1e-12);
    EXPECT_NEAR(*fit.interceptError, 0.2949360013595481, 1e-12);
    // The book's rounded figures.
    EXPECT_NEAR(fit.slope, 1.93, 0.005);
    EXPECT_NEAR(fit.intercept, 1.52, 0.005);
    EXPECT_NEAR(std::sqrt(fit.rSquared), 0.9989, 0.00005);

    const UnknownResult once = EvaluateUnknown(fit, {"U", {13.5}});
    ASSERT_TRUE(once.ok()) << once.error;
    EXPECT_NEAR(once.concentration, 6.207215541165588, 1e-12);
    EXPECT_NEAR(*once.concentrationUncertainty, 0.23975422270299107, 1e-12);
    EXPECT_NEAR(once.concentration, 6.21, 0.005);
    EXPECT_NEAR(*once.concentrationUncertainty, 0.24, 0.005);
    EXPECT_FALSE(once.extrapolated);

    // Three replicates averaging 13.5: only the 1/m term shrinks (Python: 0.1547970095420476).
    const UnknownResult thrice = EvaluateUnknown(fit, {"U", {13.4, 13.5, 13.6}});
    EXPECT_EQ(thrice.readingCount, 3);
    EXPECT_NEAR(thrice.meanAbsorbance, 13.5, 1e-12);
    EXPECT_NEAR(thrice.concentration, 6.207215541165588, 1e-12);
    EXPECT_NEAR(*thrice.concentrationUncertainty, 0.1547970095420476, 1e-12);
}

// Through the origin, by hand: sum(xy) = 766.4, sum(x^2) = 364, b = 766.4 / 364 = 2.105494505...
// The rest from Python: s = sqrt(sum(residual^2) / 6) = 0.9915485354577953,
// s(b) = s / sqrt(364) = 0.051971264729711614, uncentred R^2 = b^2 * 364 / sum(y^2) =
// 0.9963576234206967, and y0 = 13.5: x0 = 6.411795407098121,
// s(x0) = (s / b) sqrt(1 + y0^2 / (b^2 * 364)) = 0.49681677980023253.
TEST(BeerLambertFit, MillerMillerDataThroughTheOrigin) {
    const CalibrationFit fit = FitCalibration(Standards(kMillerX, kMillerY), true);
    ASSERT_TRUE(fit.ok()) << fit.error;
    EXPECT_EQ(fit.intercept, 0.0);
    EXPECT_FALSE(fit.interceptError.has_value());
    EXPECT_NEAR(fit.slope, 766.4 / 364, 1e-12);
    EXPECT_NEAR(*fit.residualSd, 0.9915485354577953, 1e-12);
    EXPECT_NEAR(*fit.slopeError, 0.051971264729711614, 1e-12);
    EXPECT_NEAR(fit.rSquared, 0.9963576234206967, 1e-12);
    const UnknownResult u = EvaluateUnknown(fit, {"U", {13.5}});
    EXPECT_NEAR(u.concentration, 6.411795407098121, 1e-12);
    EXPECT_NEAR(*u.concentrationUncertainty, 0.49681677980023253, 1e-12);
}

struct SmallCase {
    const char* name;
    std::vector<double> x, y;
    bool throughOrigin;
    const char* error; // part of the refusal; "" when the fit stands
    bool errorsAvailable;
    double slope; // checked when the fit stands
};

void PrintTo(const SmallCase& c, std::ostream* os) {
    *os << c.name;
}

class SmallFits : public testing::TestWithParam<SmallCase> {};

TEST_P(SmallFits, StandOrAreRefusedClearly) {
    const SmallCase& c = GetParam();
    const CalibrationFit fit = FitCalibration(Standards(c.x, c.y), c.throughOrigin);
    if (*c.error != '\0') {
        EXPECT_NE(fit.error.find(c.error), std::string::npos) << fit.error;
        // An unknown cannot be read from a refused line, and says why.
        const UnknownResult u = EvaluateUnknown(fit, {"U", {0.5}});
        EXPECT_FALSE(u.ok());
        EXPECT_NE(u.error.find(fit.error), std::string::npos);
        return;
    }
    ASSERT_TRUE(fit.ok()) << fit.error;
    EXPECT_NEAR(fit.slope, c.slope, 1e-12);
    EXPECT_EQ(fit.errorsAvailable, c.errorsAvailable);
    EXPECT_EQ(fit.slopeError.has_value(), c.errorsAvailable);
    EXPECT_EQ(fit.errorsMessage.empty(), c.errorsAvailable) << fit.errorsMessage;
    const UnknownResult u = EvaluateUnknown(fit, {"U", {fit.intercept + fit.slope}});
    ASSERT_TRUE(u.ok());
    EXPECT_NEAR(u.concentration, 1.0, 1e-12);
    EXPECT_EQ(u.concentrationUncertainty.has_value(), c.errorsAvailable);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SmallFits,
    testing::Values(
        SmallCase{"NoStandards", {}, {}, false, "no standards", false, 0},
        SmallCase{"NoStandardsThroughOrigin", {}, {}, true, "no standards", false, 0},
        SmallCase{"OneStandard", {2}, {0.4}, false, "only one standard", false, 0},
        SmallCase{"OneStandardThroughOriginGivesSlope", {2}, {0.4}, true, "", false, 0.2},
        SmallCase{"TwoStandards", {1, 3}, {0.3, 0.7}, false, "", false, 0.2},
        SmallCase{"TwoStandardsThroughOrigin", {1, 3}, {0.2, 0.61}, true, "", true, 0.203},
        SmallCase{"ThreeStandards", {0, 1, 2}, {0.01, 0.2, 0.41}, false, "", true, 0.2},
        SmallCase{"BlankThroughOrigin", {0, 1, 2}, {0, 0.2, 0.4}, true, "", true, 0.2},
        SmallCase{"EqualConcentrations",
                  {2, 2, 2},
                  {0.3, 0.4, 0.5},
                  false,
                  "same concentration",
                  false,
                  0},
        SmallCase{"AllZeroThroughOrigin", {0, 0}, {0.1, 0.2}, true, "concentration zero", false, 0},
        SmallCase{"ZeroSlope", {1, 2, 3}, {0.1, 0.1, 0.1}, false, "slope is zero", false, 0},
        SmallCase{"ZeroSlopeThroughOrigin", {1, 2}, {0, 0}, true, "slope is zero", false, 0},
        SmallCase{"NegativeConcentration",
                  {-1, 2, 3},
                  {0.1, 0.2, 0.3},
                  false,
                  "Standard \"S1\" has a negative concentration",
                  false,
                  0},
        SmallCase{"AbsorbanceNotANumber",
                  {1, 2, 3},
                  {0.1, NAN, 0.3},
                  false,
                  "Standard \"S2\" has an absorbance that is not a number",
                  false,
                  0}),
    [](const testing::TestParamInfo<SmallCase>& info) { return info.param.name; });

TEST(BeerLambertFit, PathLengthGivesMolarAbsorptivity) {
    const CalibrationFit fit = FitCalibration(Standards(kMillerX, kMillerY), false, 0.5);
    EXPECT_NEAR(*fit.molarAbsorptivity, 2 * fit.slope, 1e-12);
    EXPECT_NEAR(*fit.molarAbsorptivityError, 2 * *fit.slopeError, 1e-12);
    for (const std::optional<double> invalid : {std::optional<double>{}, std::optional(0.0),
                                                std::optional(-1.0), std::optional(double(NAN))})
        EXPECT_FALSE(FitCalibration(Standards(kMillerX, kMillerY), false, invalid)
                         .molarAbsorptivity.has_value());
}

TEST(BeerLambertUnknown, OutsideTheStandardsIsExtrapolatedAndLessCertain) {
    const CalibrationFit fit = FitCalibration(Standards(kMillerX, kMillerY), false);
    const UnknownResult inside = EvaluateUnknown(fit, {"in", {fit.intercept + 12 * fit.slope}});
    const UnknownResult above = EvaluateUnknown(fit, {"above", {30.0}});
    const UnknownResult below = EvaluateUnknown(fit, {"below", {1.0}});
    EXPECT_FALSE(inside.extrapolated); // the top standard itself is inside the range
    EXPECT_TRUE(above.extrapolated);
    EXPECT_TRUE(below.extrapolated);
    EXPECT_GT(above.concentration, 12);
    EXPECT_LT(below.concentration, 0);
    EXPECT_GT(*above.concentrationUncertainty, *inside.concentrationUncertainty);
}

TEST(BeerLambertUnknown, MissingOrBrokenReadingsAreRefused) {
    const CalibrationFit fit = FitCalibration(Standards(kMillerX, kMillerY), false);
    const std::vector<UnknownResult> results =
        EvaluateUnknowns(fit, {{"none", {}}, {"nan", {1.0, NAN}}, {"fine", {5.0}}});
    ASSERT_EQ(results.size(), 3u);
    EXPECT_NE(results[0].error.find("no absorbance reading"), std::string::npos);
    EXPECT_NE(results[1].error.find("not a number"), std::string::npos);
    EXPECT_TRUE(results[2].ok());
    EXPECT_EQ(results[2].label, "fine");
}

// ---- A modelled dye ----
//
// A dye with one Gaussian absorbance band (peak 525 nm, width sigma 35 nm) whose absorbance
// at the peak is kPeakSlope per umol/L in the cell used. Each standard and the unknown is a
// computed absorbance curve on an extraction-like grid (750 points over 400-700 nm) with
// independent Gaussian noise of 0.004 on every point. The series reads each curve at the
// simple maximum of the strongest standard, as the mean of the 5 nearest points.
constexpr double kPeakNm = 525, kBandSigmaNm = 35, kPeakSlope = 0.085, kNoise = 0.004;
constexpr double kUnknownConcentration = 5.7;
const std::vector<double> kDyeConcentrations = {2, 4, 6, 8, 10};

double Band(double nm) {
    return std::exp(-(nm - kPeakNm) * (nm - kPeakNm) / (2 * kBandSigmaNm * kBandSigmaNm));
}

// Box-Muller over the raw 32-bit engine, so the numbers are the same with every library.
class Noise {
public:
    explicit Noise(uint32_t seed) : engine_(seed) {}
    double operator()() {
        const double u1 = (engine_() + 0.5) / 4294967296.0, u2 = (engine_() + 0.5) / 4294967296.0;
        return kNoise * std::sqrt(-2 * std::log(u1)) * std::cos(2 * std::numbers::pi * u2);
    }

private:
    std::mt19937 engine_;
};

RatioResults DyeCurve(double concentration, Noise& noise) {
    constexpr int kPoints = 750;
    RatioResults ratio(kPoints);
    ratio.RatioCount = kPoints;
    for (int i = 0; i < kPoints; ++i) {
        ratio.RatioWavelength[i] = 400 + 300.0 * i / (kPoints - 1);
        ratio.Absorbance[i] = kPeakSlope * concentration * Band(ratio.RatioWavelength[i]) + noise();
    }
    return ratio;
}

struct DyeOutcome {
    double wavelength, trueSlope;
    CalibrationFit fit;
    UnknownResult unknown;
};

DyeOutcome MeasureDyeSeries(uint32_t seed) {
    Noise noise(seed);
    std::vector<RatioResults> curves;
    for (const double c : kDyeConcentrations)
        curves.push_back(DyeCurve(c, noise));
    BeerLambertSeries series;
    series.meanPoints = 5;
    series.wavelengthNm = SimpleAbsorbanceMaximum(curves.back()).value();
    for (size_t i = 0; i < curves.size(); ++i)
        series.standards.push_back(
            {"S", kDyeConcentrations[i],
             AbsorbanceAtWavelength(curves[i], series.wavelengthNm, series.meanPoints).value()});
    Unknown unknown{"U", {}};
    for (int replicate = 0; replicate < 3; ++replicate)
        unknown.readings.push_back(AbsorbanceAtWavelength(DyeCurve(kUnknownConcentration, noise),
                                                          series.wavelengthNm, series.meanPoints)
                                       .value());
    DyeOutcome out{
        series.wavelengthNm, kPeakSlope * Band(series.wavelengthNm), FitCalibration(series), {}};
    out.unknown = EvaluateUnknown(out.fit, unknown);
    return out;
}

TEST(BeerLambertModel, DyeSeriesRecoversSlopeAndUnknown) {
    const DyeOutcome d = MeasureDyeSeries(20240611);
    ASSERT_TRUE(d.fit.ok() && d.unknown.ok());
    EXPECT_NEAR(d.wavelength, kPeakNm, 10); // a noisy flat top; the slope is judged there
    // Within one standard error here (0.37); how often that holds is the next test's matter.
    EXPECT_LE(std::fabs(d.fit.slope - d.trueSlope), *d.fit.slopeError);
    EXPECT_NEAR(d.unknown.concentration, kUnknownConcentration, 0.03 * kUnknownConcentration);
    EXPECT_FALSE(d.unknown.extrapolated);
    std::printf("dye: lambda %.2f nm, slope %.5f +- %.5f (truth %.5f, %.2f SE), R2 %.6f, "
                "unknown %.4f +- %.4f (truth %.1f, %.2f %%)\n",
                d.wavelength, d.fit.slope, *d.fit.slopeError, d.trueSlope,
                (d.fit.slope - d.trueSlope) / *d.fit.slopeError, d.fit.rSquared,
                d.unknown.concentration, *d.unknown.concentrationUncertainty, kUnknownConcentration,
                100 * (d.unknown.concentration / kUnknownConcentration - 1));
}

// The standard errors must mean what they say: over many series the slope lies within one
// standard error of the truth as often as Student's t with n - 2 = 3 degrees of freedom
// predicts (60.9 %), and the unknown always within 3 %.
TEST(BeerLambertModel, StandardErrorsHaveTheirCoverage) {
    constexpr int kSeries = 400;
    int withinOne = 0, unknownWithin3Percent = 0;
    double worstUnknown = 0;
    for (uint32_t seed = 1; seed <= kSeries; ++seed) {
        const DyeOutcome d = MeasureDyeSeries(seed);
        ASSERT_TRUE(d.fit.ok() && d.unknown.ok());
        withinOne += std::fabs(d.fit.slope - d.trueSlope) <= *d.fit.slopeError;
        const double relative = std::fabs(d.unknown.concentration / kUnknownConcentration - 1);
        unknownWithin3Percent += relative <= 0.03;
        worstUnknown = std::max(worstUnknown, relative);
    }
    const double coverage = static_cast<double>(withinOne) / kSeries;
    std::printf("slope within 1 SE in %.1f %% of %d series; unknown worst %.2f %%\n",
                100 * coverage, kSeries, 100 * worstUnknown);
    EXPECT_NEAR(coverage, 0.609, 0.08);
    EXPECT_EQ(unknownWithin3Percent, kSeries);
}

} // namespace
} // namespace prismara
