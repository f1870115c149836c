// SPDX-License-Identifier: GPL-3.0-or-later
#include "extraction.h"

#include "edition.h"
#include "reference_extraction.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

namespace prismara {
namespace {

// A 24-bit picture whose pixels tell where they are: blue = x, green = y, red = x ^ y.
struct TestPicture {
    int width, height;
    std::vector<uint8_t> bytes;

    // Rows follow each other without padding, so the stride is width * 3. Widening w to size_t
    // first keeps the product out of int arithmetic.
    TestPicture(int w, int h) : width(w), height(h), bytes(size_t(w) * h * 3) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* p = &bytes[(size_t(y) * w + x) * 3];
                // Bytes are stored blue, green, red. Coordinates above 255 wrap, here and in the
                // accessors below alike.
                p[0] = uint8_t(x);
                p[1] = uint8_t(y);
                p[2] = uint8_t(x ^ y);
            }
    }
    // The view points into this object's bytes, so the picture must outlive it.
    PictureView view() const { return {width, height, 24, width * 3, bytes.data()}; }
    // Outside the picture the expected value is 0, which is how a band that leaves the photograph
    // is meant to add up.
    int blue(int x, int y) const { return inside(x, y) ? uint8_t(x) : 0; }
    int green(int x, int y) const { return inside(x, y) ? uint8_t(y) : 0; }
    int red(int x, int y) const { return inside(x, y) ? uint8_t(x ^ y) : 0; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

// Sets the two ends and the width. The wavelengths keep their defaults, which the tests below show
// as 400 at the blue end and a span of 320.
TSpectrum Calibrated(int bx, int by, int rx, int ry, int width, int capacity = 4097) {
    TSpectrum s(capacity);
    s.BlueX = bx;
    s.BlueY = by;
    s.RedX = rx;
    s.RedY = ry;
    s.SpectrumWidth = width;
    return s;
}

// Straight bands: which photograph pixels point i sums, as the rotation about the blue
// pixel's top-left corner puts them.
struct StraightCase {
    const char* name;
    int bx, by, rx, ry, width;
    // pixel (x, y) summed for point i and band offset k in -h..h
    int (*x)(int bx, int by, int i, int k);
    int (*y)(int bx, int by, int i, int k);
};

void PrintTo(const StraightCase& c, std::ostream* os) {
    *os << c.name;
}

class StraightBand : public ::testing::TestWithParam<StraightCase> {};

TEST_P(StraightBand, SumsTheExpectedPixels) {
    const StraightCase& c = GetParam();
    const TestPicture picture(60, 50);
    TSpectrum s = Calibrated(c.bx, c.by, c.rx, c.ry, c.width);
    CollectingSink sink;
    ExtractSpectrum(picture.view(), s, sink);
    EXPECT_TRUE(sink.lines.empty());
    // The longer of the two axis distances plus one: from row 5 to row 40 makes 36 points.
    const int expectedCount = int(std::max(std::abs(c.rx - c.bx), std::abs(c.ry - c.by))) + 1;
    ASSERT_EQ(s.Count, expectedCount);
    // Integer division makes an even width act like the next odd one: widths 2 and 3 both give h =
    // 1 and sum three pixels.
    const int h = c.width / 2;
    for (int i = 0; i < s.Count; ++i) {
        double r = 0, g = 0, b = 0;
        for (int k = -h; k <= h; ++k) {
            const int x = c.x(c.bx, c.by, i, k), y = c.y(c.bx, c.by, i, k);
            r += picture.red(x, y);
            g += picture.green(x, y);
            b += picture.blue(x, y);
        }
        // Sums of whole pixel values are exact in double, so plain equality is the right test.
        ASSERT_EQ(s.Red[i], r) << "point " << i;
        ASSERT_EQ(s.Green[i], g) << "point " << i;
        ASSERT_EQ(s.Blue[i], b) << "point " << i;
        ASSERT_EQ(s.Total[i], r + g + b);
    }
}

// Turning about the corner of the blue pixel moves some directions by one: rightwards with by = 20
// and width 5 sums rows 17 to 21, centred on 19. Going left from column 40, the last point falls
// on column -1 and gives 0. At width 99, h = 49 covers rows -25 to 73 and so the picture's full
// height.
INSTANTIATE_TEST_SUITE_P(
    Directions, StraightBand,
    ::testing::Values(StraightCase{"Down", 20, 5, 20, 40, 3,
                                   [](int bx, int, int, int k) { return bx + k; },
                                   [](int, int by, int i, int) { return by + i; }},
                      StraightCase{"RightOneRowAbove", 5, 20, 45, 20, 5,
                                   [](int bx, int, int i, int) { return bx + i; },
                                   [](int, int by, int, int k) { return by - 1 + k; }},
                      StraightCase{"UpOneColumnLeft", 30, 45, 30, 3, 1,
                                   [](int bx, int, int, int k) { return bx - 1 + k; },
                                   [](int, int by, int i, int) { return by - 1 - i; }},
                      StraightCase{"LeftReachesColumnMinusOne", 40, 10, 0, 10, 2,
                                   [](int bx, int, int i, int) { return bx - 1 - i; },
                                   [](int, int by, int, int k) { return by + k; }},
                      StraightCase{"DownRunsOutOfPicture", 10, 30, 10, 70, 5,
                                   [](int bx, int, int, int k) { return bx + k; },
                                   [](int, int by, int i, int) { return by + i; }},
                      StraightCase{"RightAtLeftEdgeSumsAllColumns", 0, 25, 59, 25, 99,
                                   [](int bx, int, int i, int) { return bx + i; },
                                   [](int, int by, int, int k) { return by - 1 + k; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Extraction, CoincidentPointsGiveOnePointAtTheBlueWavelength) {
    const TestPicture picture(10, 10);
    TSpectrum s = Calibrated(4, 4, 4, 4, 1);
    s.BlueWavelength = 412.3;
    CollectingSink sink;
    ExtractSpectrum(picture.view(), s, sink);
    EXPECT_EQ(s.Count, 1);
    // The ends coincide, so the run has no length to divide; its single point must still carry the
    // blue wavelength exactly.
    EXPECT_EQ(s.Wavelength[0], 412.3);
    EXPECT_EQ(s.Blue[0], 4);
    EXPECT_TRUE(sink.lines.empty());
}

TEST(Extraction, CalibrationSpreadsTheWavelengthsOverCount) {
    const TestPicture picture(20, 400);
    TSpectrum s = Calibrated(10, 0, 10, 320, 1);
    CollectingSink sink;
    ExtractSpectrum(picture.view(), s, sink);
    ASSERT_EQ(s.Count, 321);
    EXPECT_EQ(s.Wavelength[0], 400.0);
    // The divisor is Count, 321, not the 320 steps between points, so the last point stops short
    // of 720. Long double repeats the extraction's rounding, so that equality can hold.
    EXPECT_EQ(s.Wavelength[320], double(400.0L + 320.0L * 320 / 321));
    EXPECT_NEAR(s.Wavelength[320], 719.003, 0.001);
}

TEST(Extraction, BandRunningPastTheRotatedSquareIsKeptWhole) {
    // 640 x 480 with a band from (320, 470) up to (320, 20): the whole run of 451 rows.
    std::vector<uint8_t> bytes(640 * 480 * 3, 100);
    const PictureView picture{640, 480, 24, 640 * 3, bytes.data()};
    TSpectrum s = Calibrated(320, 470, 320, 20, 1);
    CollectingSink sink;
    ExtractSpectrum(picture, s, sink);
    EXPECT_TRUE(sink.lines.empty());
    ASSERT_EQ(s.Count, 451);
    EXPECT_EQ(s.Wavelength[450], double(400.0L + 320.0L * 450 / 451));
    // One pixel per point with three channels of 100 gives 300; a row falling outside would give
    // 0.
    for (int i = 0; i < 451; ++i)
        ASSERT_EQ(s.Total[i], 300) << i; // every row of the band lies inside the photograph
}

TEST(Extraction, RunOverCapacityKeepsTheBlueEndWithTrueWavelengths) {
    const TestPicture picture(8, 8);
    for (const EditionSettings& edition :
         {EditionSettings::current(), EditionSettings::classic()}) {
        const int cap = edition.maxSpectrumPoints;
        // The picture is far smaller than this run. That does not matter, as the test looks at the
        // count, the warning and the wavelengths.
        TSpectrum s = Calibrated(2, 2, 2, 2 + cap + 9, 1, cap); // run of cap + 10 points
        CollectingSink sink;
        ExtractSpectrum(picture.view(), s, sink);
        ASSERT_EQ(s.Count, cap);
        ASSERT_EQ(sink.lines.size(), 1u);
        const std::string n = std::to_string(cap);
        EXPECT_EQ(sink.lines[0], "WARNING!! Spectrum longer than " + n +
                                     " points.  Points beyond " + n +
                                     " from the blue end have been left out.");
        // The scale still divides by the full run, not by the points kept. With cap = 1025 the
        // last wavelength would be 400 + 320 * 1024 / 1035, about 716.6, instead of being
        // stretched towards 720.
        EXPECT_EQ(s.Wavelength[cap - 1], double(400.0L + 320.0L * (cap - 1) / (cap + 10)));
        EXPECT_LT(s.Wavelength[cap - 1], 720.0);
    }
}

TEST(Extraction, ShorterRunClearsWavelengthsButKeepsOlderSums) {
    const TestPicture picture(40, 40);
    TSpectrum s = Calibrated(5, 0, 5, 30, 3);
    CollectingSink sink;
    ExtractSpectrum(picture.view(), s, sink);
    ASSERT_EQ(s.Count, 31);
    // Point 25 lies inside the first run of 31 points and beyond the second of 11.
    const double oldTotal = s.Total[25];
    s.RedY = 10;
    ExtractSpectrum(picture.view(), s, sink);
    ASSERT_EQ(s.Count, 11);
    // Wavelengths are cleared up to the capacity while the sums are not, so readers must go by
    // Count and never by leftover sums.
    for (int i = 11; i < s.capacity(); ++i)
        ASSERT_EQ(s.Wavelength[i], 0.0);
    EXPECT_EQ(s.Total[25], oldTotal);
}

TEST(Extraction, GreyPictureIsRefusedAndLeavesNoSpectrum) {
    const TestPicture colour(10, 10);
    TSpectrum s = Calibrated(1, 1, 1, 8, 1);
    CollectingSink sink;
    // A good extraction first, so that the refusal has a spectrum to clear.
    ExtractSpectrum(colour.view(), s, sink);
    ASSERT_EQ(s.Count, 8);
    std::vector<uint8_t> grey(100, 128);
    ExtractSpectrum(PictureView{10, 10, 8, 10, grey.data()}, s, sink);
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(sink.lines[0], kPixelFormatMessage);
    EXPECT_EQ(s.Count, 0);
    for (double w : s.Wavelength)
        ASSERT_EQ(w, 0.0);
    // The calibration survives the refusal, so another picture can be extracted without marking
    // the ends again.
    EXPECT_EQ(s.BlueX, 1);
    EXPECT_EQ(s.RedY, 8);
}

TEST(Extraction, ReadsFifteenSixteenAndThirtyTwoBitPixels) {
    // One pixel of full red, half green, no blue in each layout.
    const uint16_t rgb565 = (31 << 11) | (32 << 5);
    // Green is widened to eight bits: 32 of 63 gives 129.5, expected as 130, and 16 of 31 gives
    // 131.6, expected as 132. Both words are stored low byte first below, and the fourth byte of
    // the 32-bit pixel must not count.
    const uint16_t rgb555 = (31 << 10) | (16 << 5);
    struct Layout {
        int bpp;
        std::vector<uint8_t> bytes;
        double green;
    };
    const Layout layouts[] = {
        {16, {uint8_t(rgb565), uint8_t(rgb565 >> 8)}, 130},
        {15, {uint8_t(rgb555), uint8_t(rgb555 >> 8)}, 132},
        {32, {0, 128, 255, 77}, 128},
    };
    for (const Layout& layout : layouts) {
        TSpectrum s = Calibrated(0, 0, 0, 0, 1);
        CollectingSink sink;
        ExtractSpectrum(PictureView{1, 1, layout.bpp, 4, layout.bytes.data()}, s, sink);
        ASSERT_EQ(s.Count, 1) << layout.bpp;
        EXPECT_EQ(s.Red[0], 255) << layout.bpp;
        EXPECT_EQ(s.Green[0], layout.green) << layout.bpp;
        EXPECT_EQ(s.Blue[0], 0) << layout.bpp;
    }
}

TEST(Extraction, PointDistanceIsExact) {
    EXPECT_EQ(PointDistance(0, 0, 3, 4), 5.0);
    EXPECT_EQ(PointDistance(0, 0, 640, 480), 800.0);
    // The distance is 2^32 - 1, too large for a 32-bit difference, so the subtraction needs a
    // wider type. The lowest value is written as -2147483647 - 1 because 2147483648 does not fit
    // an int.
    EXPECT_EQ(PointDistance(-2147483647 - 1, 0, 2147483647, 0), 4294967295.0);
}

TEST(Extraction, ExtremeCalibrationsNeitherHangNorWritePastTheArrays) {
    const TestPicture picture(16, 12);
    const int32_t big = 2147483647, small = -2147483647 - 1;
    // Ends and widths at the limits of int32_t. The second case alone spans over two thousand
    // million points, so both the run and the band's width have to be bounded before looping.
    const int32_t cases[][5] = {{big, small, small, big, big},
                                {5, 5, 5, big, big},
                                {small, 6, big, 6, big},
                                {8, 6, 9, 7, small}};
    for (const auto& c : cases) {
        TSpectrum s = Calibrated(c[0], c[1], c[2], c[3], c[4], 1025);
        CollectingSink sink;
        ExtractSpectrum(picture.view(), s, sink);
        ASSERT_GE(s.Count, 1);
        ASSERT_LE(s.Count, 1025);
        // The photograph covers little of these bands; points outside it must still hold a total
        // that matches their channels.
        for (int i = 0; i < s.Count; ++i)
            ASSERT_EQ(s.Total[i], s.Red[i] + s.Green[i] + s.Blue[i]);
    }
}

// The band-only extraction must agree bit for bit with the whole-picture reference.
struct AgreementCase {
    int bx, by, rx, ry, width;
    bool classic;
};

// As the name generator below names it: the ends, the width and the edition.
void PrintTo(const AgreementCase& c, std::ostream* os) {
    *os << "(" << c.bx << ", " << c.by << ") to (" << c.rx << ", " << c.ry << "), width " << c.width
        << (c.classic ? ", Classic" : "");
}

class AgreesWithWholePicture : public ::testing::TestWithParam<AgreementCase> {};

TEST_P(AgreesWithWholePicture, BitForBit) {
    const AgreementCase& c = GetParam();
    const TestPicture picture(37, 29);
    const int cap = c.classic ? 1025 : 4097;
    TSpectrum fast = Calibrated(c.bx, c.by, c.rx, c.ry, c.width, cap);
    fast.BlueWavelength = 380.5;
    fast.RedWavelength = 701.3;
    // Copied after the ends and wavelengths are set, so both extractions start from the same
    // state.
    TSpectrum slow = fast;
    CollectingSink fastSink, slowSink;
    ExtractSpectrum(picture.view(), fast, fastSink);
    testing::ReferenceExtractSpectrum(picture.view(), slow, slowSink);
    EXPECT_EQ(fastSink.lines, slowSink.lines);
    ASSERT_EQ(fast.Count, slow.Count);
    // Wavelengths are compared up to the capacity because the rest must be cleared; sums beyond
    // Count are not part of the result and are left out.
    for (int i = 0; i < cap; ++i) {
        ASSERT_EQ(fast.Wavelength[i], slow.Wavelength[i]) << i;
        if (i < fast.Count) {
            ASSERT_EQ(fast.Red[i], slow.Red[i]) << i;
            ASSERT_EQ(fast.Green[i], slow.Green[i]) << i;
            ASSERT_EQ(fast.Blue[i], slow.Blue[i]) << i;
            ASSERT_EQ(fast.Total[i], slow.Total[i]) << i;
        }
    }
}

// Two rows exceed their capacity: 1 to 1300 makes 1300 points against 1025, and 20 to -4200 makes
// 4221 against 4097. There the warnings and the shared cut-off are compared as well.
INSTANTIATE_TEST_SUITE_P(
    Calibrations, AgreesWithWholePicture,
    ::testing::Values(AgreementCase{10, 3, 10, 25, 1, false},     // down
                      AgreementCase{10, 25, 10, 3, 2, false},     // up
                      AgreementCase{3, 14, 33, 14, 5, false},     // right
                      AgreementCase{33, 14, 3, 14, 99, false},    // left, wider than the picture
                      AgreementCase{2, 2, 30, 26, 5, false},      // diagonal down-right
                      AgreementCase{30, 2, 4, 27, 2, false},      // diagonal down-left
                      AgreementCase{2, 2, 26, 26, 5, false},      // exact diagonal down-right
                      AgreementCase{30, 2, 6, 26, 2, true},       // exact diagonal down-left
                      AgreementCase{26, 26, 2, 2, 3, false},      // exact diagonal up-left
                      AgreementCase{5, 20, 31, 9, 1, false},      // odd angle, rising
                      AgreementCase{25, 25, 7, 4, 5, true},       // odd angle, up-left
                      AgreementCase{0, 0, 36, 28, 99, false},     // corner to corner
                      AgreementCase{37, 29, 0, 0, 1, true},       // from the far edge
                      AgreementCase{-5, 40, 50, -10, 5, false},   // points outside the picture
                      AgreementCase{12, 12, 12, 12, 5, false},    // identical points
                      AgreementCase{18, 1, 22, 80, 99, false},    // runs out of the photograph
                      AgreementCase{1, 1, 1, 1300, 5, true},      // over the Classic capacity
                      AgreementCase{60, -20, -30, 50, 99, true},  // wide band mostly outside
                      AgreementCase{20, 10, -4200, 900, 2, false} // over the current capacity
                      ),
    [](const auto& info) {
        const AgreementCase& c = info.param;
        // A minus sign is not allowed in a test name, so -5 becomes m5, as in m5_40_to_50_m10_w5.
        auto n = [](int v) { return v < 0 ? "m" + std::to_string(-v) : std::to_string(v); };
        return n(c.bx) + "_" + n(c.by) + "_to_" + n(c.rx) + "_" + n(c.ry) + "_w" + n(c.width) +
               (c.classic ? "_classic" : "");
    });

} // namespace
} // namespace prismara
