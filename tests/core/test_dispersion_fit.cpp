// SPDX-License-Identifier: GPL-3.0-or-later
#include "dispersion_fit.h"
#include "least_squares.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

namespace prismara {
namespace {

// Exercises a least-squares solver on small hand-made systems, then a dispersion fit that turns
// line positions and wavelengths into a polynomial. The fit tests sample a known cubic or write
// positions by hand, pass them to FitDispersion with a degree and kPoints, and read the optional
// fit, optional rms, residuals, warnings and error from the result. Refusals run through a table
// in which each row pairs bad input with a part of the expected error. Indices run from 0 to
// kPoints - 1 = 1000, and the polynomial's variable is that index scaled about the middle.
constexpr int64_t kPoints = 1001; // m = 500

// 540 + 170 t + 6 t^2 - 4 t^3 at index i: rising over the whole run.
double Known(double i) {
    // Maps indices 0..1000 to t = -1..1, so Known(0) = 540 - 170 + 6 + 4 = 380 and Known(1000) =
    // 712. The slope 170 + 12t - 12t^2 stays at 146 or more over that range.
    const double t = (i - 500.0) / 500.0;
    return 540 + 170 * t + 6 * t * t - 4 * t * t * t;
}

// Samples f at each index, so a fit of high enough degree should leave nothing but rounding as
// residual.
std::vector<LinePosition> LinesOf(const std::vector<double>& indices, double (*f)(double)) {
    std::vector<LinePosition> lines;
    for (double i : indices)
        lines.push_back({i, f(i), 0.001});
    return lines;
}

TEST(LeastSquares, SolvesAnOverdeterminedSystemExactlyWhenConsistent) {
    // Rows (1, x) for x = 0..3 and b = 2 + 3x.
    const auto x = SolveLeastSquares({1, 0, 1, 1, 1, 2, 1, 3}, 4, 2, {2, 5, 8, 11});
    // An empty result must end the test here, before the optional is dereferenced.
    ASSERT_TRUE(x);
    EXPECT_NEAR((*x)[0], 2.0, 1e-12);
    EXPECT_NEAR((*x)[1], 3.0, 1e-12);
}

TEST(LeastSquares, RefusesDependentColumnsAndTooFewRows) {
    // The second column is twice the first, so no unique solution exists even though this
    // right-hand side is consistent.
    EXPECT_FALSE(SolveLeastSquares({1, 2, 2, 4, 3, 6}, 3, 2, {1, 2, 3}));
    // One row cannot settle three unknowns.
    EXPECT_FALSE(SolveLeastSquares({1, 2, 3}, 1, 3, {1}));
}

TEST(DispersionFit, RecoversAKnownCubic) {
    const auto lines = LinesOf({12.5, 150, 333.3, 480, 610, 777.7, 990}, Known);
    // Seven lines against four coefficients leave three degrees of freedom, which is why an rms is
    // expected below.
    const DispersionFitResult result = FitDispersion(lines, 3, kPoints);
    ASSERT_TRUE(result.fit) << result.error;
    // Coefficients come lowest power first and belong to t, not to the raw index, so they match
    // Known term by term.
    const std::vector<double> expected{540, 170, 6, -4};
    for (std::size_t k = 0; k < 4; ++k)
        EXPECT_NEAR(result.fit->coefficients[k], expected[k], 1e-9) << "c" << k;
    ASSERT_TRUE(result.rms);
    EXPECT_LT(*result.rms, 1e-9);
    for (double r : result.residuals)
        EXPECT_LT(std::fabs(r), 1e-9);
    EXPECT_TRUE(result.warnings.empty());
    const std::vector<double> all = FittedWavelengths(*result.fit, kPoints);
    ASSERT_EQ(all.size(), static_cast<std::size_t>(kPoints));
    EXPECT_NEAR(all.front(), Known(0), 1e-9);
    EXPECT_NEAR(all.back(), Known(1000), 1e-9);
}

TEST(DispersionFit, ReportsResidualsAndRmsWithTheDegreesOfFreedom) {
    // A straight line through four points, two pushed up and two down by 0.1 nm.
    std::vector<LinePosition> lines{
        {0, 400.1, 0}, {300, 489.9, 0}, {700, 610.1, 0}, {1000, 699.9, 0}};
    const DispersionFitResult result = FitDispersion(lines, 1, kPoints);
    ASSERT_TRUE(result.fit);
    ASSERT_TRUE(result.rms);
    double sum = 0;
    for (double r : result.residuals)
        sum += r * r;
    // Four points less two coefficients leave two degrees of freedom, so the divisor is 2 and not
    // 4.
    EXPECT_NEAR(*result.rms, std::sqrt(sum / 2), 1e-12);
}

TEST(DispersionFit, ExactlyDegreePlusOneLinesIsAcceptedWithoutCheck) {
    const auto lines = LinesOf({100, 500, 900}, Known);
    const DispersionFitResult result = FitDispersion(lines, 2, kPoints);
    ASSERT_TRUE(result.fit);
    // Three lines fix all three coefficients of a parabola; with no degree of freedom left there
    // is nothing to divide by, hence no rms.
    EXPECT_FALSE(result.rms);
    ASSERT_FALSE(result.warnings.empty());
    EXPECT_NE(result.warnings[0].find("no check possible"), std::string::npos);
}

TEST(DispersionFit, WarnsWhenTheBandRunsFarBeyondTheOutermostLines) {
    // Both ends lie 200 of 1000 index steps beyond the nearest line, giving 20 % twice: the blue
    // warning first, then the red.
    const auto lines = LinesOf({200, 400, 600, 800}, Known);
    const DispersionFitResult result = FitDispersion(lines, 1, kPoints);
    ASSERT_TRUE(result.fit);
    ASSERT_EQ(result.warnings.size(), 2u);
    EXPECT_EQ(result.warnings[0], "The band runs 20 % of its length beyond the bluest line; "
                                  "wavelengths there are extrapolated.");
    EXPECT_NE(result.warnings[1].find("reddest"), std::string::npos);
}

// The name also becomes the test's name, so it must be unique and hold letters, digits or
// underscores.
struct RefusalCase {
    const char* name;
    std::vector<LinePosition> lines;
    int degree;
    const char* message; // a part of the error
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class DispersionFitRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(DispersionFitRefusal, RefusesWithAClearMessage) {
    const RefusalCase& c = GetParam();
    const DispersionFitResult result = FitDispersion(c.lines, c.degree, kPoints);
    EXPECT_FALSE(result.fit);
    EXPECT_NE(result.error.find(c.message), std::string::npos) << result.error;
}

// Cases avoid tripping another rule first: Degree4 brings five lines, enough for a quartic, so the
// degree itself is what gets refused.
INSTANTIATE_TEST_SUITE_P(
    Table, DispersionFitRefusal,
    ::testing::Values(
        RefusalCase{"TooFewLines",
                    {{100, 450, 0}, {900, 650, 0}},
                    2,
                    "needs at least 3 lines; 2 were found"},
        RefusalCase{"Decreasing",
                    {{100, 650, 0}, {500, 550, 0}, {900, 450, 0}},
                    1,
                    "ends of the band look swapped"},
        // Rises at both ends but turns back in between.
        RefusalCase{"TurnsBack",
                    {{0, 400, 0}, {300, 560, 0}, {600, 480, 0}, {1000, 700, 0}},
                    3,
                    "do not rise steadily"},
        RefusalCase{
            "SamePlace", {{300, 500, 0}, {300, 501, 0}, {300, 502, 0}}, 1, "lie at the same place"},
        RefusalCase{"OutsideTheBand", {{-1, 400, 0}, {900, 650, 0}}, 1, "outside the band"},
        RefusalCase{"Degree4",
                    {{0, 400, 0}, {200, 450, 0}, {400, 500, 0}, {600, 550, 0}, {800, 600, 0}},
                    4,
                    "must be 1, 2 or 3"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace prismara
