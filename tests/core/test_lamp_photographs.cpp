// SPDX-License-Identifier: GPL-3.0-or-later
// Line identification on real photographs (tests/data/photos, sources in SOURCES.md there): a
// lamp's band is either refused or read right, and a band with no lamp lines is never read.
#include "dispersion_fit.h"
#include "edition.h"
#include "least_squares.h"
#include "line_identification.h"
#include "line_snapping.h"
#include "measurement_session.h"
#include "spectral_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace prismara {
namespace {

// Loads each listed photograph into a measurement session, sums its band and asks the line
// identification to read it under many combinations of line set, degree and hint. For a lamp, an
// independent scale built from hand-listed line places judges each accepted reading. For a
// continuum or daylight, acceptance itself is the failure. Refusals of lamps are counted and
// printed but do not fail the test.
const std::string kPhotos = std::string(PRISMARA_TEST_DATA) + "/photos/";

// A line as SOURCES.md reads it off the photograph: its place along the band (pixels from the
// blue end, good to 2 or 3 pixels) and its wavelength.
struct ListedLine {
    // Counted from the blue end, which is 0, so it can be compared directly with peak positions in
    // the band's totals.
    double along;
    double wavelength;
};

// A photograph, the band's two ends in its pixels, and the lines known to be in it. An empty list
// changes the test's demand from "right if read" to "never read".
struct PhotographedBand {
    const char* name;
    const char* file;
    // The band runs from the blue point to the red one. Horizontal bands share y and vertical ones
    // share x, so the direction follows from these four numbers alone.
    int32_t blueX, blueY, redX, redY;
    std::vector<ListedLine> lines; // none: no lamp lines (a continuum, daylight)
};

// Horizontal and vertical bands as SOURCES.md gives them; the sharp lines only.
const std::vector<PhotographedBand>& Bands() {
    // Built on the first call and then kept, so the returned reference stays valid. Places are
    // written as the photograph's coordinate minus the blue end: in cfl_500px the 435.833 nm line
    // at x = 275 lies 275 - 255 = 20 pixels along. Vertical bands subtract y instead, as in 1978 -
    // 1890 = 88.
    static const std::vector<PhotographedBand> bands = {
        {"cfl_500px",
         "cfl_phone_publiclab_500px.jpg",
         255,
         190,
         392,
         190,
         {{259 - 255, 404.656},
          {275 - 255, 435.833},
          {301 - 255, 489.0},
          {329 - 255, 545.0},
          {363 - 255, 611.6}}},
        {"cfl_full",
         "cfl_phone_publiclab_full.jpg",
         665,
         510,
         1020,
         510,
         {{674 - 665, 404.656},
          {715 - 665, 435.833},
          {784 - 665, 489.0},
          {855 - 665, 545.0},
          {943 - 665, 611.6}}},
        {"cfl_bright",
         "cfl_phone_publiclab_bright_full.jpg",
         705,
         510,
         1030,
         510,
         {{714 - 705, 404.656}, {757 - 705, 435.833}, {895 - 705, 545.0}, {984 - 705, 611.6}}},
        {"cfl_iphone_left",
         "cfl_iphone_ispex_vertical.jpg",
         1220,
         1890,
         1220,
         2660,
         {{1978 - 1890, 435.833},
          {2146 - 1890, 489.0},
          {2328 - 1890, 545.0},
          {2561 - 1890, 611.6}}},
        {"cfl_iphone_right",
         "cfl_iphone_ispex_vertical.jpg",
         1630,
         1900,
         1630,
         2680,
         {{1996 - 1900, 435.833},
          {2157 - 1900, 489.0},
          {2353 - 1900, 545.0},
          {2579 - 1900, 611.6}}},
        {"cfl_webcam_png",
         "cfl_webcam_crop.png",
         14,
         45,
         185,
         45,
         {{17 - 14, 404.656},
          {40 - 14, 435.833},
          {78 - 14, 489.0},
          {121 - 14, 545.0},
          {170 - 14, 611.6}}},
        {"cfl_webcam_jpg",
         "cfl_webcam_crop.jpg",
         14,
         45,
         185,
         45,
         {{17 - 14, 404.656},
          {40 - 14, 435.833},
          {78 - 14, 489.0},
          {121 - 14, 545.0},
          {170 - 14, 611.6}}},
        {"tungsten_set1_water_png",
         "incandescent_set1_tap_water_reference.png",
         0,
         50,
         234,
         50,
         {}},
        {"tungsten_set1_water_jpg",
         "incandescent_set1_tap_water_reference.jpg",
         0,
         50,
         234,
         50,
         {}},
        {"tungsten_set1_blue_png", "incandescent_set1_blue_food_colour.png", 0, 50, 234, 50, {}},
        {"tungsten_set1_blue_jpg", "incandescent_set1_blue_food_colour.jpg", 0, 50, 234, 50, {}},
        {"tungsten_set1_yellow_png",
         "incandescent_set1_yellow_food_colour.png",
         0,
         50,
         234,
         50,
         {}},
        {"tungsten_set1_yellow_jpg",
         "incandescent_set1_yellow_food_colour.jpg",
         0,
         50,
         234,
         50,
         {}},
        {"tungsten_set2_water_png",
         "incandescent_set2_distilled_water_reference.png",
         33,
         38,
         234,
         38,
         {}},
        {"tungsten_set2_water_jpg",
         "incandescent_set2_distilled_water_reference.jpg",
         33,
         38,
         234,
         38,
         {}},
        {"tungsten_set2_tea_png", "incandescent_set2_tea.png", 33, 38, 234, 38, {}},
        {"tungsten_set2_tea_jpg", "incandescent_set2_tea.jpg", 33, 38, 234, 38, {}},
        {"tungsten_set2_cranberry_png",
         "incandescent_set2_cranberry_cocktail.png",
         33,
         38,
         234,
         38,
         {}},
        {"tungsten_set2_cranberry_jpg",
         "incandescent_set2_cranberry_cocktail.jpg",
         33,
         38,
         234,
         38,
         {}},
        {"sunlight_png", "sunlight_fraunhofer_spectroscope.png", 50, 64, 1250, 64, {}},
        {"sunlight_jpg", "sunlight_fraunhofer_spectroscope.jpg", 50, 64, 1250, 64, {}},
    };
    return bands;
}

// The band's true scale: the listed lines moved to the top of the band's own peak beside them,
// then a parabola through them (two lines: a straight line).
std::optional<DispersionFit> TrueScale(const PhotographedBand& band, const BandTotals& totals) {
    // Pairs of place and wavelength for the solver, one for each listed line, whether or not a
    // peak was found beside it.
    std::vector<LinePosition> through;
    const std::vector<Peak> found = FindLinePeaks(totals.total, LineKind::Emission);
    for (const ListedLine& line : band.lines) {
        // Uses the listed place only as a starting point, because a reading by eye is coarser than
        // the peak in the totals.
        const auto top = NearestLineTop(totals.total, LineKind::Emission, line.along, found);
        // A top more than 4 pixels away is taken for another line, and the listed place is kept.
        // The limit is a little wider than the 2 to 3 pixels the list is good to.
        const double at =
            top && std::fabs(top->position - line.along) <= 4 ? top->position : line.along;
        through.push_back({at, line.wavelength, 0.0});
    }
    // A parabola needs at least three points, so fewer fall back to degree 1. The lamps listed
    // here have four or five lines each and so get degree 2.
    return SolveDispersion(through, through.size() > 2 ? 2 : 1,
                           static_cast<int64_t>(totals.total.size()));
}

struct Settings {
    const char* set;
    int degree;
    bool linearise, background;
    int hint; // 0 none, 1 400-700 nm, 2 the band's true ends
};

TEST(LampPhotographs, EveryAcceptedReadingIsRightAndNoBandWithoutLinesIsRead) {
    int runs = 0, accepted = 0, refusedLamps = 0, lampRuns = 0;
    for (const PhotographedBand& band : Bands()) {
        // A new session for each band keeps ends, width and options from carrying over to the next
        // photograph.
        MeasurementSession session(EditionSettings::current());
        ASSERT_EQ(session.loadPhotograph(Side::Sample, kPhotos + band.file).status,
                  DecodeStatus::Ok)
            << band.file;
        session.setEnds(Side::Sample, band.blueX, band.blueY, band.redX, band.redY);
        session.setBandWidth(21);
        // Taken before any option is set, this is the reference for the comparison below and the
        // input of each identification run.
        const BandTotals plain = session.bandTotals(Side::Sample);
        ASSERT_TRUE(plain.problem.empty()) << band.name << ": " << plain.problem;
        // Whether this holds a value decides, for the rest of the loop, if the band counts as a
        // lamp.
        const auto truth = band.lines.empty() ? std::nullopt : TrueScale(band, plain);
        // Index of the last point, one less than the count, so 0 and this value are the two ends
        // at which a scale is read.
        const double last = static_cast<double>(plain.total.size() - 1);
        int bandAccepted = 0, bandRuns = 0;
        // The options never change the band identification reads, so each of the runs below
        // stands for all four combinations of them.
        for (int options = 1; options < 4; ++options) {
            // The two low bits switch the two options: 1 sets the first, 2 the second and 3 both.
            // The case 0 is left out because the plain totals stand for it.
            session.setExtractionOptions({(options & 1) != 0, (options & 2) != 0});
            const BandTotals totals = session.bandTotals(Side::Sample);
            // Compared for exact equality: a difference in even one point would mean that the runs
            // below no longer speak for the other options.
            ASSERT_EQ(totals.total, plain.total) << band.name << ": the options change the band";
            // The colours are handed to the identification as well, so they must not depend on the
            // options either.
            ASSERT_EQ(totals.colours.red, plain.colours.red);
            ASSERT_EQ(totals.colours.clipped, plain.colours.clipped);
        }
        const BandTotals& totals = plain;
        for (const char* set : {"mercury", "fluorescent", "hydrogen", "laser"})
            for (int degree : {kAutoDegree, 1, 2, 3})
                for (int hint = 0; hint < 3; ++hint) {
                    // The true ends come from the lamp's scale, so this hint does not exist for a
                    // band without one.
                    if (hint == 2 && !truth)
                        continue;
                    const LineSet* lines = FindLineSet(set);
                    IdentificationRequest request{totals.total, lines->kind, lines->lines, degree,
                                                  std::nullopt};
                    // Passed by address, so the totals must outlive the call; they last for the
                    // whole turn of the band loop.
                    request.colours = &totals.colours;
                    if (hint == 1)
                        request.hint = TypedEnds{400, 700};
                    // The most helpful hint possible: the wavelengths that the true scale gives at
                    // the first and last point.
                    if (hint == 2)
                        request.hint =
                            TypedEnds{FittedWavelength(*truth, 0), FittedWavelength(*truth, last)};
                    const LineIdentification id = IdentifyLines(request);
                    ++runs, ++bandRuns;
                    if (truth)
                        ++lampRuns;
                    // A refusal is an allowed answer for every band. The bool adds 1 for a lamp
                    // and 0 otherwise.
                    if (!id.ok()) {
                        refusedLamps += truth.has_value();
                        continue;
                    }
                    ++accepted, ++bandAccepted;
                    const std::string what = std::string(band.name) + " " + set + " degree " +
                                             std::to_string(degree) + " hint " +
                                             std::to_string(hint);
                    if (!truth) {
                        // Records the failure without leaving the test, so the remaining
                        // combinations and bands still run. The two wavelengths show what range
                        // the wrong reading claimed.
                        ADD_FAILURE() << what << ": a band without lamp lines was read as "
                                      << FittedWavelength(*id.fit.fit, 0) << " to "
                                      << FittedWavelength(*id.fit.fit, last) << " nm";
                        continue;
                    }
                    // Checks each line the reading names, not just the ends of its fit, so a
                    // single mislabelled peak is enough to fail.
                    for (const IdentifiedLine& line : id.lines) {
                        // Evaluates the true scale at the peak's place. The reading's own fit
                        // would agree with its own labels even when they are wrong.
                        const double at = FittedWavelength(*truth, line.peak.position);
                        // In cfl_500px the lines from 404.656 to 611.6 nm span 104 pixels, about 2
                        // nm each, so 5 nm is roughly two and a half pixels there.
                        EXPECT_LE(std::fabs(at - line.wavelength), 5.0)
                            << what << ": " << line.label << " read at point " << line.peak.position
                            << ", where the band is at " << at << " nm";
                    }
                }
        // The longest band name has 27 characters, so a field of 28 keeps the columns in line.
        std::printf("%-28s accepted %d of %d\n", band.name, bandAccepted, bandRuns);
    }
    // For the reader of the log only: no check depends on how many lamps were refused.
    std::printf("photographs: %d runs, %d accepted; lamps refused in %d of %d\n", runs, accepted,
                refusedLamps, lampRuns);
}

} // namespace
} // namespace prismara
