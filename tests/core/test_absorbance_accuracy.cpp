// SPDX-License-Identifier: GPL-3.0-or-later
// Absorbance from modelled photographs of a dye with known absorbance
// (tests/make_absorbance_photographs.py made them and says how).
#include "extraction.h"
#include "jpeg_decoder.h"
#include "transmittance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace prismara {
namespace {

const std::string kFolder = std::string(PRISMARA_TEST_DATA) + "/absorbance/";

struct Truth {
    std::vector<double> absorbance, referenceLight; // per nm from 400

    static const Truth& get() {
        static const Truth truth = [] {
            Truth t;
            std::ifstream in(kFolder + "truth.csv");
            std::string line;
            std::getline(in, line);
            int nm;
            double a, light;
            char comma;
            while (in >> nm >> comma >> a >> comma >> light)
                t.absorbance.push_back(a), t.referenceLight.push_back(light);
            return t;
        }();
        return truth;
    }
    static double at(const std::vector<double>& v, double nm) {
        const double x = nm - 400;
        const int j = std::clamp(int(x), 0, int(v.size()) - 2);
        return v[j] + (v[j + 1] - v[j]) * (x - j);
    }
};

TSpectrum Extract(const std::string& file, const ExtractionOptions& options) {
    DecodedPicture picture;
    const DecodeResult decoded = DecodeJpegFile(kFolder + file, picture);
    EXPECT_EQ(decoded.status, DecodeStatus::Ok) << file;
    TSpectrum s(4097);
    s.BlueX = 50, s.BlueY = 66, s.RedX = 350, s.RedY = 54, s.SpectrumWidth = 11;
    s.BlueWavelength = 400, s.RedWavelength = 700;
    CollectingSink sink;
    ExtractionDetails details;
    ExtractSpectrum(picture.view(), s, sink, options, &details);
    EXPECT_TRUE(sink.lines.empty());
    EXPECT_TRUE(details.notes.empty()) << details.notes.front();
    return s;
}

struct Accuracy {
    double rms;  // against the dye's absorbance, where the reference's light is above 5 % of
                 // its largest
    double peak; // mean measured absorbance over 525 to 535 nm
};

Accuracy Measure(const std::string& camera, const char* concentration, double c,
                 const ExtractionOptions& options) {
    const TSpectrum reference = Extract("reference_" + camera + ".jpg", options);
    const TSpectrum sample = Extract("sample_" + camera + "_c" + concentration + ".jpg", options);
    RatioResults ratio(4097);
    CollectingSink sink;
    ComputeTransmittanceAbsorbance(sample, reference, ratio, sink,
                                   RatioOptions{options.subtractBackground});
    const Truth& truth = Truth::get();
    double squares = 0, peak = 0;
    int n = 0, nearPeak = 0;
    for (int j = 0; j < ratio.RatioCount; ++j) {
        const double nm = ratio.RatioWavelength[j];
        if (std::fabs(nm - 530) <= 5)
            peak += ratio.Absorbance[j], ++nearPeak;
        if (Truth::at(truth.referenceLight, nm) <= 0.05)
            continue;
        const double error = ratio.Absorbance[j] - c * Truth::at(truth.absorbance, nm);
        squares += error * error;
        ++n;
    }
    EXPECT_GT(n, 200);
    return {std::sqrt(squares / n), peak / nearPeak};
}

const ExtractionOptions kDefault{false, false}, kLinear{true, false}, kBoth{true, true};

TEST(AbsorbanceAccuracy, BothOptionsRecoverTheDyeThroughAnSrgbCamera) {
    const Accuracy both = Measure("srgb", "100", 1.0, kBoth);
    EXPECT_LE(both.rms, 0.03);
    EXPECT_NEAR(both.peak, 1.0, 0.03);
}

TEST(AbsorbanceAccuracy, EachOptionHelpsWithEitherCamera) {
    // The figures, for the record: RMS error of the absorbance (and the peak found) per
    // camera, dye concentration and mode.
    std::printf("camera   conc  default        linearised     both\n");
    for (const char* camera : {"srgb", "gamma22"})
        for (const auto& [name, c] : {std::pair{"050", 0.5}, {"100", 1.0}, {"150", 1.5}}) {
            const Accuracy plain = Measure(camera, name, c, kDefault);
            const Accuracy linear = Measure(camera, name, c, kLinear);
            const Accuracy both = Measure(camera, name, c, kBoth);
            std::printf("%-8s %.1f   %.4f (%.2f)  %.4f (%.2f)  %.4f (%.2f)\n", camera, c, plain.rms,
                        plain.peak, linear.rms, linear.peak, both.rms, both.peak);
            EXPECT_LT(linear.rms, plain.rms) << camera << " " << c;
            EXPECT_LT(both.rms, linear.rms) << camera << " " << c;
        }
}

} // namespace
} // namespace prismara
