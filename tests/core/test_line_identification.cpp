// SPDX-License-Identifier: GPL-3.0-or-later
#include "colour_band_sweep.h"
#include "line_identification.h"
#include "modelled_colour_band.h"
#include "modelled_grating_lamp.h"
#include "spectral_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace prismara {
namespace {

using model::GratingCamera;
using model::GratingLamp;

LineIdentification Identify(const std::vector<double>& series, const char* set, int degree,
                            std::optional<TypedEnds> hint = std::nullopt) {
    const LineSet* lines = FindLineSet(set);
    return IdentifyLines({series, lines->kind, lines->lines, degree, hint});
}

// The largest error of the fit at the true places of these wavelengths inside the band.
double LargestLineError(const GratingLamp& lamp, const DispersionFit& fit,
                        std::initializer_list<double> wavelengths) {
    double largest = 0;
    const double first = lamp.wavelength(0), last = lamp.wavelength(lamp.count() - 1.0);
    for (double w : wavelengths)
        if (w > first && w < last)
            largest = std::max(largest, std::fabs(FittedWavelength(fit, lamp.index(w)) - w));
    return largest;
}

constexpr std::initializer_list<double> kCheckedLines = {404.656, 435.833, 546.074, 611.6};

// A classroom grating of 600 lines/mm before a phone's camera, with a slit narrow enough to
// part the green Tb band from Hg 546.1 nm.
GratingCamera ClassroomCamera() {
    GratingCamera camera;
    camera.linesPerMm = 600;
    camera.blueEnd = 395, camera.redEnd = 660, camera.resolution = 0.8;
    return camera;
}

using model::RandomGrating;

// Mercury alone gives four lines (the yellow pair unresolved), too few for a checked fit of
// degree 3, so that set is tried at degree 2.
TEST(IdentifyLines, ModelledGratingLampIsCalibratedWithinAFewTenths) {
    for (int degree : {2, 3}) {
        for (const char* set : {"fluorescent", "mercury"}) {
            if (degree == 3 && std::string(set) == "mercury")
                continue;
            const GratingLamp lamp(ClassroomCamera());
            const LineIdentification id = Identify(lamp.series(), set, degree);
            ASSERT_TRUE(id.ok()) << set << " degree " << degree << ": " << id.refusal;
            const DispersionFit& fit = *id.fit.fit;
            const bool mercury = std::string(set) == "mercury";
            for (double w : kCheckedLines) {
                if (mercury && w > 600)
                    continue;
                EXPECT_LT(LargestLineError(lamp, fit, {w}), 0.3)
                    << set << ' ' << degree << ' ' << w;
            }
            if (mercury)
                continue;
            for (double i = lamp.index(404.656); i <= lamp.index(611.6); i += 1)
                ASSERT_LT(std::fabs(FittedWavelength(fit, i) - lamp.wavelength(i)), 0.5)
                    << set << " degree " << degree << " at point " << i;
        }
    }
}

// A seeded sweep over gratings, cameras, crops, noise and exposure: a refusal is allowed, a
// wrong fit never.
TEST(IdentifyLines, NoAcceptedFitOfAModelledLampPutsALineMoreThanFiveNanometresOff) {
    test::NoiseSource pick(424242);
    int runs = 0, refused = 0;
    for (int k = 0; k < 240; ++k) {
        GratingCamera camera = RandomGrating(pick, 500);
        camera.seed = 1000 + static_cast<uint64_t>(k);
        const GratingLamp lamp(camera);
        if (lamp.count() < 40)
            continue;
        const char* set = k % 3 == 2 ? "mercury" : "fluorescent";
        const int degree = 1 + k % 3;
        const LineIdentification id = Identify(lamp.series(), set, degree);
        ++runs;
        if (!id.ok()) {
            ++refused;
            continue;
        }
        EXPECT_LE(LargestLineError(lamp, *id.fit.fit, kCheckedLines), 5.0)
            << "run " << k << ": " << set << " degree " << degree << ", " << lamp.count()
            << " points, " << camera.blueEnd << " to " << camera.redEnd << " nm";
    }
    EXPECT_GE(runs, 200);
    std::printf("modelled lamps: %d runs, %d refused\n", runs, refused);
}

// A seeded sweep of bands as colour cameras photograph them: fluorescent lamps behind gratings
// of 300 to 1200 lines/mm (crops, blur, noise, clipping, cameras of different colours and white
// balance), tungsten bulbs bare and through dyes, and white LEDs; blind, with the hint 400-700 nm
// and with the band's true ends. A lamp may be refused, never read wrong; nothing else is read.
TEST(IdentifyLines, PhotographedBandsAreNeverReadWrongAndContinuaAndLedsNever) {
    using model::ColourBand;
    using model::LightKind;
    int lamps = 0, refusedLamps = 0, others = 0;
    for (const model::SweptBand& swept : model::ColourBandSweep()) {
        const model::ColourBandSettings& s = swept.settings;
        const GratingCamera& grating = s.grating;
        const int k = swept.index;
        const char* set = swept.set;
        const int degree = swept.degree;
        const std::optional<TypedEnds>& hint = swept.hint;
        const ColourBand band(s);
        const auto photographed = band.photograph();
        const GratingLamp& lamp = band.geometry();
        const LineSet* lines = FindLineSet(set);
        IdentificationRequest request{photographed.total, lines->kind, lines->lines, degree, hint};
        request.colours = &photographed.colours;
        const LineIdentification id = IdentifyLines(request);
        const std::string what = "band " + std::to_string(k) + ": " + set + " degree " +
                                 std::to_string(degree) + ", " + std::to_string(lamp.count()) +
                                 " points, " + std::to_string(grating.blueEnd) + " to " +
                                 std::to_string(grating.redEnd) + " nm";
        if (s.light != LightKind::FluorescentLamp) {
            ++others;
            EXPECT_FALSE(id.ok()) << what << ": a band without lamp lines was read";
            // Nor at any other degree, or the degree the lines choose.
            for (const int other : {kAutoDegree, 1, 2, 3}) {
                request.degree = other;
                EXPECT_FALSE(IdentifyLines(request).ok())
                    << what << ": read at degree " << other << " (0: auto)";
            }
            continue;
        }
        ++lamps;
        if (!id.ok()) {
            ++refusedLamps;
            continue;
        }
        for (const IdentifiedLine& line : id.lines) {
            if (line.fitted) {
                EXPECT_LE(std::fabs(lamp.wavelength(line.peak.position) - line.wavelength), 5.0)
                    << what << ": " << line.label << " read at point " << line.peak.position;
            }
        }
        EXPECT_LE(LargestLineError(lamp, *id.fit.fit, kCheckedLines), 5.0) << what;
    }
    EXPECT_GE(lamps + others, 300);
    std::printf("photographed bands: %d lamps, %d refused; %d without lines\n", lamps, refusedLamps,
                others);
}

// A hint narrows the search; a wrong one ends in a refusal, never in a fit that follows it.
TEST(IdentifyLines, AHintNeverLeadsToAWrongFit) {
    const GratingLamp lamp(ClassroomCamera());
    const auto series = lamp.series();
    const LineIdentification right = Identify(series, "fluorescent", 2, TypedEnds{400, 700});
    ASSERT_TRUE(right.ok()) << right.refusal;
    EXPECT_LT(LargestLineError(lamp, *right.fit.fit, kCheckedLines), 0.3);
    const LineIdentification wrong = Identify(series, "fluorescent", 2, TypedEnds{480, 800});
    EXPECT_FALSE(wrong.ok());
    EXPECT_EQ(wrong.refusal.rfind(kNoReadingMatchesHintMessage, 0), 0u) << wrong.refusal;
    EXPECT_EQ(wrong.refusal.find("prism"), std::string::npos) << wrong.refusal;
}

std::vector<double> LinesAt(std::size_t n, std::initializer_list<std::pair<double, double>> lines,
                            double width = 1.5) {
    std::vector<double> s(n, 0.02);
    test::NoiseSource noise(5);
    for (std::size_t i = 0; i < n; ++i) {
        for (const auto& [centre, amplitude] : lines) {
            const double d = (static_cast<double>(i) - centre) / width;
            s[i] += amplitude * std::exp(-0.5 * d * d);
        }
        s[i] += 0.002 * noise.Gaussian();
    }
    return s;
}

// A prism's band: wavelength from the index with a dispersion four times larger in the red.
std::vector<double> PrismBand(const char* set) {
    const std::size_t n = 600;
    auto index = [&](double lambda) {
        const double a = 1 / (390.0 * 390.0), b = 1 / (700.0 * 700.0);
        return (a - 1 / (lambda * lambda)) / (a - b) * (n - 1);
    };
    std::vector<double> s(n, 0.02);
    for (const SpectralLine& line : FindLineSet(set)->lines)
        for (std::size_t i = 0; i < n; ++i) {
            const double d = (static_cast<double>(i) - index(line.wavelength)) / 1.5;
            s[i] += line.strength * std::exp(-0.5 * d * d);
        }
    return s;
}

struct RefusalCase {
    const char* name;
    std::vector<double> series;
    const char* set;
    int degree;
    const char* reason; // part of the refusal
};

class Refusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refusals, AmbiguousOrUnphysicalPatternsAreRefusedNotMatched) {
    const RefusalCase& c = GetParam();
    const LineIdentification id = Identify(c.series, c.set, c.degree);
    EXPECT_FALSE(id.ok());
    EXPECT_NE(id.refusal.find(c.reason), std::string::npos) << id.refusal;
}

