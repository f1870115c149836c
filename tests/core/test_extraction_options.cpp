// SPDX-License-Identifier: GPL-3.0-or-later
// Linearised sums, the background beside the band, and the over-exposed and too-dark points.
#include "background_strips.h"
#include "exposure_ranges.h"
#include "extraction.h"
#include "srgb_decoding.h"

#include "reference_extraction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace prismara {
namespace {

// Checks spectrum extraction on pictures painted in memory, so every expected number can be worked
// out by hand. A test sets the band's two ends and width with Calibrated, hands a PictureView and
// that TSpectrum to ExtractSpectrum, and compares the filled sums, the measured background, the
// exposure flags and the notes. PaintedPicture lays its colours through the extraction's own
// rotation, so the expected background holds at any angle; the rotation itself is compared with a
// separate reference extraction in the last test. The strip geometry, the sRGB decoding and the
// wording of the exposure notes are also tested directly, without a picture.
TEST(SrgbDecoding, KnownValues) {
    const struct {
        int value;
        // 10 and 11 lie on either side of the sRGB curve's join at 0.04045 * 255 = 10.3: 10 is on
        // the straight part, 10 / 12.92 = 0.7740, and 11 is already on the power curve.
        double linear;
    } cases[] = {{0, 0.0}, {10, 0.7740}, {11, 0.8534}, {128, 55.0444}, {255, 255.0}};
    for (const auto& c : cases)
        EXPECT_NEAR(SrgbToLinear(uint8_t(c.value)), c.linear, 5e-5) << c.value;
    // The two ends must be exact, not just within 5e-5: black adds nothing to a sum and full scale
    // stays 255.
    EXPECT_EQ(SrgbToLinear(0), 0.0);
    EXPECT_EQ(SrgbToLinear(255), 255.0);
    // Strictly increasing, so two different byte values can't decode to the same light level.
    for (int v = 1; v < 256; ++v)
        ASSERT_LT(SrgbDecodingTable()[v - 1], SrgbDecodingTable()[v]) << v;
}

// Sets only the ends and the width, which is all the extraction needs as input here; Count and the
// sums are filled by ExtractSpectrum. The wavelengths are left alone.
TSpectrum Calibrated(int bx, int by, int rx, int ry, int width) {
    TSpectrum s(4097);
    s.BlueX = bx;
    s.BlueY = by;
    s.RedX = rx;
    s.RedY = ry;
    s.SpectrumWidth = width;
    return s;
}

// Listed red first, while the picture bytes are stored blue first; put() does the reordering.
struct Colour {
    uint8_t red, green, blue;
};

// A 24-bit picture painted through the extraction's own rotation: the band's pixels in one
// colour, the strips' pixels in another and everything else in a third, so the right
// background is known at any angle.
struct PaintedPicture {
    int width, height;
    std::vector<uint8_t> bytes;
    std::vector<int> bandPixels; // per point, inside the picture

    // Paints everything in the third colour first, then for each point its strips and its band.
    // The band loop adds up what put() returns, so bandPixels[i] is the number of band pixels of
    // point i that fall inside the picture, and 0 where the band has left it.
    PaintedPicture(int w, int h, const TSpectrum& s, Colour band, Colour strips, Colour elsewhere)
        : width(w), height(h), bytes(size_t(w) * h * 3) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                put(x, y, elsewhere);
        const BandRotation rotation = RotationFor(s);
        // One point per pixel of length, both ends included: (30,5) to (30,44) is 39 long and
        // gives 40 points; (10,45) to (62,15) is 60.03 long and gives 61. The tests assert that
        // the extraction arrives at the same count.
        const int count = int(std::nearbyint(PointDistance(s.BlueX, s.BlueY, s.RedX, s.RedY))) + 1;
        // Whole-number halving: width 11 gives columns -5 to 5, width 1 gives column 0 alone.
        const int64_t h2 = s.SpectrumWidth / 2;
        bandPixels.assign(count, 0);
        for (int i = 0; i < count; ++i) {
            for (const StripColumns& strip : BackgroundStripColumns(s.SpectrumWidth))
                for (int64_t k = strip.first; k <= strip.last; ++k)
                    put(source(rotation, s, k, i), strips);
            for (int64_t k = -h2; k <= h2; ++k)
                bandPixels[i] += put(source(rotation, s, k, i), band);
        }
    }
    // Maps column k across the band and point i along it to a picture pixel. The coordinates
    // passed in are those of a band running straight down from the blue end; the rotation turns
    // them to the real direction.
    static SourcePixel source(const BandRotation& r, const TSpectrum& s, int64_t k, int i) {
        return RotatedSource(r, s.BlueX, s.BlueY, s.BlueX + k, s.BlueY + i);
    }
    bool put(SourcePixel p, Colour c) { return put(p.x, p.y, c); }
    // Pixels outside the picture are skipped and reported as false. The constructor relies on
    // this, since a band or strip may run over any edge.
    bool put(int64_t x, int64_t y, Colour c) {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return false;
        // Rows follow each other without padding, three bytes a pixel, which must match the row
        // length of width * 3 given in view().
        uint8_t* p = &bytes[(size_t(y) * width + x) * 3];
        p[0] = c.blue, p[1] = c.green, p[2] = c.red;
        return true;
    }
    // The view points into bytes, so the picture has to outlive the extraction that uses it.
    PictureView view() const { return {width, height, 24, width * 3, bytes.data()}; }
};

