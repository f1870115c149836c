// SPDX-License-Identifier: GPL-3.0-or-later
// The peaks of a plotted trace: where, how high and how wide, for modelled lines of known
// centre and width.
#include "spectrum_peaks.h"

#include "model_series.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

using namespace prismara;

namespace {

constexpr double kFwhmPerSigma = 2.3548200450309493; // 2 sqrt(2 ln 2)

std::vector<double> Indices(std::size_t n) {
    std::vector<double> x(n);
    std::iota(x.begin(), x.end(), 0.0);
    return x;
}

std::vector<double> Plus(std::vector<double> a, const std::vector<double>& b) {
    for (std::size_t i = 0; i < a.size(); ++i)
        a[i] += b[i];
    return a;
}

std::vector<double> Clipped(std::vector<double> a, double level) {
    for (double& v : a)
        v = std::min(v, level);
    return a;
}

std::vector<double> Noise(std::size_t n) {
    test::NoiseSource noise(7);
    std::vector<double> s(n);
    for (double& v : s)
        v = 10.0 + noise.Gaussian();
    return s;
}

struct PeakCase {
    const char* name;
    std::vector<double> y; // against point index
    HalfLevel rule;
    std::size_t count;
    // The strongest peak, when there is one.
    double position = 0, positionTolerance = 0;
    double height = 0;
    std::optional<double> fwhm = std::nullopt; // nullopt: it must have none
    double fwhmTolerance = 0;
};

void PrintTo(const PeakCase& c, std::ostream* os) {
    *os << c.name;
}

const PeakCase kCases[] = {
    {"SingleSharpLine", test::Gaussian(101, 50.3, 2.0, 100.0), HalfLevel::AboveFlankingMinima, 1,
     50.3, 0.05, 100.0, 2.0 * kFwhmPerSigma, 0.1},
    // Clipped at half its height: the top is placed at the flat run's centre, and the width is
    // where the unclipped line falls to half the clip level, 2 x sqrt(2 ln 4) sigma.
    {"ClippedFlatTop", Clipped(test::Gaussian(81, 40.0, 4.0, 2.0), 1.0),
     HalfLevel::AboveFlankingMinima, 1, 40.0, 0.05, 1.0, 2.0 * std::sqrt(2.0 * std::log(4.0)) * 4.0,
     0.1},
    // Closer than their full widths (6 sigma): the valley between them is the higher flanking
    // minimum, so the stronger is measured from there and comes out narrower than alone
    // (5.8 against 7.06 points).
    {"TwoPeaksCloserThanTheirWidths",
     Plus(test::Gaussian(101, 45.0, 3.0, 1.0), test::Gaussian(101, 57.0, 3.0, 0.9)),
     HalfLevel::AboveFlankingMinima, 2, 45.0, 0.05, 1.0, 5.8, 0.3},
    // Its red half runs past the band's end: no width.
    {"PeakAtTheEndOfTheBand", test::Gaussian(101, 98.0, 3.0, 5.0), HalfLevel::AboveFlankingMinima,
     1, 98.0, 0.3, 5.0, std::nullopt, 0},
    {"AbsorbanceOnABaselineIsMeasuredFromZero",
     Plus(test::Gaussian(101, 50.0, 4.0, 0.7), std::vector<double>(101, 0.3)), HalfLevel::AboveZero,
     1, 50.0, 0.05, 1.0, 2.0 * std::sqrt(2.0 * std::log(0.7 / 0.2)) * 4.0, 0.1},
    {"PureNoise", Noise(2000), HalfLevel::AboveFlankingMinima, 0},
    {"OnePoint", {5.0}, HalfLevel::AboveZero, 0},
    {"NoPoint", {}, HalfLevel::AboveZero, 0},
};

class SpectrumPeaks : public ::testing::TestWithParam<PeakCase> {};

TEST_P(SpectrumPeaks, PlacesMeasuresAndOrdersThem) {
    const PeakCase& c = GetParam();
    const std::vector<double> x = Indices(c.y.size());
    const std::vector<SpectrumPeak> peaks = MaximaOf(x, c.y, c.rule);
    ASSERT_EQ(peaks.size(), c.count);
    if (c.count == 0)
        return;
    EXPECT_NEAR(peaks[0].position, c.position, c.positionTolerance);
    EXPECT_NEAR(peaks[0].height, c.height, 0.02 * c.height); // the highest point, not the model's
    ASSERT_EQ(peaks[0].fwhm.has_value(), c.fwhm.has_value());
    if (c.fwhm) {
        EXPECT_NEAR(*peaks[0].fwhm, *c.fwhm, c.fwhmTolerance);
    }
    for (std::size_t k = 1; k < peaks.size(); ++k) {
        EXPECT_LE(peaks[k].height, peaks[k - 1].height); // here the stronger is the higher
        ASSERT_TRUE(peaks[k].fwhm);
        EXPECT_LT(*peaks[k].fwhm, 3.0 * kFwhmPerSigma);
    }
}

INSTANTIATE_TEST_SUITE_P(Modelled, SpectrumPeaks, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Against falling wavelengths the same peak gets its wavelength and a positive width.
TEST(SpectrumPeaks, PositionsAndWidthsInTheAbscissasUnits) {
    const std::vector<double> y = test::Gaussian(101, 30.25, 3.0, 10.0);
    std::vector<double> x(101);
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = 700.0 - 2.0 * double(i);
    const std::vector<SpectrumPeak> peaks = MaximaOf(x, y, HalfLevel::AboveFlankingMinima);
    ASSERT_EQ(peaks.size(), 1u);
    EXPECT_NEAR(peaks[0].position, 700.0 - 2.0 * 30.25, 0.1);
    EXPECT_NEAR(*peaks[0].fwhm, 2.0 * 3.0 * kFwhmPerSigma, 0.2);
}

// A transmittance minimum is the absorbance peak: same place and width, the transmittance
// there as its height.
TEST(SpectrumPeaks, TransmittanceMinimaSitOnTheAbsorbancePeaks) {
    const std::vector<double> absorbance = test::Gaussian(121, 60.5, 5.0, 1.2);
    std::vector<double> transmittance(absorbance.size());
    for (std::size_t i = 0; i < absorbance.size(); ++i)
        transmittance[i] = std::pow(10.0, -absorbance[i]);
    std::vector<double> x(absorbance.size());
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = 400.0 + 2.5 * double(i);
    const std::vector<SpectrumPeak> maxima = MaximaOf(x, absorbance, HalfLevel::AboveZero);
    const std::vector<SpectrumPeak> minima = TransmittanceMinimaOf(x, transmittance, absorbance);
    ASSERT_EQ(minima.size(), 1u);
    EXPECT_EQ(minima[0].position, maxima[0].position);
    EXPECT_EQ(minima[0].fwhm, maxima[0].fwhm);
    EXPECT_NEAR(minima[0].height, std::pow(10.0, -1.2), 0.002);
}

TEST(SpectrumPeaks, OfTheTracesSeries) {
    TSpectrum sample(200), reference(200);
    sample.Count = 101;
    const std::vector<double> line = test::Gaussian(101, 40.0, 2.0, 50.0);
    std::copy(line.begin(), line.end(), sample.Total.begin());
    for (int i = 0; i < 101; ++i)
        sample.Wavelength[i] = 400.0 + 3.0 * i;
    RatioResults ratio(200);
    EXPECT_NEAR(PeaksOfTrace(sample, reference, ratio, Trace::SampleIntensity, Abscissa::Pixel)
                    .at(0)
                    .position,
                40.0, 0.05);
    EXPECT_NEAR(PeaksOfTrace(sample, reference, ratio, Trace::SampleIntensity, Abscissa::Wavelength)
                    .at(0)
                    .position,
                520.0, 0.15);
    EXPECT_TRUE(
        PeaksOfTrace(sample, reference, ratio, Trace::ReferenceIntensity, Abscissa::Pixel).empty());
    EXPECT_TRUE(
        PeaksOfTrace(sample, reference, ratio, Trace::BothIntensities, Abscissa::Pixel).empty());
    EXPECT_TRUE(PeaksOfTrace(sample, reference, ratio, Trace::Absorbance, Abscissa::Pixel).empty());
}

// Where the reference is dark, the quotient of two small numbers spikes higher than a real
// band: a dye band of absorbance 1.0 between dark ends whose noise reaches 2.5 (and one point
// with no absorbance) is the only peak, with its width.
TEST(SpectrumPeaks, RatioPeaksLeaveOutWhereTheReferenceIsDark) {
    const int n = 201;
    TSpectrum sample(n), reference(n);
    reference.Count = n;
    RatioResults ratio(n);
    ratio.RatioCount = n;
    const std::vector<double> band = test::Gaussian(n, 100.0, 8.0, 1.0);
    test::NoiseSource noise(3);
    for (int i = 0; i < n; ++i) {
        const bool dark = i < 30 || i > 170;
        reference.Wavelength[i] = 400.0 + 1.5 * i;
        reference.Total[i] = dark ? 2.0 : 1000.0;
        ratio.RatioWavelength[i] = 400.0 + 1.5 * i;
        ratio.ReferenceTotal[i] = reference.Total[i];
        ratio.Absorbance[i] = dark ? 1.0 + 1.5 * std::fabs(noise.Gaussian()) : band[i];
        ratio.Transmittance[i] = std::pow(10.0, -ratio.Absorbance[i]);
    }
    ratio.Absorbance[10] = kNoAbsorbanceMarker;
    ratio.Transmittance[10] = 0.0;
    ASSERT_GT(*std::max_element(ratio.Absorbance.begin(), ratio.Absorbance.begin() + 30), 2.5);

    for (Trace trace : {Trace::Absorbance, Trace::Transmittance}) {
        SCOPED_TRACE(int(trace));
        const std::vector<SpectrumPeak> peaks =
            PeaksOfTrace(sample, reference, ratio, trace, Abscissa::Wavelength);
        ASSERT_EQ(peaks.size(), 1u);
        EXPECT_NEAR(peaks[0].position, 550.0, 0.1);
        ASSERT_TRUE(peaks[0].fwhm);
        EXPECT_NEAR(*peaks[0].fwhm, 1.5 * 8.0 * kFwhmPerSigma, 0.3);
    }
}

} // namespace
