// SPDX-License-Identifier: GPL-3.0-or-later
// JCAMP-DX files of the session's traces, read back by the tests' own small reader: the label
// order, the 80-character lines, NPOINTS, FIRSTX/LASTX/FIRSTY against the table and every value
// to 1e-9, with and without left-out points and for a side calibrated by a fit.
#include "calibration_examples.h"
#include "jcamp_file.h"
#include "jcamp_reader.h"
#include "measurement_session.h"
#include "session_jcamp.h"
#include "transmittance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using namespace prismara;
namespace jr = prismara::test_jcamp;

namespace {

// Writes JCAMP-DX text from measured sessions and hand-made spectra, parses it again with the
// tests' own reader and compares the result with the numbers it came from. The session tests load
// two photographs, calibrate them, make the plot and export the trace with SessionJcampText; the
// others call JcampText on a JcampSpectrum directly. A thread running through them is the choice
// of table: XYDATA when the steps in x are equal, XYPOINTS when a fit or a left-out point makes
// them uneven. The rest covers labels, refusal of empty traces, line wrapping, the owner line and
// the step tolerance.
const std::string kData = PRISMARA_TEST_DATA "/absorbance/";
// A fixed date and time keep the written text independent of the moment the test runs.
const JcampOrigin kOrigin{"Prismara test", "", "26/12/18", "01:02:03"};

// Joins the reader's complaints into one text, used as the message when a parse fails.
std::string Problems(const jr::File& file) {
    std::string text;
    for (const std::string& p : file.problems)
        text += p + "\n";
    return text;
}

// The block reads back as exactly these points.
void ExpectPoints(const jr::Block& block, const std::vector<double>& x,
                  const std::vector<double>& y) {
    // Checked before the loop indexes by y's size. A failed ASSERT leaves only this helper; the
    // calling test goes on with its next check.
    ASSERT_EQ(block.y.size(), y.size());
    for (std::size_t i = 0; i < y.size(); ++i) {
        // Compared within the reader's tolerance, since the values have been through decimal text.
        EXPECT_TRUE(jr::Near(block.x[i], x[i])) << i << ": " << block.x[i] << " " << x[i];
        EXPECT_TRUE(jr::Near(block.y[i], y[i])) << i << ": " << block.y[i] << " " << y[i];
    }
}

// The example pair of the absorbance fixtures, both sides 400-700 nm, Make Plot done.
struct Measured {
    MeasurementSession session{EditionSettings::current()};
    // Uses EXPECT because GoogleTest's ASSERT macros return from the function and can't be used in
    // a constructor.
    Measured(Trace trace, Abscissa abscissa, bool fitReference) {
        EXPECT_EQ(session.loadPhotograph(Side::Sample, kData + "sample_srgb_c100.jpg").status,
                  DecodeStatus::Ok);
        EXPECT_EQ(session.loadPhotograph(Side::Reference, kData + "reference_srgb.jpg").status,
                  DecodeStatus::Ok);
        for (Side side : kBothSides) {
            // The ends are sqrt(300^2 + 12^2) = 300.24 pixels apart, which gives the 301 points
            // that the fit's label names as N.
            session.setEnds(side, 50, 66, 350, 54);
            session.setWavelengths(side, 400.0, 700.0);
        }
        session.setBandWidth(11);
        // Comes after the two-wavelength calibration and replaces it for the reference only, so
        // the two sides end up on different wavelength grids.
        if (fitReference)
            session.applyCalibration(Side::Reference, test_examples::DyeBandFit());
        // Last, so that the plot is made from the final ends, band width and calibration.
        session.makePlot(trace, abscissa);
    }
};

// What a block of `side`'s intensity must hold: its total at its wavelengths.
void ExpectIntensity(const jr::Block& block, const TSpectrum& s) {
    // The arrays can be longer than the spectrum; only the first Count entries belong to it.
    const auto n = static_cast<std::size_t>(s.Count);
    ExpectPoints(block, {s.Wavelength.begin(), s.Wavelength.begin() + n},
                 {s.Total.begin(), s.Total.begin() + n});
    EXPECT_EQ(block.values.at("YUNITS"), "ARBITRARY UNITS");
}

struct SessionCase {
    const char* name;
    Trace trace;
    Abscissa abscissa;
    bool fitReference;
    const char* table; // of the first spectrum block
};

// The names contain spaces and can't serve as test names, so GoogleTest numbers the cases and this
// overload shows which one failed.
void PrintTo(const SessionCase& c, std::ostream* os) {
    *os << c.name;
}

class JcampOfSession : public ::testing::TestWithParam<SessionCase> {};

TEST_P(JcampOfSession, ReadsBackAsTheTraceItWasMadeFrom) {
    const SessionCase& c = GetParam();
    Measured m(c.trace, c.abscissa, c.fitReference);
    // The plan is made from the same trace and abscissa as the plot.
    const JcampExport written =
        SessionJcampText(m.session, PlanTrace(c.trace, c.abscissa), kOrigin);
    ASSERT_TRUE(written.ok()) << written.error;
    jr::File file = jr::Parse(written.text);
    ASSERT_TRUE(file.ok()) << Problems(file);
    ASSERT_FALSE(file.blocks.empty());
    // labels keeps the order in the file: JCAMP-DX wants TITLE first and the version label right
    // after it.
    EXPECT_EQ(file.blocks[0].labels[0], "TITLE");
    EXPECT_EQ(file.blocks[0].labels[1], "JCAMP-DX");

    const RatioResults& ratio = m.session.ratio();
    const auto n = static_cast<std::size_t>(ratio.RatioCount);
    switch (c.trace) {
    // Two spectra need a LINK block around them: three blocks in the file, while BLOCKS counts
    // only the two inside.
    case Trace::BothIntensities: {
        ASSERT_EQ(file.blocks.size(), 3u);
        EXPECT_EQ(file.blocks[0].values["DATA TYPE"], "LINK");
        EXPECT_EQ(file.blocks[0].values["BLOCKS"], "2");
        EXPECT_EQ(file.blocks[1].values["BLOCK_ID"], "1");
        EXPECT_EQ(file.blocks[2].values["BLOCK_ID"], "2");
        // Only the sample's table is compared with the case. The sample keeps its even steps
        // although the reference is fitted.
        EXPECT_EQ(file.blocks[1].table, c.table);
        ExpectIntensity(file.blocks[1], m.session.spectrum(Side::Sample));
        ExpectIntensity(file.blocks[2], m.session.spectrum(Side::Reference));
        // Returns instead of breaking, because the checks after the switch expect a file with a
        // single block.
        return;
    }
    case Trace::SampleIntensity:
    case Trace::ReferenceIntensity:
        // The x values are wavelengths even when the trace was plotted against pixels, as in
        // "sample against pixels".
        ExpectIntensity(
            file.blocks[0],
            m.session.spectrum(c.trace == Trace::SampleIntensity ? Side::Sample : Side::Reference));
        break;
    case Trace::Transmittance:
        ExpectPoints(file.blocks[0],
                     {ratio.RatioWavelength.begin(), ratio.RatioWavelength.begin() + n},
                     {ratio.Transmittance.begin(), ratio.Transmittance.begin() + n});
        EXPECT_EQ(file.blocks[0].values["YUNITS"], "TRANSMITTANCE");
        break;
    case Trace::Absorbance: {
        // The marker is a fixed value put in place of an absorbance, so it is compared exactly,
        // and its points must be absent from the file, not written as numbers.
        std::vector<double> x, y; // the marker's points are left out
        for (std::size_t i = 0; i < n; ++i)
            if (ratio.Absorbance[i] != kNoAbsorbanceMarker) {
                x.push_back(ratio.RatioWavelength[i]);
                y.push_back(ratio.Absorbance[i]);
            }
        ExpectPoints(file.blocks[0], x, y);
        EXPECT_EQ(file.blocks[0].values["YUNITS"], "ABSORBANCE");
        break;
    }
    }
    ASSERT_EQ(file.blocks.size(), 1u);
    EXPECT_EQ(file.blocks[0].table, c.table);
    // The fit is named only if the trace depends on the reference; the sample's intensity alone
    // doesn't.
    EXPECT_EQ(file.blocks[0].values.count("$PRISMARA REFERENCE FIT"),
              c.fitReference && c.trace != Trace::SampleIntensity ? 1u : 0u);
}

// The fitted cases expect XYPOINTS for the reference and for the absorbance, which is computed on
// the reference's grid.
INSTANTIATE_TEST_SUITE_P(
    Traces, JcampOfSession,
    ::testing::Values(
        SessionCase{"absorbance", Trace::Absorbance, Abscissa::Wavelength, false, "XYDATA"},
        SessionCase{"transmittance", Trace::Transmittance, Abscissa::Pixel, false, "XYDATA"},
        SessionCase{"sample against pixels", Trace::SampleIntensity, Abscissa::Pixel, false,
                    "XYDATA"},
        SessionCase{"fitted reference", Trace::ReferenceIntensity, Abscissa::Wavelength, true,
                    "XYPOINTS"},
        SessionCase{"absorbance on the fitted reference's grid", Trace::Absorbance,
                    Abscissa::Wavelength, true, "XYPOINTS"},
        SessionCase{"both intensities", Trace::BothIntensities, Abscissa::Pixel, true, "XYDATA"}));

TEST(JcampOfSession, NamesTheFitAndTheOptions) {
    Measured m(Trace::Absorbance, Abscissa::Wavelength, true);
    jr::File file = jr::Parse(
        SessionJcampText(m.session, PlanTrace(Trace::Absorbance, Abscissa::Wavelength), kOrigin)
            .text);
    ASSERT_TRUE(file.ok()) << Problems(file);
    // A reference to a non-const map lets operator[] be used: a missing label reads as an empty
    // string and fails its comparison instead of throwing.
    std::map<std::string, std::string>& v = file.blocks[0].values;
    EXPECT_EQ(v["$PRISMARA OPTIONS"], "none");
    EXPECT_EQ(v["$PRISMARA BAND WIDTH"], "11 pixels");
    EXPECT_EQ(v["$PRISMARA SAMPLE CALIBRATION"],
              "ends (50,66) at 400.0 nm and (350,54) at 700.0 nm");
    // With a fit, the ends are given without wavelengths, because the polynomial now sets them.
    EXPECT_EQ(v["$PRISMARA REFERENCE CALIBRATION"],
              "fit of degree 2 through 3 lines, RMS 0.100 nm; ends (50,66) and (350,54)");
    // t runs from -1 at point 0 to 1 at point 300. The middle, point 150, has t = 0 and lies at
    // 550.5 nm; the ends come to 550.5 - 150.2 - 1.5 = 398.8 nm and 550.5 + 150.2 - 1.5 = 699.2
    // nm.
    EXPECT_EQ(v["$PRISMARA REFERENCE FIT"],
              "wavelength = c0 + c1 t + c2 t^2 nm, t = (2 i - N + 1) / (N - 1) for point i of "
              "N = 301; c = 550.5 150.2 -1.5");
    EXPECT_EQ(v["TITLE"], "Absorbance, sample_srgb_c100.jpg against reference_srgb.jpg");
}

// Nothing has been loaded into this session. The export must report failure and also leave the
// text empty, so that no file with only a header can be saved.
TEST(JcampOfSession, ATraceWithoutPointsIsRefused) {
    MeasurementSession session(EditionSettings::current());
    for (Trace trace : {Trace::SampleIntensity, Trace::BothIntensities, Trace::Absorbance}) {
        const JcampExport written =
            SessionJcampText(session, PlanTrace(trace, Abscissa::Pixel), kOrigin);
        EXPECT_FALSE(written.ok());
        EXPECT_TRUE(written.text.empty());
    }
}

// A dye's absorbance curve, a point a nanometre from 400 nm, with markers and ranges.
struct LeftOutCase {
    const char* name;
    std::vector<int> markers; // points holding kNoAbsorbanceMarker
    std::vector<ShadedRange> ranges;
    // Expected indices, written out by hand instead of being derived from the markers and ranges.
    std::vector<int> leftOut;
    const char* table;
};

void PrintTo(const LeftOutCase& c, std::ostream* os) {
    *os << c.name;
}

class JcampLeftOut : public ::testing::TestWithParam<LeftOutCase> {};

TEST_P(JcampLeftOut, LeavesOutThePointsNotMeasuredAndSaysSo) {
    const LeftOutCase& c = GetParam();
    RatioResults ratio = test_examples::DyeCurve(1.2, 550.0);
    for (int i : c.markers)
        ratio.Absorbance[i] = kNoAbsorbanceMarker;
    // The x and y lists start empty; LeaveOutUnmeasured fills them with the points it keeps and
    // adds the comment about the others.
    JcampSpectrum spectrum{"dye", "ABSORBANCE", {}, {}, {}, {}};
    LeaveOutUnmeasured(ratio.RatioWavelength, ratio.Absorbance, true, c.ranges, spectrum);
    jr::File file = jr::Parse(JcampText(spectrum, kOrigin));
    ASSERT_TRUE(file.ok()) << Problems(file);
    std::vector<double> x, y;
    // Builds the expected points from the full curve by skipping the listed indices, so kept
    // points must also keep their own wavelength.
    for (int i = 0; i < ratio.RatioCount; ++i)
        if (std::find(c.leftOut.begin(), c.leftOut.end(), i) == c.leftOut.end()) {
            x.push_back(ratio.RatioWavelength[i]);
            y.push_back(ratio.Absorbance[i]);
        }
    const jr::Block& block = file.blocks.at(0);
    ExpectPoints(block, x, y);
    EXPECT_EQ(block.table, c.table);
    // When nothing is left out there must be no comment at all. Otherwise rfind with position 0
    // tests that the first comment starts with the count, such as "4 points are left out".
    if (c.leftOut.empty())
        EXPECT_TRUE(block.comments.empty());
    else
        EXPECT_EQ(block.comments.at(0).rfind(
                      std::to_string(c.leftOut.size()) + " points are left out", 0),
                  0u);
}

using Kind = ShadedRange::Kind;
// Point i lies at 400 + i nm, so the range 600.5 to 610.5 takes out 601 to 610 nm, points 201 to
// 210. Too-dark points are still measurements and stay. Dropping points in the middle breaks the
// even steps, but dropping only point 300 leaves 400 to 699 nm evenly spaced.
INSTANTIATE_TEST_SUITE_P(
    Points, JcampLeftOut,
    ::testing::Values(
        LeftOutCase{"none", {}, {}, {}, "XYDATA"},
        LeftOutCase{"markers", {10, 11, 12, 200}, {}, {10, 11, 12, 200}, "XYPOINTS"},
        LeftOutCase{"a range beyond what can be measured",
                    {},
                    {{600.5, 610.5, Kind::BeyondRange, Side::Sample}},
                    {201, 202, 203, 204, 205, 206, 207, 208, 209, 210},
                    "XYPOINTS"},
        LeftOutCase{
            "a dark range is kept", {}, {{450, 460, Kind::TooDark, Side::Sample}}, {}, "XYDATA"},
        LeftOutCase{"the last point only: the steps stay equal", {300}, {}, {300}, "XYDATA"}));

TEST(JcampFile, LongValuesAreWrappedWithinEightyCharacters) {
    // The title offers a space to break at after 50 characters, followed by a word of 120 that has
    // to be split within itself.
    JcampSpectrum spectrum{std::string(50, 'a') + " " + std::string(120, 'b') + " end",
                           "ABSORBANCE",
                           {400, 401},
                           {0.5, 0.25},
                           {},
                           {}};
    spectrum.prismara.emplace_back("SAMPLE PHOTOGRAPH", std::string(200, 'c'));
    // A line break inside the comment must not disturb the labels that follow it.
    spectrum.comments.push_back(std::string(90, 'd') + "\nline break");
    jr::File file = jr::Parse(JcampText(spectrum, kOrigin));
    ASSERT_TRUE(file.ok()) << Problems(file);
    // Compares the part up to the first space, which must survive the wrapping.
    EXPECT_EQ(file.blocks[0].values["TITLE"].substr(0, 51), std::string(50, 'a') + " ");
    ExpectPoints(file.blocks[0], {400, 401}, {0.5, 0.25});
}

TEST(JcampFile, OwnerIsTheStudentsLineOrPublicDomain) {
    const JcampSpectrum spectrum{"t", "ABSORBANCE", {400, 401}, {0.5, 0.25}, {}, {}};
    // An owner made up only of spaces counts as none.
    const std::pair<std::string, std::string> cases[] = {
        {"", "PUBLIC DOMAIN"}, {" ", "PUBLIC DOMAIN"}, {"Ana Lima, dye", "Ana Lima, dye"}};
    for (const auto& [owner, written] : cases) {
        // A copy, since kOrigin is shared by the other tests and constant.
        JcampOrigin origin = kOrigin;
        origin.owner = owner;
        jr::File file = jr::Parse(JcampText(spectrum, origin));
        ASSERT_TRUE(file.ok()) << Problems(file);
        EXPECT_EQ(file.blocks[0].values["OWNER"], written) << owner;
    }
}

struct StepCase {
    const char* name;
    std::vector<double> x;
    bool equal;
};

TEST(JcampFile, EqualStepsWithinTheTolerance) {
    // The tolerance lies between 1e-12 and 1e-8 of a step: the smaller error is of the size left
    // by rounding in doubles near 400, the larger is a real difference. One point has no step and
    // so isn't equal; descending values are fine as long as the step is constant.
    const StepCase cases[] = {
        {"one point", {400}, false},
        {"linear", {400, 400.5, 401, 401.5}, true},
        {"off by 1e-12 of a step", {400, 400.5, 401 + 0.5e-12, 401.5}, true},
        {"off by 1e-8 of a step", {400, 400.5, 401 + 0.5e-8, 401.5}, false},
        {"a gap", {400, 401, 403, 404}, false},
        {"descending", {700, 699, 698}, true},
    };
    for (const StepCase& c : cases)
        EXPECT_EQ(HasEqualSteps(c.x), c.equal) << c.name;
}

} // namespace