struct BackgroundCase {
    const char* name;
    int pictureWidth, pictureHeight;
    int bx, by, rx, ry, width;
    bool linearise;
    bool stripsSeen; // some strip pixel lies in the picture
    Colour strips;   // the band is (200, 150, 100)
    // Expected when the strips exceed 20 % of the band. (60, 50, 40) against (200, 150, 100) is 30
    // to 40 % in each channel, so the note appears; (30, 20, 10) is 10 to 15 %, so it doesn't.
    bool stripsOnBandNote;
};

// GoogleTest finds this overload by the argument's namespace and prints the case's name in
// messages instead of the struct's raw bytes.
void PrintTo(const BackgroundCase& c, std::ostream* os) {
    *os << c.name;
}

class BackgroundBesideTheBand : public ::testing::TestWithParam<BackgroundCase> {};

TEST_P(BackgroundBesideTheBand, SubtractsTheStripsLevelFromEveryPoint) {
    const BackgroundCase& c = GetParam();
    const Colour band{200, 150, 100};
    TSpectrum s = Calibrated(c.bx, c.by, c.rx, c.ry, c.width);
    const PaintedPicture picture(c.pictureWidth, c.pictureHeight, s, band, c.strips, {90, 90, 90});
    CollectingSink sink;
    ExtractionDetails details;
    // The options are positional: the first switches linearising, the second the background
    // subtraction.
    ExtractSpectrum(picture.view(), s, sink, {c.linearise, true}, &details);
    EXPECT_TRUE(sink.lines.empty());
    ASSERT_EQ(s.Count, int(picture.bandPixels.size()));

    // The strips are of one colour, so their mean is that colour's value in either mode; with
    // linearising on, both band and strips are expected in decoded units.
    auto value = [&](uint8_t v) { return c.linearise ? SrgbToLinear(v) : double(v); };
    const double subtracted = c.stripsSeen ? 1.0 : 0.0;
    for (int i = 0; i < s.Count; ++i) {
        // The background is a level per pixel and is taken off once for each band pixel inside the
        // picture. In "Vertical" n is 11 and red comes to 11 * (200 - 30) = 1870; in
        // "OneStripOutside" only columns 0 to 4 exist, so it is 5 * 170 = 850. Points past the
        // edge have n = 0 and must be 0, not negative.
        const double n = picture.bandPixels[i];
        ASSERT_NEAR(s.Red[i], n * (value(band.red) - subtracted * value(c.strips.red)), 1e-9) << i;
        ASSERT_NEAR(s.Green[i], n * (value(band.green) - subtracted * value(c.strips.green)), 1e-9)
            << i;
        ASSERT_NEAR(s.Blue[i], n * (value(band.blue) - subtracted * value(c.strips.blue)), 1e-9)
            << i;
        // Compared exactly, which ties Total to the sum of the stored channels after subtraction,
        // not to a separately rounded one.
        ASSERT_EQ(s.Total[i], s.Red[i] + s.Green[i] + s.Blue[i]);
    }
    if (c.stripsSeen) {
        ASSERT_EQ(details.background.size(), size_t(s.Count));
        // The stored background is the level of one pixel, not multiplied by the number of band
        // pixels.
        EXPECT_NEAR(details.background[0].red, value(c.strips.red), 1e-9);
        const std::vector<std::string> expected =
            c.stripsOnBandNote ? std::vector<std::string>{"The strips beside the band, where "
                                                          "the background is measured, are "
                                                          "more than 20 % as bright as the band "
                                                          "itself: they may lie on the band. "
                                                          "Widen the spectrum width until it "
                                                          "holds the whole band."}
                               : std::vector<std::string>{};
        EXPECT_EQ(details.notes, expected);
    } else {
        // With no strip pixel to measure, the background list stays empty instead of holding
        // zeros, and a note tells the user why nothing was subtracted.
        EXPECT_TRUE(details.background.empty());
        EXPECT_EQ(details.notes,
                  std::vector<std::string>{"No background was subtracted: the strips beside the "
                                           "band lie wholly outside the photograph."});
    }
}