INSTANTIATE_TEST_SUITE_P(
    Table, Refusals,
    ::testing::Values(
        RefusalCase{"two_lines", LinesAt(400, {{100, 1.0}, {300, 0.8}}), "mercury", 1,
                    "stand out in the band"},
        // A crop holding 435.8 and 546.1 alone: any two lines of the set fit two peaks.
        RefusalCase{"crop_with_two_lines", LinesAt(400, {{60, 0.9}, {340, 1.0}, {200, 0.05}}),
                    "fluorescent", 1, ""},
        RefusalCase{"three_evenly_spaced_peaks", LinesAt(400, {{50, 1.0}, {200, 1.0}, {350, 1.0}}),
                    "mercury", 1, "No reading of the band"},
        RefusalCase{"prism", PrismBand("fluorescent"), "fluorescent", 2, "prism"},
        RefusalCase{"degree_out_of_range", LinesAt(100, {{50, 1}}), "mercury", 4, "degree"},
        // Bands with no peaks at all.
        RefusalCase{"flat", std::vector<double>(400, 0.5), "fluorescent", 2, "stand out"},
        RefusalCase{"dark", std::vector<double>(400, 0.0), "mercury", 1, "stand out"},
        RefusalCase{"noise_only", LinesAt(400, {}), "fluorescent", 1, ""},
        RefusalCase{"three_points", LinesAt(3, {{1, 1.0}}), "mercury", 1, "stand out"}),
    [](const auto& info) { return std::string(info.param.name); });

// Dips of a typed list are found as minima of the series.
TEST(IdentifyLines, TypedDipsAreFoundAsMinima) {
    const GratingLamp lamp(ClassroomCamera());
    std::vector<double> dark = lamp.series();
    for (double& v : dark)
        v = 1.0 - v;
    std::vector<SpectralLine> dips;
    for (double w : {404.656, 435.833, 489.0, 546.074, 611.6})
        dips.push_back({"dip", w, 0.5});
    const LineIdentification id = IdentifyLines({dark, LineKind::Absorption, dips, 2, {}});
    ASSERT_TRUE(id.ok()) << id.refusal;
    EXPECT_LT(LargestLineError(lamp, *id.fit.fit, {435.833, 546.074}), 0.5);
}

} // namespace
} // namespace prismara
