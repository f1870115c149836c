// SPDX-License-Identifier: GPL-3.0-or-later
// The cautions Make Plot adds to its notes: each rule firing, and quiet on its edge.
#include "cautions.h"
#include "measurement_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

using namespace prismara;

namespace {

constexpr int kCapacity = 64;

// A record of `count` points whose red and blue light lie at the given points.
TSpectrum Lit(int count, std::vector<std::pair<int, double>> red,
              std::vector<std::pair<int, double>> blue) {
    TSpectrum s(kCapacity);
    s.Count = count;
    for (auto [i, v] : red)
        s.Red[size_t(i)] = v;
    for (auto [i, v] : blue)
        s.Blue[size_t(i)] = v;
    return s;
}

struct ReversedCase {
    const char* name;
    TSpectrum spectrum;
    bool fires;
};

// Grey light of `level` from point `from` on, with red and blue added at single points.
TSpectrum Grey(int count, double level, std::vector<std::pair<int, double>> red,
               std::vector<std::pair<int, double>> blue, int from = 0) {
    TSpectrum s = Lit(count, {}, {});
    for (int i = from; i < count; ++i)
        s.Red[size_t(i)] = s.Blue[size_t(i)] = level;
    for (auto [i, v] : red)
        s.Red[size_t(i)] += v;
    for (auto [i, v] : blue)
        s.Blue[size_t(i)] += v;
    return s;
}

TEST(Cautions, ReversedEndsCompareTheRedAndBlueCentroids) {
    const ReversedCase cases[] = {
        {"red at the red end", Lit(10, {{8, 5}}, {{2, 5}}), false},
        {"red at the blue end", Lit(10, {{2, 5}}, {{8, 5}}), true},
        {"same centroid", Lit(10, {{4, 1}, {6, 1}}, {{5, 3}}), false},
        // Apart by less than a tenth of the run: noise, not a reversed band.
        {"red a little bluer", Lit(10, {{4, 1}, {6, 0.99}}, {{5, 3}}), false},
        {"red a tenth of the run bluer", Lit(11, {{4, 1}}, {{5, 1}}), true},
        {"no red light", Lit(10, {}, {{8, 5}}), false},
        {"negative light weighs nothing", Lit(10, {{0, -50}, {8, 5}}, {{2, 5}}), false},
        {"light past Count is not looked at", Lit(5, {{3, 1}, {9, 100}}, {{4, 1}}), true},
        // Grey light weighs nothing: a reversed band half grey (a cut-off file's grey rows)
        // is still reversed, and a grey band with a speck of colour is no band at all.
        {"reversed beside grey rows",
         Grey(20, 50, {{0, 40}, {1, 40}, {2, 40}, {3, 40}, {4, 40}},
              {{5, 40}, {6, 40}, {7, 40}, {8, 40}, {9, 40}}, 10),
         true},
        {"grey with a speck of colour", Grey(20, 50, {{2, 3}}, {{8, 3}}), false},
        {"dark grey noise", Grey(20, 0.5, {{2, 0.02}, {3, 0.01}}, {{15, 0.01}}), false},
    };
    for (const ReversedCase& c : cases)
        EXPECT_EQ(EndsReversed(c.spectrum), c.fires) << c.name;
}

TSpectrum Band(int32_t blueX, int32_t blueY, int32_t redX, int32_t redY, int32_t width = 3) {
    TSpectrum s(kCapacity);
    s.BlueX = blueX, s.BlueY = blueY, s.RedX = redX, s.RedY = redY;
    s.SpectrumWidth = width;
    return s;
}

TEST(Cautions, OppositeDirectionsAreANegativeDotProduct) {
    struct Case {
        const char* name;
        TSpectrum reference;
        bool fires;
    };
    const TSpectrum sample = Band(10, 10, 10, 50); // downwards
    const Case cases[] = {
        {"same direction", Band(0, 0, 3, 40), false},
        {"at right angles", Band(0, 0, 40, 0), false},
        {"just past a right angle", Band(0, 1, 40, 0), true},
        {"upwards", Band(5, 50, 5, 10), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BandsRunApart(sample, c.reference), c.fires) << c.name;
}

TEST(Cautions, DifferentLengthsAreMoreThanATenthOfTheLongerRun) {
    struct Case {
        int32_t referenceRedY;
        bool fires;
    };
    const TSpectrum sample = Band(0, 0, 0, 99); // 100 points
    const Case cases[] = {{99, false}, {89, false}, {88, true}, {110, false}, {111, true}};
    for (const Case& c : cases)
        EXPECT_EQ(RunLengthsDiffer(sample, Band(0, 0, 0, c.referenceRedY)), c.fires)
            << "reference run " << c.referenceRedY + 1;
}

// A grey picture with a vertical band 5 pixels wide at x = 20 from y = 2 to 41.
struct BandPicture {
    static constexpr int kWidth = 40, kHeight = 44;
    std::vector<std::uint8_t> bytes;
    BandPicture(std::uint8_t band, std::uint8_t around) : bytes(kWidth * kHeight * 3, around) {
        for (int y = 2; y <= 41; ++y)
            for (int x = 18; x <= 22; ++x)
                std::fill_n(&bytes[(size_t(y) * kWidth + x) * 3], 3, band);
    }
    PictureView view() const { return {kWidth, kHeight, 24, kWidth * 3, bytes.data()}; }
};

TEST(Cautions, AnEndOffTheBandIsABandHardlyBrighterThanItsStrips) {
    struct Case {
        const char* name;
        std::uint8_t band, around;
        TSpectrum calibration;
        bool fires;
    };
    const Case cases[] = {
        {"a bright band", 200, 10, Band(20, 2, 20, 41, 5), false},
        {"exactly 1.2 times", 60, 50, Band(20, 2, 20, 41, 5), true},
        {"a little more", 61, 50, Band(20, 2, 20, 41, 5), false},
        {"ends beside the band", 200, 10, Band(32, 2, 32, 41, 5), true},
        {"all black", 0, 0, Band(32, 2, 32, 41, 5), true},
        {"strips outside the picture", 0, 0, Band(20, 2, 20, 41, 41), false},
        {"band outside the picture", 0, 0, Band(90, 2, 90, 41, 5), false},
    };
    for (const Case& c : cases) {
        const BandPicture picture(c.band, c.around);
        EXPECT_EQ(EndOffBand(MeasureBandAndStrips(picture.view(), c.calibration)), c.fires)
            << c.name;
    }
}

// With the background option the extraction has read the band and its strips already; the
// light it keeps for the caution is what a separate measurement gives, linearised or not.
TEST(Cautions, TheExtractionsStripsServeTheOffBandCheck) {
    const BandPicture picture(61, 50);
    class Quiet : public MessageSink {
    public:
        void showMessage(const std::string&) override {}
    } quiet;
    for (const TSpectrum& calibration : {Band(20, 2, 20, 41, 5), Band(32, 2, 32, 41, 5),
                                         Band(20, 2, 20, 41, 41), Band(3, 40, 50, 4, 9)}) {
        for (bool linearise : {false, true}) {
            TSpectrum s = calibration;
            ExtractionDetails details;
            ExtractSpectrum(picture.view(), s, quiet, ExtractionOptions{linearise, true}, &details);
            ASSERT_TRUE(details.light);
            const BandAndStripLight measured = MeasureBandAndStrips(picture.view(), calibration);
            EXPECT_EQ(details.light->bandTotal, measured.bandTotal);
            EXPECT_EQ(details.light->bandPixels, measured.bandPixels);
            EXPECT_EQ(details.light->stripTotal, measured.stripTotal);
            EXPECT_EQ(details.light->stripPixels, measured.stripPixels);
        }
    }
    // Without the background option too, so every run with notes has the light.
    TSpectrum s = Band(20, 2, 20, 41, 5);
    ExtractionDetails details;
    ExtractSpectrum(picture.view(), s, quiet, ExtractionOptions{true, false}, &details);
    ASSERT_TRUE(details.light);
    EXPECT_EQ(details.light->stripTotal, MeasureBandAndStrips(picture.view(), s).stripTotal);
}

// A spectrum band at x = 20 from y = 5 to y = 45 on black: blue near y = 5, red near y = 45.
struct RainbowPicture {
    static constexpr int kWidth = 60, kHeight = 50;
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(kWidth * kHeight * 3, 0);
    RainbowPicture() {
        for (int y = 5; y <= 45; ++y)
            for (int x = 19; x <= 21; ++x) {
                std::uint8_t* p = &bytes[(size_t(y) * kWidth + x) * 3];
                p[0] = std::uint8_t(200 - 4 * (y - 5)); // blue
                p[1] = 100;
                p[2] = std::uint8_t(40 + 4 * (y - 5)); // red
            }
    }
    PictureView view() const { return {kWidth, kHeight, 24, kWidth * 3, bytes.data()}; }
};

void Calibrate(MeasurementSession& session, Side side, int32_t blueX, int32_t blueY, int32_t redX,
               int32_t redY) {
    session.setEnds(side, blueX, blueY, redX, redY);
    session.setBandWidth(3);
}

const std::string kReversed = ": the red light lies nearer the blue end than the blue light. "
                              "Were the blue and red ends clicked the wrong way round?";
const std::string kOffBand =
    ": the band is hardly brighter than beside it (at most 1.2 times). Is an end clicked off "
    "the band?";
const std::string kApart = "The sample's and the reference's bands run in opposite directions "
                           "from blue to red. Were one photograph's ends clicked the wrong way "
                           "round?";

struct SessionCase {
    const char* name;
    Trace trace;
    bool sampleLoaded, referenceLoaded;
    std::array<int32_t, 4> sample, reference; // blue x, y, red x, y
    std::vector<std::string> notes;
};

void PrintTo(const SessionCase& c, std::ostream* os) {
    *os << c.name;
}

const std::array<int32_t, 4> kRight{20, 5, 20, 45}, kSwapped{20, 45, 20, 5}, kBeside{40, 5, 40, 45},
    kShort{20, 5, 20, 30};

const SessionCase kSessionCases[] = {
    {"a good pair", Trace::Absorbance, true, true, kRight, kRight, {}},
    {"the reference missing",
     Trace::Transmittance,
     true,
     false,
     kRight,
     kRight,
     {"This trace needs the reference photograph: load it and make the plot again."}},
    {"both missing",
     Trace::Absorbance,
     false,
     false,
     kRight,
     kRight,
     {"This trace needs the sample and reference photographs: load them and make the plot "
      "again."}},
    {"the sample missing for its intensity",
     Trace::SampleIntensity,
     false,
     true,
     kRight,
     kRight,
     {"This trace needs the sample photograph: load it and make the plot again."}},
    {"the unplotted side is not looked at",
     Trace::SampleIntensity,
     true,
     false,
     kRight,
     kSwapped,
     {}},
    {"reference ends swapped",
     Trace::Transmittance,
     true,
     true,
     kRight,
     kSwapped,
     {"Reference" + kReversed, kApart}},
    {"sample ends swapped, its intensity",
     Trace::SampleIntensity,
     true,
     true,
     kSwapped,
     kRight,
     {"Sample" + kReversed}},
    {"both swapped run the same way",
     Trace::BothIntensities,
     true,
     true,
     kSwapped,
     kSwapped,
     {"Sample" + kReversed, "Reference" + kReversed}},
    {"sample beside the band",
     Trace::SampleIntensity,
     true,
     true,
     kBeside,
     kRight,
     {"Sample" + kOffBand}},
    {"a short reference",
     Trace::Absorbance,
     true,
     true,
     kRight,
     kShort,
     {"The sample's and the reference's bands differ in length by more than 10 % (41 and 26 "
      "points). Were the ends clicked at the same places on both photographs?"}},
};

class SessionCautions : public ::testing::TestWithParam<SessionCase> {};

// Without the trust checks, so that the notes are the cautions alone.
TEST_P(SessionCautions, AreTheNotesOfMakePlot) {
    const SessionCase& c = GetParam();
    const RainbowPicture picture;
    MeasurementSession session(EditionSettings::current());
    const auto& [sx, sy, sx2, sy2] = c.sample;
    const auto& [rx, ry, rx2, ry2] = c.reference;
    Calibrate(session, Side::Sample, sx, sy, sx2, sy2);
    Calibrate(session, Side::Reference, rx, ry, rx2, ry2);
    if (c.sampleLoaded)
        session.setPicture(Side::Sample, picture.view());
    if (c.referenceLoaded)
        session.setPicture(Side::Reference, picture.view());
    EXPECT_EQ(session.makePlot(c.trace, Abscissa::Pixel).notes, c.notes);
}

INSTANTIATE_TEST_SUITE_P(Session, SessionCautions, ::testing::ValuesIn(kSessionCases),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

TEST(SessionCautions, FollowTheTrustChecksNotes) {
    const RainbowPicture picture;
    MeasurementSession session(EditionSettings::current());
    session.setTrustChecks(true);
    Calibrate(session, Side::Sample, 20, 45, 20, 5);
    session.setPicture(Side::Sample, picture.view());
    const std::vector<std::string> notes =
        session.makePlot(Trace::SampleIntensity, Abscissa::Pixel).notes;
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes.back(), "Sample" + kReversed);
    EXPECT_EQ(notes, [&] {
        std::vector<std::string> expected =
            session.notesFor(PlanTrace(Trace::SampleIntensity, session.abscissa()));
        expected.push_back("Sample" + kReversed);
        return expected;
    }());
}

} // namespace