// Each case's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Geometries, BackgroundBesideTheBand,
    ::testing::Values(
        // Straight down (a band at 90 degrees), strips wholly inside.
        BackgroundCase{"Vertical", 60, 50, 30, 5, 30, 44, 11, false, true, {30, 20, 10}, false},
        BackgroundCase{
            "VerticalLinear", 60, 50, 30, 5, 30, 44, 11, true, true, {30, 20, 10}, false},
        // Rising at 30 degrees to the right, across the picture.
        BackgroundCase{
            "ThirtyDegrees", 80, 60, 10, 45, 62, 15, 7, false, true, {30, 20, 10}, false},
        BackgroundCase{
            "ThirtyDegreesLinear", 80, 60, 10, 45, 62, 15, 7, true, true, {30, 20, 10}, false},
        // Along the left edge: one strip and half the band lie outside the picture.
        BackgroundCase{"OneStripOutside", 40, 40, 0, 2, 0, 37, 9, false, true, {30, 20, 10}, false},
        // Running out at the bottom: the last points have no pixels at all.
        BackgroundCase{
            "RunsOutOfThePicture", 40, 30, 20, 10, 20, 45, 5, false, true, {30, 20, 10}, false},
        // A picture no wider than the band: no strip pixel anywhere.
        BackgroundCase{
            "StripsWhollyOutside", 11, 40, 5, 2, 5, 37, 11, false, false, {30, 20, 10}, false},
        // Low and tilted: the blue end's strips fall outside above and below, the red end's
        // catch the bottom rows, and the blue end takes the nearest measured background.
        BackgroundCase{
            "BlueEndBorrowsTheNearest", 60, 9, 2, 5, 57, 3, 5, false, true, {30, 20, 10}, false},
        // Strips nearly as bright as the band: the band is probably wider than the width.
        BackgroundCase{
            "StripsOnTheBand", 60, 50, 30, 5, 30, 44, 11, false, true, {60, 50, 40}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BackgroundBesideTheBand, IsAveragedOverElevenPoints) {
    // Straight down, width 1: strips are columns 3..5 on each side; their level alternates.
    const int w = 21, h = 40, bx = 10;
    std::vector<uint8_t> bytes(size_t(w) * h * 3, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Grey rows of 40 (odd) and 10 (even) make the average depend on exactly which rows
            // the window takes in; the band column stays at 200 throughout.
            const uint8_t v = x == bx ? 200 : (y % 2 ? 40 : 10);
            std::fill_n(&bytes[(size_t(y) * w + x) * 3], 3, v);
        }
    TSpectrum s = Calibrated(bx, 0, bx, h - 1, 1);
    CollectingSink sink;
    ExtractionDetails details;
    ExtractSpectrum(PictureView{w, h, 24, w * 3, bytes.data()}, s, sink, {false, true}, &details);
    ASSERT_EQ(s.Count, h);
    // Point 20 sees rows 15..25: six odd (40) and five even (10) rows; point 0 sees rows 0..5.
    EXPECT_DOUBLE_EQ(details.background[20].red, (6 * 40 + 5 * 10) / 11.0);
    // Point 21 sees rows 16 to 26, five odd and six even. A window shifted by one point would swap
    // this result with that of point 20.
    EXPECT_DOUBLE_EQ(details.background[21].red, (5 * 40 + 6 * 10) / 11.0);
    // At the end of the band the window is cut short and divided by the six rows it really has,
    // giving 25, not by eleven.
    EXPECT_DOUBLE_EQ(details.background[0].red, (3 * 40 + 3 * 10) / 6.0);
    // Width 1 means one band pixel per point, so the level is subtracted once: 200 - 290 / 11 =
    // 173.64.
    EXPECT_DOUBLE_EQ(s.Red[20], 200 - (6 * 40 + 5 * 10) / 11.0);
}

// The strips keep clear of the band and grow with it: at width 11 the band covers -5 to 5, columns
// 6 and 7 are left free and 8 to 12 are measured. Widths 1 and 2 still get three columns a side,
// and width 99 gets 49.
TEST(BackgroundStrips, ColumnsFollowTheBandWidth) {
    const struct {
        int width;
        int64_t nearEdge, farEdge;
    } cases[] = {{1, 3, 5}, {2, 4, 6}, {11, 8, 12}, {20, 16, 25}, {99, 74, 122}};
    for (const auto& c : cases) {
        const auto strips = BackgroundStripColumns(c.width);
        // The strip on the negative side comes first, and its first column is the outer one, so
        // first <= last holds on both sides for loops that count upwards.
        EXPECT_EQ(strips[0].first, -c.farEdge) << c.width;
        EXPECT_EQ(strips[0].last, -c.nearEdge) << c.width;
        EXPECT_EQ(strips[1].first, c.nearEdge) << c.width;
        EXPECT_EQ(strips[1].last, c.farEdge) << c.width;
    }
}

TEST(BackgroundStrips, OutlinesCoverTheStripsPixels) {
    // Straight down: columns bx - 12 .. bx - 8 and bx + 8 .. bx + 12, rows by .. by + 30.
    const auto down = BackgroundStripOutlines(Calibrated(40, 10, 40, 40, 11));
    // Corners lie on the outer edges of the pixels, so the far sides are one past the last pixel:
    // columns 28 to 32 span x from 28 to 33, and rows 10 to 40 span y from 10 to 41. The order is
    // clockwise on the screen, starting at the top left.
    const PicturePoint left[4] = {{28, 10}, {33, 10}, {33, 41}, {28, 41}};
    const PicturePoint right[4] = {{48, 10}, {53, 10}, {53, 41}, {48, 41}};
    for (int j = 0; j < 4; ++j) {
        EXPECT_NEAR(down[0].corners[j].x, left[j].x, 1e-9) << j;
        EXPECT_NEAR(down[0].corners[j].y, left[j].y, 1e-9) << j;
        EXPECT_NEAR(down[1].corners[j].x, right[j].x, 1e-9) << j;
        EXPECT_NEAR(down[1].corners[j].y, right[j].y, 1e-9) << j;
    }
    // To the right on one row: the band sums rows by - 1 - h .. by - 1 + h, so its strips lie
    // on rows by + 7 .. by + 11 (below) and by - 13 .. by - 9 (above), columns bx .. bx + 30.
    const auto right90 = BackgroundStripOutlines(Calibrated(10, 40, 40, 40, 11));
    // Only the extent is compared, since turning the band also changes which corner comes first.
    double minY[2] = {1e9, 1e9}, maxY[2] = {-1e9, -1e9}, minX = 1e9, maxX = -1e9;
    for (int j = 0; j < 2; ++j)
        for (const PicturePoint& p : right90[j].corners) {
            minY[j] = std::min(minY[j], p.y), maxY[j] = std::max(maxY[j], p.y);
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        }
    // Strip 0, on the negative columns, ends up below a band that runs to the right: rows 47 to
    // 51, so from 47 to 52 with the far edge.
    EXPECT_NEAR(minY[0], 47, 1e-9);
    EXPECT_NEAR(maxY[0], 52, 1e-9);
    EXPECT_NEAR(minY[1], 27, 1e-9);
    EXPECT_NEAR(maxY[1], 32, 1e-9);
    EXPECT_NEAR(minX, 10, 1e-9);
    EXPECT_NEAR(maxX, 41, 1e-9);
}

// A straight-down band of width 1 whose points have the given colours: "O" has one channel at
// 250, "d" is dark (total 5, under 5 % of 600), "." is ordinary (600).
struct FlagCase {
    // One character per point, from the blue end on; the string's length sets the picture's
    // height.
    const char* points;
    // Expected runs as point indices, with the last point included.
    std::vector<PointRun> overExposed, tooDark;
};

void PrintTo(const FlagCase& c, std::ostream* os) {
    *os << '"' << c.points << '"';
}

class ExposureFlags : public ::testing::TestWithParam<FlagCase> {};

TEST_P(ExposureFlags, MarkTheRunsWhereverTheyAre) {
    const FlagCase& c = GetParam();
    const int n = int(std::string(c.points).size());
    // Three pixels wide and n high. At width 1 the band is the middle column alone, so the black
    // columns beside it don't enter the sums.
    std::vector<uint8_t> bytes(size_t(3) * n * 3, 0);
    for (int y = 0; y < n; ++y) {
        uint8_t* p = &bytes[(size_t(y) * 3 + 1) * 3];
        switch (c.points[y]) {
        case 'O':
            p[0] = 50, p[1] = 50, p[2] = 250;
            break;
        case 'd':
            p[0] = 1, p[1] = 2, p[2] = 2;
            break;
        default:
            p[0] = 200, p[1] = 200, p[2] = 200;
        }
    }
    // The same runs are expected in both modes. 250 decodes to about 243.8, so a limit on the
    // decoded values would behave differently from one on the picture's bytes.
    for (bool linearise : {false, true}) {
        TSpectrum s = Calibrated(1, 0, 1, n - 1, 1);
        CollectingSink sink;
        ExtractionDetails details;
        ExtractSpectrum(PictureView{3, n, 24, 9, bytes.data()}, s, sink, {linearise, false},
                        &details);
        ASSERT_EQ(details.flags.size(), size_t(n));
        const auto over = FlaggedRuns(details.flags, &PointFlags::overExposed);
        const auto dark = FlaggedRuns(details.flags, &PointFlags::tooDark);
        // Must stop the test on a mismatch, because the loop below indexes both lists by the same
        // j.
        ASSERT_EQ(over.size(), c.overExposed.size()) << c.points;
        for (size_t j = 0; j < over.size(); ++j) {
            EXPECT_EQ(over[j].first, c.overExposed[j].first) << c.points;
            EXPECT_EQ(over[j].last, c.overExposed[j].last) << c.points;
        }
        ASSERT_EQ(dark.size(), c.tooDark.size()) << c.points;
        for (size_t j = 0; j < dark.size(); ++j) {
            EXPECT_EQ(dark[j].first, c.tooDark[j].first) << c.points;
            EXPECT_EQ(dark[j].last, c.tooDark[j].last) << c.points;
        }
    }
}

// Covers runs at either end, a single ordinary point that splits a run ("OOO.O" gives 3 to 5 and 7
// to 7), both kinds in one band, and a band flagged from end to end.
INSTANTIATE_TEST_SUITE_P(Runs, ExposureFlags,
                         ::testing::Values(FlagCase{"..........", {}, {}},
                                           FlagCase{"OO........", {{0, 1}}, {}},
                                           FlagCase{"........OO", {{8, 9}}, {}},
                                           FlagCase{"...OOO.O..", {{3, 5}, {7, 7}}, {}},
                                           FlagCase{"dd....dddd", {}, {{0, 1}, {6, 9}}},
                                           FlagCase{"d..OO..d..", {{3, 4}}, {{0, 0}, {7, 7}}},
                                           FlagCase{"OOOOO", {{0, 4}}, {}}),
                         // Named by the points: "O" and "d" as they are, "." as "_".
                         [](const auto& info) {
                             std::string name = info.param.points;
                             // GoogleTest doesn't accept a dot in a test's name.
                             for (char& ch : name)
                                 if (ch == '.')
                                     ch = '_';
                             return name;
                         });

// The brightest point is 0 here, and 0 isn't less than 5 % of 0, so a purely relative comparison
// would flag nothing. The whole band is expected as one run.
TEST(ExposureFlags, AllBlackIsTooDarkEverywhere) {
    std::vector<uint8_t> bytes(3 * 5 * 3, 0);
    TSpectrum s = Calibrated(1, 0, 1, 4, 1);
    CollectingSink sink;
    ExtractionDetails details;
    ExtractSpectrum(PictureView{3, 5, 24, 9, bytes.data()}, s, sink, {}, &details);
    const auto dark = FlaggedRuns(details.flags, &PointFlags::tooDark);
    ASSERT_EQ(dark.size(), 1u);
    EXPECT_EQ(dark[0].first, 0);
    EXPECT_EQ(dark[0].last, 4);
}

TEST(ExposureNotes, NameTheSideThePointsAndTheWavelengths) {
    TSpectrum s(4097);
    s.Count = 10;
    // Steps of 2.5 nm put point 2 at 505.0, point 7 at 517.5 and point 9 at 522.5 nm, the figures
    // in the notes below.
    for (int i = 0; i < 10; ++i)
        s.Wavelength[i] = 500.0 + 2.5 * i;
    ExtractionDetails details;
    details.flags.resize(10);
    // Three neighbours and a single point: four points in the note, but two ranges.
    for (int i : {0, 1, 2, 7})
        details.flags[i].overExposed = true;
    for (int i : {9})
        details.flags[i].tooDark = true;
    const auto notes = ExposureNotes("Sample", s, details);
    // One note for each kind of flag, the over-exposed one first.
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0], "Sample over-exposed at 4 points, 500.0\u2013505.0 nm and 517.5 nm: its "
                        "intensities there are too low, so absorbance computed with it is wrong "
                        "there. Take the photograph with less light or a shorter exposure.");
    EXPECT_EQ(notes[1], "Sample too dark at 1 point, 522.5 nm: there its intensities are mostly "
                        "noise, so absorbance computed with it is unreliable there.");
    // The last argument replaces the decimal point in the numbers; only the start of the note is
    // compared.
    const std::string comma = "Reference too dark at 1 point, 522,5 nm: ";
    EXPECT_EQ(ExposureNotes("Reference", s, details, ',')[1].substr(0, comma.size()), comma);

    // Points 0, 2, 4, 6 and 8 form five runs. The note spells out the first three and counts the
    // other two; point 7 loses its earlier flag here.
    for (int i = 0; i < 10; ++i)
        details.flags[i].overExposed = i % 2 == 0; // five separate points
    const std::string five =
        "Sample over-exposed at 5 points, 500.0 nm, 505.0 nm, 510.0 nm and 2 more ranges: ";
    EXPECT_EQ(ExposureNotes("Sample", s, details)[0].substr(0, five.size()), five);
    // Details without flags, as before an extraction, give no notes even though the spectrum has
    // ten points.
    EXPECT_TRUE(ExposureNotes("Sample", s, ExtractionDetails{}).empty());
}

