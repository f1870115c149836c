// SPDX-License-Identifier: GPL-3.0-or-later
// A Beer-Lambert series built command by command: readings from curves, the wavelength they
// fix, replicates, removals, cell edits, refusals and the change counter.
#include "beer_lambert_work.h"

#include "absorbance_reading.h"

#include "calibration_examples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace prismara {
namespace {

// A dye's band of absorbance `concentration` at 530 nm: read at 530 nm, A = c.
RatioResults DyeCurve(double concentration) {
    // The second argument is the nm at which the band has its maximum, so a reading with nothing
    // typed ends at 530 and the figures in the tests can be done by hand.
    return test_examples::DyeCurve(concentration, 530);
}

// The fit and the unknowns' results are those of the series as it now is.
void ExpectUpToDate(const BeerLambertWork& work) {
    // The expected fit is computed afresh from the series, so figures left stale after a change
    // show up here. The comparisons can be exact because the same function on the same input
    // should give the same doubles.
    const CalibrationFit fit = FitCalibration(work.series());
    EXPECT_EQ(work.fit().error, fit.error);
    EXPECT_EQ(work.fit().slope, fit.slope);
    EXPECT_EQ(work.fit().intercept, fit.intercept);
    EXPECT_EQ(work.fit().molarAbsorptivity, fit.molarAbsorptivity);
    // When the fit fails, the expected list is empty: results kept from an earlier, valid line
    // count as a mismatch.
    const std::vector<UnknownResult> unknowns =
        fit.ok() ? EvaluateUnknowns(fit, work.series().unknowns) : std::vector<UnknownResult>{};
    // This must be an ASSERT because the loop below indexes both vectors by the same i. It leaves
    // only this helper, so the calling test goes on.
    ASSERT_EQ(work.unknownResults().size(), unknowns.size());
    for (size_t i = 0; i < unknowns.size(); ++i) {
        EXPECT_EQ(work.unknownResults()[i].label, unknowns[i].label);
        EXPECT_EQ(work.unknownResults()[i].concentration, unknowns[i].concentration);
        EXPECT_EQ(work.unknownResults()[i].readingCount, unknowns[i].readingCount);
    }
}

// Three standards (c = 0.5, 1, 1.5) and the unknown "Tea" read once, at the band's maximum.
BeerLambertWork ThreeStandardsAndTea() {
    BeerLambertWork work;
    // The empty labels become S1, S2 and S3, which the removal and edit cases rely on. EXPECT is
    // used since GoogleTest's ASSERT macros need a function that returns void. The first standard
    // fixes 530 nm for the other readings.
    for (double c : {0.5, 1.0, 1.5})
        EXPECT_TRUE(work.addStandard("", std::to_string(c), DyeCurve(c), "").ok());
    // With A = c the standards lie on a line of slope 1, so Tea's absorbance of 0.8 should be read
    // back as a concentration of 0.8.
    EXPECT_TRUE(work.addUnknown("Tea", DyeCurve(0.8), "").ok());
    return work;
}

TEST(BeerLambertWork, StartsEmptyInMilligramsPerLitre) {
    const BeerLambertWork work;
    EXPECT_FALSE(work.hasReadings());
    EXPECT_EQ(work.series().concentrationUnit, "mg/L");
    // Zero stands for a wavelength not yet fixed by a reading.
    EXPECT_EQ(work.series().wavelengthNm, 0);
    EXPECT_FALSE(work.fit().ok());
    EXPECT_TRUE(work.unknownResults().empty());
}

// --- the first reading and the wavelength it fixes ---

struct FirstReadingCase {
    // One row describes a first reading and its outcome. The same row is run for a standard and
    // for an unknown, so the expected refusal has to hold for both.
    const char* name;
    bool curve; // a dye curve to read, or an empty one
    std::string typedWavelength;
    int meanPoints;
    SeriesRefusal refusal;
    // Compared only after success or an Unreadable refusal; in the Wavelength and NoMaximum rows
    // the 0 is a filler that is not checked.
    double nm; // the series' wavelength afterwards, or the one that could not be read
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in place
// of the raw bytes of the struct. It must stay in the namespace of the type.
void PrintTo(const FirstReadingCase& c, std::ostream* os) {
    *os << c.name;
}

class FirstReading : public testing::TestWithParam<FirstReadingCase> {};

TEST_P(FirstReading, FixesTheWavelengthOrIsRefusedChangingNothing) {
    const FirstReadingCase& c = GetParam();
    const RatioResults curve = c.curve ? DyeCurve(1.0) : RatioResults(8);
    // Both ways of adding a reading start from a fresh object, so what the standard fixed cannot
    // affect the unknown.
    for (bool standard : {true, false}) {
        BeerLambertWork work;
        // The number of points has to be set before the first reading, since it is refused
        // afterwards. The counter is read after this call so that only the reading itself is
        // measured.
        ASSERT_TRUE(work.setMeanPoints(c.meanPoints).ok());
        const std::uint64_t before = work.revision();
        // The concentration "1" is valid, so a refusal here can only come from the wavelength or
        // the curve.
        const SeriesChange done = standard ? work.addStandard("", "1", curve, c.typedWavelength)
                                           : work.addUnknown("", curve, c.typedWavelength);
        EXPECT_EQ(done.refusal, c.refusal);
        if (c.refusal != SeriesRefusal::None) {
            EXPECT_FALSE(work.hasReadings());
            EXPECT_EQ(work.revision(), before);
            // Unreadable names its wavelength, for the window to write; the others are worded.
            EXPECT_EQ(done.error.empty(), c.refusal == SeriesRefusal::Unreadable) << done.error;
            if (c.refusal == SeriesRefusal::Unreadable) {
                EXPECT_EQ(done.wavelengthNm, c.nm);
            }
            // Go on to the next pass rather than return, so that the unknown is tried after a
            // refused standard.
            continue;
        }
        EXPECT_GT(work.revision(), before);
        EXPECT_EQ(work.series().wavelengthNm, c.nm);
        // The expected value is taken from the curve with the same number of points rather than
        // written as 1.0, because averaging around the maximum can give a different figure. The
        // dereference relies on the reading having been accepted above.
        const double a = *AbsorbanceAtWavelength(curve, c.nm, c.meanPoints);
        EXPECT_EQ(standard ? work.series().standards.at(0).absorbance
                           : work.series().unknowns.at(0).readings.at(0),
                  a);
        // Fixed from now on: another typed wavelength is passed over, and refused as a setting.
        EXPECT_TRUE(work.addUnknown("", curve, "600").ok());
        EXPECT_EQ(work.series().wavelengthNm, c.nm);
        EXPECT_EQ(work.series().unknowns.back().readings.back(), a);
        EXPECT_EQ(work.setWavelength("600").refusal, SeriesRefusal::ReadingsFixed);
        // One more than the present number, so the refused value really differs from the one in
        // force, and the check below can tell whether it slipped through.
        EXPECT_EQ(work.setMeanPoints(c.meanPoints + 1).refusal, SeriesRefusal::ReadingsFixed);
        EXPECT_EQ(work.series().wavelengthNm, c.nm);
        EXPECT_EQ(work.series().meanPoints, c.meanPoints);
    }
}

// "512,5" is read as 512.5, with the comma as decimal sign. Text, 0 and -530 are refused as
// wavelengths, while 800 is a proper wavelength that this curve has no value for, hence
// Unreadable. The empty curve is refused in two ways: with nothing typed there is no maximum to
// take, and with 530 typed there is nothing to read there.
INSTANTIATE_TEST_SUITE_P(
    Cases, FirstReading,
    testing::Values(
        FirstReadingCase{"NothingTypedTakesTheBand", true, "", 0, SeriesRefusal::None, 530},
        FirstReadingCase{"NothingTypedAveraged", true, "", 3, SeriesRefusal::None, 530},
        FirstReadingCase{"TypedIsTaken", true, "500", 0, SeriesRefusal::None, 500},
        FirstReadingCase{"TypedWithAComma", true, "512,5", 1, SeriesRefusal::None, 512.5},
        FirstReadingCase{"TypedText", true, "green", 0, SeriesRefusal::Wavelength, 0},
        FirstReadingCase{"TypedZero", true, "0", 0, SeriesRefusal::Wavelength, 0},
        FirstReadingCase{"TypedNegative", true, "-530", 0, SeriesRefusal::Wavelength, 0},
        FirstReadingCase{"TypedOutsideTheCurve", true, "800", 0, SeriesRefusal::Unreadable, 800},
        FirstReadingCase{"NoCurveNoBand", false, "", 0, SeriesRefusal::NoMaximum, 0},
        FirstReadingCase{"NoCurveToRead", false, "530", 0, SeriesRefusal::Unreadable, 530}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BeerLambertWork, AReadingBeyondWhatThePhotographsCanMeasureIsRefused) {
    // The band's top, 525 to 535 nm, cannot be measured; 500 nm can.
    const RatioResults curve = DyeCurve(3.0);
    // The flags and bounds run parallel to the curve's points, so both vectors are sized by
    // RatioCount before they are indexed.
    MeasurableRange range;
    range.known = true;
    range.beyond.assign(size_t(curve.RatioCount), false);
    range.lowerBound.assign(size_t(curve.RatioCount), 0.0);
    // Points at most 5 nm from 530, both ends included, are marked as beyond measurement with a
    // lower bound of 2.0. The remaining points keep false and 0.0.
    for (int i = 0; i < curve.RatioCount; ++i)
        if (std::fabs(curve.RatioWavelength[size_t(i)] - 530) <= 5)
            range.beyond[size_t(i)] = true, range.lowerBound[size_t(i)] = 2.0;

    BeerLambertWork work;
    const SeriesChange refused = work.addStandard("", "3", curve, "530", &range);
    // The refusal carries the figures a message needs: the wavelength asked for, the absorbance
    // the curve shows there (3.0) and the bound it is only known to exceed (2.0).
    EXPECT_EQ(refused.refusal, SeriesRefusal::BeyondRange);
    EXPECT_EQ(refused.wavelengthNm, 530);
    // The absorbance is compared with a tolerance since it is computed from the curve, whereas the
    // bound is handed back just as it was set.
    EXPECT_NEAR(refused.absorbance, 3.0, 1e-9);
    EXPECT_EQ(refused.lowerBound, 2.0);
    EXPECT_FALSE(work.hasReadings());
    EXPECT_EQ(work.addUnknown("U", curve, "530", &range).refusal, SeriesRefusal::BeyondRange);

    // With nothing typed, the default is a measured point's, never the bound's band.
    ASSERT_TRUE(work.addStandard("", "3", curve, "", &range).ok());
    // The curve is highest at 530 nm, but the points from 525 to 535 are marked, so the default
    // has to fall more than 5 nm away.
    EXPECT_GT(std::fabs(work.series().wavelengthNm - 530), 5);
    // Without a range (the curve known measured) the top is read as ever.
    BeerLambertWork plain;
    ASSERT_TRUE(plain.addStandard("", "3", curve, "").ok());
    EXPECT_EQ(plain.series().wavelengthNm, 530);
}

TEST(BeerLambertWork, TheWavelengthIsFreeAgainOnceEveryReadingIsRemoved) {
    BeerLambertWork work = ThreeStandardsAndTea();
    // Tea's reading remains after the three standards are gone, and a single reading of either
    // kind is enough to hold the wavelength.
    work.removeStandards({0, 1, 2});
    EXPECT_EQ(work.setWavelength("600").refusal, SeriesRefusal::ReadingsFixed);
    work.removeUnknowns({0});
    EXPECT_TRUE(work.setWavelength("600").ok());
    EXPECT_TRUE(work.setMeanPoints(5).ok());
    EXPECT_EQ(work.series().wavelengthNm, 600);
    // The 600 set above does not bind the first reading: with nothing typed the band's maximum
    // replaces it, and the series ends at 530.
    EXPECT_TRUE(work.addStandard("", "1", DyeCurve(1), "").ok()); // the field is left empty
    EXPECT_EQ(work.series().wavelengthNm, 530);
}

// --- labels ---

struct LabelCase {
    const char* name;
    std::vector<std::string> typed;                       // one reading each, in order
    // In the order in which each label first appeared, since the vectors are compared element by
    // element.
    std::vector<std::pair<std::string, size_t>> unknowns; // label, readings
};

void PrintTo(const LabelCase& c, std::ostream* os) {
    *os << c.name;
}

class UnknownLabels : public testing::TestWithParam<LabelCase> {};

TEST_P(UnknownLabels, ARepeatedLabelAddsAReplicate) {
    BeerLambertWork work;
    // The concentration of the dye does not matter here; only the label decides whether a reading
    // opens a row or joins one.
    for (const std::string& label : GetParam().typed)
        ASSERT_TRUE(work.addUnknown(label, DyeCurve(1), "").ok());
    std::vector<std::pair<std::string, size_t>> unknowns;
    for (const Unknown& u : work.series().unknowns)
        unknowns.emplace_back(u.label, u.readings.size());
    EXPECT_EQ(unknowns, GetParam().unknowns);
}

// An empty label is numbered one past the unknowns already there. After a typed "U2" there is one
// unknown, so the next empty label also becomes "U2" and joins it as a second reading. Labels are
// compared with their case, so "tea" and "Tea" stay apart.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnknownLabels,
    testing::Values(LabelCase{"Named", {"Tea", "Tea", "Juice"}, {{"Tea", 2}, {"Juice", 1}}},
                    LabelCase{"Numbered", {"", ""}, {{"U1", 1}, {"U2", 1}}},
                    LabelCase{"NumberAlreadyTaken", {"U2", ""}, {{"U2", 2}}},
                    LabelCase{
                        "MixedCaseIsAnother", {"tea", "Tea", "tea"}, {{"tea", 2}, {"Tea", 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BeerLambertWork, StandardsAreNumberedAndNeedAConcentration) {
    BeerLambertWork work;
    // The number follows the row's position and not the count of earlier numbered labels: the
    // third standard is S3 although there is no S2.
    for (const char* label : {"", "Blank", ""})
        ASSERT_TRUE(work.addStandard(label, "0,5", DyeCurve(0.5), "").ok());
    ASSERT_EQ(work.series().standards.size(), 3u);
    EXPECT_EQ(work.series().standards[0].label, "S1");
    EXPECT_EQ(work.series().standards[1].label, "Blank");
    EXPECT_EQ(work.series().standards[2].label, "S3");
    EXPECT_EQ(work.series().standards[2].concentration, 0.5);

    const std::uint64_t before = work.revision();
    // The whole text has to be a number, so "1 mg" is refused even though it begins with one.
    for (const char* typed : {"", "half", "-1", "1 mg"}) {
        const SeriesChange refused = work.addStandard("", typed, DyeCurve(1), "");
        EXPECT_EQ(refused.refusal, SeriesRefusal::Concentration) << typed;
        EXPECT_EQ(refused.error,
                  "Type the standard's concentration in mg/L (a number, 0 or more).");
    }
    // With an empty unit the message cannot name one and says "its unit" instead. This call also
    // accounts for the single step of the counter checked at the end; the five refused standards
    // add nothing.
    work.setUnit("");
    EXPECT_EQ(work.addStandard("", "x", DyeCurve(1), "").error,
              "Type the standard's concentration in its unit (a number, 0 or more).");
    EXPECT_EQ(work.series().standards.size(), 3u);
    EXPECT_EQ(work.revision(), before + 1); // the unit alone
}

// --- removing and editing rows ---

struct RemovalCase {
    const char* name;
    // Indices into the list as it stood before the call, in no required order; they may repeat or
    // lie past the end.
    std::vector<size_t> rows;
    std::vector<std::string> left;
};

void PrintTo(const RemovalCase& c, std::ostream* os) {
    *os << c.name;
}

class Removal : public testing::TestWithParam<RemovalCase> {};

TEST_P(Removal, TakesTheRowsInAnyOrderAndPassesOverOthers) {
    BeerLambertWork work = ThreeStandardsAndTea();
    const std::uint64_t before = work.revision();
    // The indices must not shift while rows are taken out. For {0, 2}, erasing row 0 first would
    // move S3 to index 1, and index 2 would then miss it.
    work.removeStandards(GetParam().rows);
    std::vector<std::string> left;
    for (const Standard& s : work.series().standards)
        left.push_back(s.label);
    EXPECT_EQ(left, GetParam().left);
    // The counter must move exactly when a row has gone, so a call with no rows or only rows that
    // do not exist leaves it alone.
    EXPECT_EQ(work.revision() > before, left.size() < 3);
    ExpectUpToDate(work);
}

// {1, 1} must take S2 once: erasing index 1 twice would take S3 as well. {3, 7} lies past the
// three rows and is passed over without a refusal.
INSTANTIATE_TEST_SUITE_P(Cases, Removal,
                         testing::Values(RemovalCase{"One", {1}, {"S1", "S3"}},
                                         RemovalCase{"FirstAndLast", {0, 2}, {"S2"}},
                                         RemovalCase{"LastFirst", {2, 0}, {"S2"}},
                                         RemovalCase{"Repeated", {1, 1}, {"S1", "S3"}},
                                         RemovalCase{"NoSuchRow", {3, 7}, {"S1", "S2", "S3"}},
                                         RemovalCase{"None", {}, {"S1", "S2", "S3"}},
                                         RemovalCase{"All", {0, 1, 2}, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct EditCase {
    const char* name;
    size_t row;
    StandardCell cell;
    std::string text;
    SeriesRefusal refusal;
    std::string error;
};

void PrintTo(const EditCase& c, std::ostream* os) {
    *os << c.name;
}

class StandardEdit : public testing::TestWithParam<EditCase> {};

TEST_P(StandardEdit, ChangesTheCellOrNothing) {
    const EditCase& c = GetParam();
    BeerLambertWork work = ThreeStandardsAndTea();
    // A copy, not a reference, so that it still holds the earlier cells when they are compared
    // after the edit.
    const BeerLambertSeries old = work.series();
    const std::uint64_t before = work.revision();
    const SeriesChange done = work.editStandard(c.row, c.cell, c.text);
    EXPECT_EQ(done.refusal, c.refusal);
    EXPECT_EQ(done.error, c.error);
    if (done.ok()) {
        EXPECT_GT(work.revision(), before);
        // Indexing by the row is valid only here, after acceptance; the case with row 3 is refused
        // and goes to the other branch.
        const Standard& s = work.series().standards[c.row];
        switch (c.cell) {
        case StandardCell::Label:
            EXPECT_EQ(s.label, c.text);
            break;
        case StandardCell::Concentration:
            // Fixed at 2.5 because the accepted numeric cases type that value, here as "2,5" and
            // for the absorbance as "2.5". A new accepted case with another number needs this
            // check changed too.
            EXPECT_EQ(s.concentration, 2.5);
            break;
        case StandardCell::Absorbance:
            EXPECT_EQ(s.absorbance, 2.5);
            break;
        }
    } else {
        EXPECT_EQ(work.revision(), before);
        // Every standard is compared, not just the one addressed, so a refused edit that strays
        // into another row is caught.
        for (size_t i = 0; i < old.standards.size(); ++i) {
            EXPECT_EQ(work.series().standards[i].label, old.standards[i].label);
            EXPECT_EQ(work.series().standards[i].concentration, old.standards[i].concentration);
            EXPECT_EQ(work.series().standards[i].absorbance, old.standards[i].absorbance);
        }
    }
    ExpectUpToDate(work);
}

// An empty text is a valid label but not a valid absorbance. Row 3 is one past the last of the
// three standards, the nearest index that must be refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, StandardEdit,
    testing::Values(
        EditCase{"Label", 0, StandardCell::Label, "Blank", SeriesRefusal::None, ""},
        EditCase{"EmptyLabel", 1, StandardCell::Label, "", SeriesRefusal::None, ""},
        EditCase{"Concentration", 2, StandardCell::Concentration, "2,5", SeriesRefusal::None, ""},
        EditCase{"Absorbance", 0, StandardCell::Absorbance, "2.5", SeriesRefusal::None, ""},
        EditCase{"NegativeConcentration", 1, StandardCell::Concentration, "-1",
                 SeriesRefusal::CellConcentration, "A concentration is a number, 0 or more."},
        EditCase{"TextConcentration", 1, StandardCell::Concentration, "minus one",
                 SeriesRefusal::CellConcentration, "A concentration is a number, 0 or more."},
        EditCase{"TextAbsorbance", 1, StandardCell::Absorbance, "", SeriesRefusal::CellAbsorbance,
                 "An absorbance is a number."},
        EditCase{"NoSuchRow", 3, StandardCell::Label, "S4", SeriesRefusal::NoSuchRow,
                 "The series has no such row."}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the change counter and the figures kept up to date ---

struct CommandCase {
    const char* name;
    std::function<SeriesChange(BeerLambertWork&)> command;
    // Whether the command should move the change counter; a refused command and one that sets the
    // value already there both expect false.
    bool changes;
};

void PrintTo(const CommandCase& c, std::ostream* os) {
    *os << c.name;
}

// Commands that end in no change of their own, for the table below.
std::function<SeriesChange(BeerLambertWork&)> Done(std::function<void(BeerLambertWork&)> f) {
    // The function is captured by value because the returned lambda runs long after this call has
    // ended, when a reference to the parameter would dangle.
    return [f](BeerLambertWork& work) {
        f(work);
        return SeriesChange{};
    };
}

class Command : public testing::TestWithParam<CommandCase> {};

TEST_P(Command, CountsEveryChangeAndKeepsTheFiguresUpToDate) {
    BeerLambertWork work = ThreeStandardsAndTea();
    const std::uint64_t before = work.revision();
    // The returned SeriesChange is dropped on purpose: the counter and the figures alone are
    // judged, which lets wrapped commands without a result share the table.
    GetParam().command(work);
    EXPECT_EQ(work.revision() > before, GetParam().changes);
    // One command counts as one step at most, however many figures it recalculates.
    EXPECT_TRUE(work.revision() == before || work.revision() == before + 1);
    ExpectUpToDate(work);
}

// Setting what is already there is not a change: "1" for row 1 equals its concentration of 1.0,
// and an empty path length matches a series that has none. Replacing the series does count, even
// with an equal copy, since its contents are not compared.
INSTANTIATE_TEST_SUITE_P(
    Cases, Command,
    testing::Values(
        CommandCase{"NewUnit", Done([](auto& w) { w.setUnit("g/L"); }), true},
        CommandCase{"SameUnit", Done([](auto& w) { w.setUnit("mg/L"); }), false},
        CommandCase{"ThroughOrigin", Done([](auto& w) { w.setThroughOrigin(true); }), true},
        CommandCase{"WithIntercept", Done([](auto& w) { w.setThroughOrigin(false); }), false},
        CommandCase{"PathLength", [](auto& w) { return w.setPathLength("2"); }, true},
        CommandCase{"NoPathLength", [](auto& w) { return w.setPathLength(""); }, false},
        CommandCase{"BadPathLength", [](auto& w) { return w.setPathLength("x"); }, false},
        CommandCase{"Replicate", [](auto& w) { return w.addUnknown("Tea", DyeCurve(0.9), ""); },
                    true},
        CommandCase{"NewUnknown", [](auto& w) { return w.addUnknown("", DyeCurve(2), ""); }, true},
        CommandCase{"Standard", [](auto& w) { return w.addStandard("", "2", DyeCurve(2), ""); },
                    true},
        CommandCase{"RefusedStandard",
                    [](auto& w) { return w.addStandard("", "", DyeCurve(2), ""); }, false},
        CommandCase{"RemoveUnknown", Done([](auto& w) { w.removeUnknowns({0}); }), true},
        CommandCase{"RenameUnknown", [](auto& w) { return w.editUnknownLabel(0, "Coffee"); }, true},
        CommandCase{"SameUnknownLabel", [](auto& w) { return w.editUnknownLabel(0, "Tea"); },
                    false},
        CommandCase{"SameConcentration",
                    [](auto& w) { return w.editStandard(1, StandardCell::Concentration, "1"); },
                    false},
        CommandCase{"NewConcentration",
                    [](auto& w) { return w.editStandard(1, StandardCell::Concentration, "1.1"); },
                    true},
        CommandCase{"ReplaceBySame",
                    Done([](auto& w) { w.replaceSeries(BeerLambertSeries(w.series())); }), true},
        CommandCase{"ReplaceByEmpty", Done([](auto& w) { w.replaceSeries({}); }), true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BeerLambertWork, ReadsTheUnknownsBackFromTheLine) {
    BeerLambertWork work = ThreeStandardsAndTea();
    ASSERT_TRUE(work.fit().ok()) << work.fit().error;
    // A = c at the band's maximum gives a slope of 1, up to rounding in the curve and the fit.
    EXPECT_NEAR(work.fit().slope, 1, 1e-12);
    ASSERT_EQ(work.unknownResults().size(), 1u);
    EXPECT_NEAR(work.unknownResults()[0].concentration, 0.8, 1e-12);

    // A path length shows the molar absorptivity; one that is not a number leaves none.
    EXPECT_TRUE(work.setPathLength("0,5").ok());
    // The molar absorptivity is the slope divided by the path length in cm, here about 1 / 0.5 =
    // 2.
    EXPECT_EQ(work.fit().molarAbsorptivity, work.fit().slope / 0.5);
    // Unlike the other refusals, this one alters the series: "0" clears the 0.5 set above, and the
    // next two texts find it already empty.
    for (const char* typed : {"0", "-1", "long"}) {
        const SeriesChange refused = work.setPathLength(typed);
        EXPECT_EQ(refused.error, "The path length is a number of cm above 0, or empty.");
        EXPECT_FALSE(work.series().pathLengthCm.has_value());
        EXPECT_FALSE(work.fit().molarAbsorptivity.has_value());
    }

    // Without a line, no unknown is read.
    work.removeStandards({0, 1});
    EXPECT_FALSE(work.fit().ok());
    EXPECT_TRUE(work.unknownResults().empty());
}

TEST(BeerLambertWork, ReplacingTakesTheWholeSeries) {
    BeerLambertWork work;
    BeerLambertSeries loaded;
    loaded.wavelengthNm = 546;
    loaded.meanPoints = 3;
    loaded.concentrationUnit = "mmol/L";
    loaded.throughOrigin = true;
    // The two standards have the same ratio of absorbance to concentration, so they agree with the
    // line through the origin asked for above.
    loaded.standards = {{"A", 1, 0.2}, {"B", 2, 0.4}};
    loaded.unknowns = {{"U", {0.3, 0.31}}};
    work.replaceSeries(loaded);
    // A new object starts counting at 0, and replacing a whole series is a single step however
    // many fields differ.
    EXPECT_EQ(work.revision(), 1u);
    EXPECT_EQ(work.series().concentrationUnit, "mmol/L");
    EXPECT_EQ(work.series().meanPoints, 3);
    EXPECT_TRUE(work.fit().throughOrigin);
    ASSERT_EQ(work.unknownResults().size(), 1u);
    EXPECT_EQ(work.unknownResults()[0].readingCount, 2);
    ExpectUpToDate(work);
    // Its wavelength holds for the next reading, whatever is typed.
    EXPECT_TRUE(work.addUnknown("", DyeCurve(1), "600").ok());
    EXPECT_EQ(work.series().wavelengthNm, 546);
    // The empty label becomes "U2", which differs from the loaded "U", so the reading opens a
    // second row. It is taken at the loaded 546 nm over the loaded 3 points, not at the typed 600.
    EXPECT_EQ(work.series().unknowns[1].readings[0], *AbsorbanceAtWavelength(DyeCurve(1), 546, 3));
}

struct RoundingCase {
    const char* name;
    // No value means that the figure stands without an uncertainty, which is not the same as an
    // uncertainty of 0.
    std::optional<double> uncertainty;
    FigureRounding rounding;
};

void PrintTo(const RoundingCase& c, std::ostream* os) {
    *os << c.name;
}

class Rounding : public testing::TestWithParam<RoundingCase> {};

TEST_P(Rounding, GivesTheUncertaintyTwoSignificantDigits) {
    const FigureRounding r = RoundingBeside(GetParam().uncertainty);
    EXPECT_EQ(r.decimals, GetParam().rounding.decimals);
    EXPECT_EQ(r.digits, GetParam().rounding.digits);
}

// With an uncertainty, digits counts decimal places: 0.0123 is written 0.012 (3), 0.5 as 0.50 (2)
// and 12 as it is (0). Zero has no significant digit to start from and gets 4 decimals. Without an
// uncertainty decimals is false and the 4 counts significant digits instead.
INSTANTIATE_TEST_SUITE_P(Cases, Rounding,
                         testing::Values(RoundingCase{"Alone", std::nullopt, {false, 4}},
                                         RoundingCase{"Hundredths", 0.0123, {true, 3}},
                                         RoundingCase{"Tenths", 0.5, {true, 2}},
                                         RoundingCase{"Tens", 12, {true, 0}},
                                         RoundingCase{"Zero", 0.0, {true, 4}}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace prismara
