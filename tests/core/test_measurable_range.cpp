// SPDX-License-Identifier: GPL-3.0-or-later
// What the photographs can measure: the rule on numbers, then modelled photographs of dyes
// with known absorbance and noise (tests/make_absorbance_photographs.py made them and derives
// the limit), then the peaks that may be read.
#include "measurable_range.h"
#include "measurement_session.h"
#include "spectrum_peaks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace prismara {
namespace {

const std::string kFolder = std::string(PRISMARA_TEST_DATA) + "/absorbance/";

RatioResults Ratio(const std::vector<double>& sample, const std::vector<double>& reference) {
    RatioResults ratio(64);
    ratio.RatioCount = static_cast<int>(sample.size());
    for (size_t i = 0; i < sample.size(); ++i) {
        ratio.RatioWavelength[i] = 500 + double(i);
        ratio.SampleTotal[i] = sample[i];
        ratio.ReferenceTotal[i] = reference[i];
        const double t = sample[i] / reference[i];
        ratio.Transmittance[i] = t;
        ratio.Absorbance[i] = t > 0 ? -std::log10(t) : kNoAbsorbanceMarker;
    }
    return ratio;
}

TEST(MeasurableRange, ThreeTimesTheScatterAboveTheFloorAndAPositiveBound) {
    // Floors: sample at level 10 with scatter 2 (so 3 sigma = 6), reference at 10 with 1.
    const LightFloor sample{10, 2, true}, reference{10, 1, true};
    struct Case {
        double s, r;
        bool beyond;
        double bound; // when beyond
    } cases[] = {
        {16.0, 1010, false, 0},                     // exactly 3 sigma above: measured
        {15.9, 1010, true, std::log10(997 / 11.9)}, // just under
        {10.0, 1010, true, std::log10(997 / 6.0)},  // at the floor
        {4.0, 1010, true, std::log10(997 / 6.0)},   // below it: as if at it
        {-50.0, 1010, true, std::log10(997 / 6.0)}, // the absorbance marker's case too
        {10.0, 19, false, 0},                       // reference as dark: no bound
        {1000, 1010, false, 0},
    };
    std::vector<double> s, r;
    for (const Case& c : cases)
        s.push_back(c.s), r.push_back(c.r);
    const MeasurableRange range = MeasurableRangeOf(Ratio(s, r), sample, reference);
    ASSERT_TRUE(range.known);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(range.isBeyond(int(i)), cases[i].beyond) << i;
        if (cases[i].beyond) {
            EXPECT_NEAR(range.lowerBound[i], cases[i].bound, 1e-12) << i;
        }
    }
    EXPECT_FALSE(MeasurableRangeOf(Ratio(s, r), LightFloor{}, reference).known);
    EXPECT_FALSE(MeasurableRangeOf(Ratio(s, r), LightFloor{}, reference).isBeyond(2));

    const std::string note = BeyondRangeNote(range, Ratio(s, r), ',');
    EXPECT_EQ(note, "Absorbance beyond what the photographs can measure at 4 points, "
                    "501,0\u2013504,0 nm: there the sample's light cannot be told from none (it "
                    "lies within 3 times its noise), so the absorbance is only a lower bound, at "
                    "least 1,9. Dilute the sample, use a shorter cell, or expose longer.");
}

// The model's truth per nm from 400: the dye's absorbance and the derived limit.
struct LimitTruth {
    std::vector<double> absorbance, limit;

    LimitTruth() {
        std::ifstream in(kFolder + "limit_truth.csv");
        std::string line;
        std::getline(in, line);
        int nm;
        double a, l;
        char comma;
        while (in >> nm >> comma >> a >> comma >> l)
            absorbance.push_back(a), limit.push_back(l);
    }
    static double At(const std::vector<double>& v, double nm) {
        const double x = nm - 400;
        const int j = std::clamp(int(x), 0, int(v.size()) - 2);
        return v[size_t(j)] + (v[size_t(j) + 1] - v[size_t(j)]) * (x - j);
    }
};

// Both photographs of a pair, both options on, as the window's Make Plot of absorbance.
struct ModelledPair {
    MeasurementSession session{EditionSettings::current()};
    PlotDescription plot;