// The double-precision shortcut in the mapping must place every pixel exactly where the
// long double rotation does, at every angle.
TEST(Extraction, AgreesWithWholePictureAtEveryDegree) {
    const int w = 41, h = 37;
    std::vector<uint8_t> bytes(size_t(w) * h * 3);
    // Scattered byte values make neighbouring pixels differ, so a pixel taken from the wrong place
    // shows up in the sums.
    for (size_t j = 0; j < bytes.size(); ++j)
        bytes[j] = uint8_t(j * 2654435761u >> 13);
    const PictureView picture{w, h, 24, w * 3, bytes.data()};
    for (int degree = 0; degree < 360; ++degree) {
        const double a = degree * 3.14159265358979 / 180;
        // The band starts at the middle and is 30 long, so its red end lies outside the 41 by 37
        // picture at every degree and the clipping is exercised too. The ends are rounded to whole
        // pixels: 1 degree gives (50,19).
        TSpectrum fast = Calibrated(20, 18, 20 + int(std::lround(30 * std::cos(a))),
                                    18 + int(std::lround(30 * std::sin(a))), 9);
        // Copied before anything is extracted, so all three start from the same calibration.
        TSpectrum slow = fast, withOptions = fast;
        CollectingSink sink;
        ExtractSpectrum(picture, fast, sink);
        testing::ReferenceExtractSpectrum(picture, slow, sink);
        ExtractionDetails details;
        // Asking for details with default options must leave the sums as they are without options.
        ExtractSpectrum(picture, withOptions, sink, ExtractionOptions{}, &details);
        ASSERT_EQ(fast.Count, slow.Count) << degree;
        for (int i = 0; i < fast.Count; ++i) {
            // No tolerance: a single misplaced pixel has to fail the test.
            ASSERT_EQ(fast.Total[i], slow.Total[i]) << degree << " point " << i;
            ASSERT_EQ(fast.Red[i], slow.Red[i]) << degree << " point " << i;
            ASSERT_EQ(withOptions.Total[i], fast.Total[i]) << degree << " point " << i;
        }
        EXPECT_TRUE(details.notes.empty());
    }
}

} // namespace
} // namespace prismara
