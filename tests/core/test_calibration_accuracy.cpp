// SPDX-License-Identifier: GPL-3.0-or-later
#include "colour_band_sweep.h"
#include "line_check.h"
#include "line_identification.h"
#include "modelled_school_lamps.h"
#include "number_format.h"
#include "spectral_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace prismara {
namespace {

using model::ColourBand;
using model::ColourBandSettings;
using model::GratingLamp;

LineIdentification Identify(const model::PhotographedColourBand& band, const char* set, int degree,
                            std::optional<TypedEnds> hint = std::nullopt) {
    const LineSet* lines = FindLineSet(set);
    IdentificationRequest request{band.total, lines->kind, lines->lines, degree, hint};
    request.colours = &band.colours;
    return IdentifyLines(request);
}

double ErrorAt(const GratingLamp& lamp, const DispersionFit& fit, double wavelength) {
    return FittedWavelength(fit, lamp.index(wavelength)) - wavelength;
}

// The largest error of the fit between the true places of two wavelengths.
double LargestErrorBetween(const GratingLamp& lamp, const DispersionFit& fit, double from,
                           double to) {
    double largest = 0;
    for (double i = lamp.index(from); i <= lamp.index(to); i += 0.5)
        largest = std::max(largest, std::fabs(FittedWavelength(fit, i) - lamp.wavelength(i)));
    return largest;
}

std::string Described(const LineIdentification& id) {
    std::string text = id.ok() ? "degree " + std::to_string(id.fit.fit->degree) : id.refusal;
    for (const IdentifiedLine& line : id.lines)
        text += "\n  " + line.label +
                (line.fitted ? " fitted, weight " + std::to_string(line.weight)
                             : std::string(" pattern")) +
                (line.weak ? ", weak" : "") + (line.crowded ? ", crowded" : "");
    return text;
}

// A tri-band lamp bent by 12 nm, blind, the degree left to the lines: with the green Tb band
// resolved from Hg 546.1 (a blur of 0.5 nm) and not (1.2 nm, where the two are fitted as the
// blend "seen as one" only if the fit needs it for its check).
TEST(CalibrationAccuracy, BentTriBandLampIsCalibratedToAFewTenths) {
    for (const double blur : {0.5, 1.2}) {
        for (const uint64_t seed : {44u, 45u, 46u}) {
            const ColourBand lamp(model::BentTriBandLamp(1200, 12, blur, seed));
            const LineIdentification id = Identify(lamp.photograph(), "fluorescent", kAutoDegree);
            const std::string what = "blur " + std::to_string(blur) + " seed " +
                                     std::to_string(seed) + ": " + Described(id);
            ASSERT_TRUE(id.ok()) << what;
            const DispersionFit& fit = *id.fit.fit;
            EXPECT_EQ(fit.degree, 2) << what;
            for (double w : {404.656, 435.833, 546.074, 611.6})
                EXPECT_LE(std::fabs(ErrorAt(lamp.geometry(), fit, w)), 0.3) << w << ' ' << what;
            EXPECT_LE(LargestErrorBetween(lamp.geometry(), fit, 404.656, 611.6), 0.5) << what;
        }
    }
}

// Lamps a school has that a calibration of degree 2 through four lines, or a straight one
// through three the colours confirm, reads: a webcam behind a CD or a DVD (dispersion bent by a
// quarter), a UV black-light lamp and a hydrogen tube (three lines each).
TEST(CalibrationAccuracy, DiscsBlackLightsAndHydrogenTubesAreCalibrated) {
    struct Case {
        const char* name;
        ColourBandSettings settings;
        const char* set;
        std::vector<double> lines; // checked where the band holds them
        int degree;                // the lines choose
    };
    const std::vector<double> fluorescent = {404.656, 435.833, 546.074, 611.6};
    const std::vector<Case> cases = {
        {"CD", model::DiscGrating(625, -20, 1000, 395, 690, 3), "fluorescent", fluorescent, 2},
        {"CD, longer focus", model::DiscGrating(625, -20, 1500, 395, 690, 4), "fluorescent",
         fluorescent, 2},
        {"DVD", model::DiscGrating(1350, 20, 700, 395, 690, 5), "fluorescent", fluorescent, 2},
        {"black light",
         model::LinesLamp(model::BlackLightLines(), 0.005, 600, 7),
         "mercury",
         {404.656, 435.833, 546.074},
         1},
        {"hydrogen tube",
         model::LinesLamp(model::HydrogenTubeLines(), 0.01, 600, 8),
         "hydrogen",
         {434.047, 486.135, 656.279},
         1},
    };
    for (const Case& c : cases) {
        const ColourBand lamp(c.settings);
        const LineIdentification id = Identify(lamp.photograph(), c.set, kAutoDegree);
        ASSERT_TRUE(id.ok()) << c.name << ": " << Described(id);
        EXPECT_EQ(id.fit.fit->degree, c.degree) << c.name << ": " << Described(id);
        for (const IdentifiedLine& line : id.lines)
            EXPECT_LE(std::fabs(lamp.geometry().wavelength(line.peak.position) - line.wavelength),
                      5.0)
                << c.name << ": " << line.label;
        for (double w : c.lines)
            EXPECT_LE(std::fabs(ErrorAt(lamp.geometry(), *id.fit.fit, w)), 5.0)
                << c.name << ' ' << w << ": " << Described(id);
    }
}

// A laser pointer's one line never calibrates; it checks a calibration made otherwise.
TEST(CalibrationAccuracy, AGreenLaserChecksACalibrationButNeverMakesOne) {
    const ColourBand laser(model::LinesLamp(model::GreenLaserLines(), 0.002, 600, 10));
    const auto band = laser.photograph();
    const LineIdentification id = Identify(band, "laser", kAutoDegree);
    EXPECT_FALSE(id.ok());
    EXPECT_EQ(id.refusal, kCheckOnlyMessage);
    const GratingLamp& geometry = laser.geometry();
    // A calibration 0.6 nm too red everywhere.
    const auto check = CheckLine(band.total, LineKind::Emission,
                                 [&](double i) { return geometry.wavelength(i) + 0.6; });
    ASSERT_TRUE(check.has_value());
    EXPECT_NEAR(check->at, 532.6, 0.1);
    EXPECT_EQ(LineCheckText(FindLineSet("laser")->lines.front(), *check),
              "Laser 532.000 nm lies at " + FormatFixed(check->at, 2) +
                  " nm on this calibration: " + FormatFixed(check->at - 532.0, 2) +
                  " nm above it.");
}

// u(wavelength) says how far the fit may be off: over every accepted fit of the seeded sweep
// (at its own degree and with the degree left to the lines), 90 to 99 % of all points of the
// bands lie within 2 u of the truth, and no reading is wrong.
TEST(CalibrationAccuracy, WavelengthUncertaintyIsHonest) {
    long within = 0, points = 0;
    int accepted = 0, lamps = 0, refused = 0;
    for (const model::SweptBand& swept : model::ColourBandSweep()) {
        if (swept.settings.light != model::LightKind::FluorescentLamp)
            continue;
        const ColourBand lamp(swept.settings);
        const auto band = lamp.photograph();
        const GratingLamp& geometry = lamp.geometry();
        for (const int degree : {swept.degree, kAutoDegree}) {
            ++lamps;
            const LineIdentification id = Identify(band, swept.set, degree, swept.hint);
            if (!id.ok()) {
                ++refused;
                continue;
            }
            ++accepted;
            const DispersionFit& fit = *id.fit.fit;
            for (const IdentifiedLine& line : id.lines) {
                if (line.fitted) {
                    EXPECT_LE(std::fabs(geometry.wavelength(line.peak.position) - line.wavelength),
                              5.0)
                        << "band " << swept.index << " degree " << degree << ": " << line.label;
                }
            }
            for (int64_t i = 0; i < geometry.count(); ++i) {
                const double index = static_cast<double>(i);
                const auto u = WavelengthUncertainty(fit, index);
                ASSERT_TRUE(u.has_value());
                ++points;
                within +=
                    std::fabs(FittedWavelength(fit, index) - geometry.wavelength(index)) <= 2 * *u;
            }
        }
    }
    const double share = static_cast<double>(within) / static_cast<double>(points);
    std::printf("sweep: %d readings, %d refused, %d accepted; %.1f %% of %ld points within 2 u\n",
                lamps, refused, accepted, 100 * share, points);
    EXPECT_GE(share, 0.90);
    EXPECT_LE(share, 0.99);
}

} // namespace
} // namespace prismara