    ModelledPair(const std::string& sample, const std::string& reference) {
        for (const auto& [side, file] :
             {std::pair{Side::Sample, sample}, {Side::Reference, reference}}) {
            EXPECT_EQ(session.loadPhotograph(side, kFolder + file).status, DecodeStatus::Ok);
            session.setEnds(side, 50, 66, 350, 54);
            session.setWavelengths(side, 400, 700);
        }
        session.setBandWidth(11);
        session.setExtractionOptions({.linearise = true, .subtractBackground = true});
        plot = session.makePlot(Trace::Absorbance, Abscissa::Wavelength);
    }
    std::vector<ShadedRange> beyond() const {
        std::vector<ShadedRange> ranges;
        for (const ShadedRange& r : plot.shaded)
            if (r.kind == ShadedRange::Kind::BeyondRange)
                ranges.push_back(r);
        return ranges;
    }
};

TEST(MeasurableRange, ShadingStartsWhereTheTrueAbsorbanceCrossesTheModelsLimit) {
    const LimitTruth truth;
    const ModelledPair pair("sample_limit.png", "reference_limit.png");
    const std::vector<ShadedRange> beyond = pair.beyond();
    ASSERT_FALSE(beyond.empty());
    // The shading's outer edges, half a point outside the outermost beyond points.
    const RatioResults& ratio = pair.session.ratio();
    const MeasurableRange& range = pair.session.measurableRange();
    const std::vector<PointRun> runs = range.runs();
    for (const int point : {runs.front().first, runs.back().last}) {
        const double nm = ratio.RatioWavelength[size_t(point)];
        EXPECT_NEAR(LimitTruth::At(truth.absorbance, nm), LimitTruth::At(truth.limit, nm), 0.2)
            << "shading starts at " << nm << " nm";
    }
    EXPECT_NEAR(beyond.front().from, ratio.RatioWavelength[size_t(runs.front().first)], 1.0);
    EXPECT_NEAR(beyond.back().to, ratio.RatioWavelength[size_t(runs.back().last)], 1.0);

    // Every absorbance shown as measured is the dye's wherever it is at most 2; the bounds hold.
    int checked = 0;
    for (int i = 0; i < ratio.RatioCount; ++i) {
        const double nm = ratio.RatioWavelength[size_t(i)];
        const double a = LimitTruth::At(truth.absorbance, nm);
        if (range.isBeyond(i)) {
            EXPECT_LE(range.lowerBound[size_t(i)], a) << nm;
            continue;
        }
        if (a > 2.0 || LimitTruth::At(truth.limit, nm) < 1.0) // where the lamp itself is dark
            continue;
        EXPECT_NEAR(ratio.Absorbance[size_t(i)], a, 0.1) << nm;
        ++checked;
    }
    EXPECT_GT(checked, 150);

    // The note names the range and the bound; the band is listed once, as a bound.
    EXPECT_TRUE(std::any_of(pair.plot.notes.begin(), pair.plot.notes.end(), [](const auto& n) {
        return n.starts_with("Absorbance beyond what the photographs can measure");
    }));
    const std::vector<SpectrumPeak> peaks =
        PeaksOfTrace(pair.session.spectrum(Side::Sample), pair.session.spectrum(Side::Reference),
                     ratio, Trace::Absorbance, Abscissa::Wavelength, &range);
    ASSERT_FALSE(peaks.empty());
    ASSERT_TRUE(peaks[0].beyond);
    EXPECT_NEAR(peaks[0].position, 560, 3);
    EXPECT_FALSE(peaks[0].fwhm);
    EXPECT_GT(peaks[0].height, 2.5);
    EXPECT_LT(peaks[0].height, 4.0);
    EXPECT_EQ(std::count_if(peaks.begin(), peaks.end(), [](const auto& p) { return p.beyond; }), 1);
}

TEST(MeasurableRange, ADyeOfPeakOneIsMeasuredWhole) {
    for (const char* camera : {"srgb", "gamma22"}) {
        const ModelledPair pair(std::string("sample_") + camera + "_c100.jpg",
                                std::string("reference_") + camera + ".jpg");
        EXPECT_TRUE(pair.beyond().empty()) << camera;
        const std::vector<SpectrumPeak> peaks =
            PeaksOfTrace(pair.session.spectrum(Side::Sample),
                         pair.session.spectrum(Side::Reference), pair.session.ratio(),
                         Trace::Absorbance, Abscissa::Wavelength, &pair.session.measurableRange());
        ASSERT_FALSE(peaks.empty()) << camera;
        EXPECT_NEAR(peaks[0].position, 530, 1) << camera;
        EXPECT_NEAR(peaks[0].height, 1.0, 0.05) << camera;
        EXPECT_FALSE(peaks[0].beyond) << camera;
    }
}

} // namespace
} // namespace prismara
