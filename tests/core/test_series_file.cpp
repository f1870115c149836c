// SPDX-License-Identifier: GPL-3.0-or-later
#include "series_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace prismara {
namespace {

using namespace std::string_literals;

// A series filled with values that are hard to store: a unit outside ASCII, labels that need
// quoting, an unknown with neither label nor readings, and numbers that show lost precision. The
// tests below rely on its text and on the positions of its entries, so a change here must be
// carried into the pinned layout and into the cases that spoil it.
BeerLambertSeries Example() {
    BeerLambertSeries s;
    s.wavelengthNm = 527.3;
    s.meanPoints = 5;
    s.concentrationUnit = "µmol/L";
    s.pathLengthCm = 1;
    s.throughOrigin = true;
    // The second label holds a comma and quotes, so its cell has to be quoted and its quotes
    // doubled. 1.0 / 3 has no finite decimal form and comes back equal only if enough digits are
    // written.
    s.standards = {{"blank", 0, 0.002}, {"S1, \"fresh\"", 2, 0.17}, {"S2", 4, 1.0 / 3}};
    // The first label contains a line break, which must survive inside a quoted cell without
    // ending the row.
    s.unknowns = {{"tap\r\nwater", {0.331, 0.334}}, {"", {}}, {"U3", {1e-300}}};
    return s;
}

// Compares numbers with exact equality on purpose, since a saved series must come back bit for bit
// in value. It does not look at the limit flags, which the test of the fifth column checks itself.
void ExpectSame(const BeerLambertSeries& a, const BeerLambertSeries& b) {
    EXPECT_EQ(a.wavelengthNm, b.wavelengthNm);
    EXPECT_EQ(a.meanPoints, b.meanPoints);
    EXPECT_EQ(a.concentrationUnit, b.concentrationUnit);
    EXPECT_EQ(a.pathLengthCm, b.pathLengthCm);
    EXPECT_EQ(a.throughOrigin, b.throughOrigin);
    // Fatal, because the loop indexes both lists by the size of the first. A fatal failure leaves
    // only this helper, and the calling test carries on.
    ASSERT_EQ(a.standards.size(), b.standards.size());
    for (size_t i = 0; i < a.standards.size(); ++i) {
        EXPECT_EQ(a.standards[i].label, b.standards[i].label);
        EXPECT_EQ(a.standards[i].concentration, b.standards[i].concentration);
        EXPECT_EQ(a.standards[i].absorbance, b.standards[i].absorbance);
    }
    ASSERT_EQ(a.unknowns.size(), b.unknowns.size());
    for (size_t i = 0; i < a.unknowns.size(); ++i) {
        EXPECT_EQ(a.unknowns[i].label, b.unknowns[i].label);
        EXPECT_EQ(a.unknowns[i].readings, b.unknowns[i].readings);
    }
}

// The layout, pinned: change it only on purpose, and keep old files readable.
TEST(SeriesFile, WritesTheDocumentedLayout) {
    // Rows end in CR LF, and the settings come before the standards and unknowns. Each unknown has
    // a row of its own followed by one row per reading, with its label repeated, so an unknown
    // without readings is still kept. One third is written with 16 digits, enough to read back as
    // the same double.
    EXPECT_EQ(SeriesCsvText(Example()), "kind,label,concentration,absorbance\r\n"
                                        "wavelength_nm,527.3,,\r\n"
                                        "mean_points,5,,\r\n"
                                        "unit,µmol/L,,\r\n"
                                        "path_length_cm,1,,\r\n"
                                        "through_origin,1,,\r\n"
                                        "standard,blank,0,0.002\r\n"
                                        "standard,\"S1, \"\"fresh\"\"\",2,0.17\r\n"
                                        "standard,S2,4,0.3333333333333333\r\n"
                                        "unknown,\"tap\r\nwater\",,\r\n"
                                        "reading,\"tap\r\nwater\",,0.331\r\n"
                                        "reading,\"tap\r\nwater\",,0.334\r\n"
                                        "unknown,,,\r\n"
                                        "unknown,U3,,\r\n"
                                        "reading,U3,,1e-300\r\n"
                                        "end,,,\r\n");
}

TEST(SeriesFile, RoundTripsEveryValueExactly) {
    const BeerLambertSeries original = Example();
    // First through text alone, so that a fault in the format shows up apart from one in the file
    // handling further down.
    const SeriesLoadResult text = ParseSeriesCsv(SeriesCsvText(original));
    ASSERT_TRUE(text.ok()) << text.error;
    ExpectSame(*text.series, original);

    // Leaves the rest at its defaults and adds no standards or unknowns, so settings alone must
    // also form a file that can be read.
    BeerLambertSeries plain; // no path length, with an intercept
    plain.wavelengthNm = 600;
    plain.concentrationUnit = "mg/L";
    const SeriesLoadResult second = ParseSeriesCsv(SeriesCsvText(plain));
    ASSERT_TRUE(second.ok()) << second.error;
    ExpectSame(*second.series, plain);

    const std::string path = testing::TempDir() + "series_round_trip.csv";
    ASSERT_TRUE(SaveSeriesFile(path, original).ok());
    const SeriesLoadResult file = LoadSeriesFile(path);
    ASSERT_TRUE(file.ok()) << file.error;
    ExpectSame(*file.series, original);
    ::unlink(path.c_str());
}

// Reading is more lenient than writing: each departure from the written layout listed below must
// be accepted in one and the same text.
TEST(SeriesFile, ReadsWhatASpreadsheetMayWrite) {
    // LF line ends, a byte order mark, empty lines, no final line end, settings reordered,
    // mean_points and path_length_cm left out, reading rows without a label.
    const SeriesLoadResult r = ParseSeriesCsv("\xEF\xBB\xBF"
                                              "kind,label,concentration,absorbance\n"
                                              "unit,mg/L,,\n"
                                              "through_origin,0,,\n"
                                              "wavelength_nm, 546 ,,\n"
                                              "\n"
                                              "standard,A,1.5,0.25\n"
                                              "unknown,U,,\n"
                                              "reading,,,0.5\n"
                                              "end,,,");
    ASSERT_TRUE(r.ok()) << r.error;
    // The blanks around the number in its cell are ignored.
    EXPECT_EQ(r.series->wavelengthNm, 546);
    // Settings that were left out take a neutral value: zero points to average here, and no path
    // length at all below.
    EXPECT_EQ(r.series->meanPoints, 0);
    EXPECT_FALSE(r.series->pathLengthCm.has_value());
    ASSERT_EQ(r.series->unknowns.size(), 1u);
    // A reading without a label joins the unknown above it, whereas a label that names a different
    // unknown is an error, as a case further down shows.
    EXPECT_EQ(r.series->unknowns[0].readings, std::vector<double>{0.5});
}

struct DamagedCase {
    const char* name;
    // A string and not a C string, because some texts contain zero bytes. Their literals carry the
    // s suffix, which keeps the length beyond the first zero.
    std::string text;
    std::string error; // part of the message
};

void PrintTo(const DamagedCase& c, std::ostream* os) {
    *os << c.name;
}

const std::string kHead = "kind,label,concentration,absorbance\r\n"
                          "wavelength_nm,546,,\r\nunit,mg/L,,\r\nthrough_origin,0,,\r\n";

class DamagedFiles : public testing::TestWithParam<DamagedCase> {};

// Each text must fail as a whole, with a message that contains the expected part.
TEST_P(DamagedFiles, AreRefusedWholeNamingTheLine) {
    const SeriesLoadResult r = ParseSeriesCsv(GetParam().text);
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(r.series.has_value()); // never half a series
    EXPECT_NE(r.error.find(GetParam().error), std::string::npos) << r.error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedFiles,
    testing::Values(
        DamagedCase{"Empty", "", "The file is empty."},
        DamagedCase{"OnlyLineEnds", "\r\n\r\n", "The file is empty."},
        DamagedCase{"Enormous", kHead + std::string(kMaxSeriesFileBytes, ' '), "larger than 1 MiB"},
        DamagedCase{"NotASeries", "pixel number,wavelength\r\n", "Line 1: this is not"},
        DamagedCase{"Binary", "\xFF\xD8\xFF\xE0\0\x10JFIF\0"s,
                    "Line 1: the file holds a zero byte"},
        DamagedCase{"ZeroByte", kHead + "standard,a\0,1,2\r\nend,,,\r\n"s,
                    "Line 5: the file holds a zero byte"},
        DamagedCase{"HeaderOnly", "kind,label,concentration,absorbance\r\n",
                    "Line 1: the file stops before its end row"},
        DamagedCase{"TruncatedInARow", kHead + "standard,S1,2,0.1", "Line 5: the file stops"},
        DamagedCase{"TruncatedInAQuote", kHead + "standard,\"S1", "Line 5: a quoted cell is never"},
        DamagedCase{"TooFewCells", kHead + "standard,S1,2\r\nend,,,\r\n", "Line 5: a row has 4"},
        DamagedCase{"TooManyCells", kHead + "standard,S1,2,0.1,\r\nend,,,\r\n", "has 5."},
        DamagedCase{"TextAfterQuote", kHead + "standard,\"S1\"x,2,0.1\r\nend,,,\r\n",
                    "Line 5: text follows the closing quote"},
        DamagedCase{"StrayQuote", kHead + "standard,S\"1,2,0.1\r\nend,,,\r\n",
                    "Line 5: a quote inside"},
        DamagedCase{"LoneCarriageReturn", kHead + "standard,S1,2,0.1\rend,,,\r\n",
                    "Line 5: a carriage return without"},
        DamagedCase{"TextForNumber", kHead + "standard,S1,two,0.1\r\nend,,,\r\n",
                    "Line 5: the concentration \"two\" is not a number."},
        DamagedCase{"CommaDecimal", kHead + "standard,S1,2,\"0,1\"\r\nend,,,\r\n",
                    "Line 5: the absorbance \"0,1\" is not a number."},
        DamagedCase{"NotANumber", kHead + "standard,S1,nan,0.1\r\nend,,,\r\n", "is not a number"},
        DamagedCase{"NegativeConcentration", kHead + "standard,S1,-2,0.1\r\nend,,,\r\n",
                    "Line 5: the concentration \"-2\" is negative."},
        DamagedCase{"LongCellShownCut",
                    kHead + "standard,S1," + std::string(39, '9') + "é,0.1\r\nend,,,\r\n",
                    "concentration \"" + std::string(39, '9') + "...\" is not a number."},
        DamagedCase{"UnknownKind", kHead + "blank,S1,0,0.1\r\nend,,,\r\n",
                    "Line 5: unknown row kind \"blank\"."},
        DamagedCase{"LineCountsQuotedBreaks",
                    kHead + "standard,\"two\r\nlines\",1,0.1\r\nstandard,S,x,1\r\nend,,,\r\n",
                    "Line 7: the concentration"},
        DamagedCase{"SettingAfterRows", kHead + "standard,S1,2,0.1\r\nunit,g/L,,\r\nend,,,\r\n",
                    "Line 6: the setting \"unit\" must come before"},
        DamagedCase{"SettingTwice", kHead + "unit,g/L,,\r\nend,,,\r\n",
                    "Line 5: the setting \"unit\" was already given on line 3."},
        DamagedCase{"SettingWithExtraValue", kHead + "mean_points,3,4,\r\nend,,,\r\n",
                    "Line 5: a setting keeps its value in the second cell"},
        DamagedCase{"MissingSetting",
                    "kind,label,concentration,absorbance\r\nunit,mg/L,,\r\nthrough_origin,0,,"
                    "\r\nend,,,\r\n",
                    "The file has no wavelength_nm setting."},
        DamagedCase{"ZeroWavelength",
                    "kind,label,concentration,absorbance\r\nwavelength_nm,0,,\r\nend,,,\r\n",
                    "Line 2: the wavelength_nm must be above zero."},
        DamagedCase{"BadThroughOrigin",
                    "kind,label,concentration,absorbance\r\nthrough_origin,yes,,\r\nend,,,\r\n",
                    "Line 2: through_origin must be 0 or 1"},
        DamagedCase{"NegativeMeanPoints",
                    "kind,label,concentration,absorbance\r\nmean_points,-1,,\r\nend,,,\r\n",
                    "Line 2: mean_points must be a whole number"},
        DamagedCase{"ReadingWithoutUnknown", kHead + "reading,U,,0.1\r\nend,,,\r\n",
                    "Line 5: a reading row must follow an unknown"},
        DamagedCase{"ReadingOfAnotherUnknown",
                    kHead + "unknown,U1,,\r\nreading,U2,,0.1\r\nend,,,\r\n",
                    "Line 6: the reading is labelled \"U2\" but belongs to the unknown \"U1\"."},
        DamagedCase{"UnknownWithValue", kHead + "unknown,U1,,0.3\r\nend,,,\r\n",
                    "Line 5: an unknown row holds only its label"},
        DamagedCase{"RowsAfterEnd", kHead + "end,,,\r\nstandard,S1,2,0.1\r\n",
                    "Line 6: rows follow the end row."},
        DamagedCase{"EndWithValue", kHead + "end,3,,\r\n", "Line 5: the end row must have"},
        DamagedCase{"LimitNotAFlag",
                    "kind,label,concentration,absorbance,limit\r\nwavelength_nm,546,,,\r\n"
                    "standard,S1,2,0.1,yes\r\nend,,,,\r\n",
                    "Line 3: the limit cell holds \"yes\""},
        DamagedCase{"LimitOnASetting",
                    "kind,label,concentration,absorbance,limit\r\nwavelength_nm,546,,,1\r\n"
                    "end,,,,\r\n",
                    "Line 2: only standard and reading rows have a limit."},
        DamagedCase{"LimitColumnMisnamed",
                    "kind,label,concentration,absorbance,bound\r\nend,,,,\r\n",
                    "Line 1: this is not a Beer-Lambert series file"},
        DamagedCase{"FourCellsUnderFive",
                    "kind,label,concentration,absorbance,limit\r\nwavelength_nm,546,,\r\n",
                    "Line 2: a row has 5 cells, this one has 4."}),
    [](const testing::TestParamInfo<DamagedCase>& info) { return info.param.name; });

TEST(SeriesFile, ReadingsThatAreOnlyBoundsKeepTheirFlagInAFifthColumn) {
    BeerLambertSeries series = Example();
    // Checked first, as the lines below index into both lists.
    ASSERT_GE(series.standards.size(), 2u);
    ASSERT_FALSE(series.unknowns.empty());
    series.standards[1].atLimit = true;
    // The flags run parallel to the readings, one for each, so both lists are replaced together.
    // Here only the second reading is a bound.
    series.unknowns[0].readings = {0.3, 0.31};
    series.unknowns[0].readingsAtLimit = {false, true};
    const std::string text = SeriesCsvText(series);
    // Takes the header row up to its carriage return. The fifth column appears as soon as
    // something in the series is flagged.
    EXPECT_EQ(text.substr(0, text.find('\r')), "kind,label,concentration,absorbance,limit");
    const SeriesLoadResult back = ParseSeriesCsv(text);
    ASSERT_TRUE(back.ok()) << back.error;
    EXPECT_FALSE(back.series->standards[0].atLimit);
    EXPECT_TRUE(back.series->standards[1].atLimit);
    EXPECT_EQ(back.series->unknowns[0].readingsAtLimit, (std::vector<bool>{false, true}));
    // Writing the loaded series again must give the same text, which covers all that the single
    // checks above leave out.
    EXPECT_EQ(SeriesCsvText(*back.series), text);
    // Two, because one standard and one reading of an unknown were flagged; the note counts both
    // kinds together.
    EXPECT_NE(LimitReadingsNote(*back.series).find("2 readings ("), std::string::npos);

    // Without a bound the file is the four-column one, and says nothing of limits.
    EXPECT_EQ(SeriesCsvText(Example()).find("limit"), std::string::npos);
    // Nothing in the example is flagged, so the note is empty.
    EXPECT_EQ(LimitReadingsNote(Example()), "");
}

TEST(SeriesFile, LoadingNamesTheFileAndItsTrouble) {
    const std::string folder = testing::TempDir();
    const SeriesLoadResult missing = LoadSeriesFile(folder + "no_such_series.csv");
    EXPECT_FALSE(missing.ok());
    // The message carries the path in quotes and then the system's reason.
    EXPECT_NE(missing.error.find("no_such_series.csv\": No such file"), std::string::npos)
        << missing.error;
    // A folder must be reported for what it is, not as an empty or malformed series.
    const SeriesLoadResult directory = LoadSeriesFile(folder);
    EXPECT_NE(directory.error.find("Is a directory"), std::string::npos) << directory.error;

    // A file just over the cap is refused without reading all of it.
    const std::string big = folder + "series_too_big.csv";
    // One byte over the cap, the smallest size that must be refused. The file holds only line
    // ends, which would count as empty if its contents were judged, so the expected message also
    // shows that the size is checked first. The temporary stream closes the file at the end of
    // this statement.
    std::ofstream(big) << std::string(kMaxSeriesFileBytes + 1, '\n');
    const SeriesLoadResult tooBig = LoadSeriesFile(big);
    EXPECT_NE(tooBig.error.find("series_too_big.csv\": The file is larger than 1 MiB"),
              std::string::npos)
        << tooBig.error;
    ::unlink(big.c_str());
}

TEST(SeriesFile, SavingRefusesWhatCouldNotBeReadBackAndKeepsTheOldFile) {
    const std::string path = testing::TempDir() + "series_kept.csv";
    // Puts a good file in place first; each refused save below aims at this same path.
    ASSERT_TRUE(SaveSeriesFile(path, Example()).ok());
    // Each entry makes one change to a copy of the example and gives part of the message expected
    // for it. The values are of the kind the loader refuses, so a file holding them could not be
    // opened again.
    const struct {
        std::function<void(BeerLambertSeries&)> spoil;
        const char* error;
    } cases[] = {
        {[](BeerLambertSeries& s) { s.standards[1].absorbance = NAN; },
         "standard \"S1, \"fresh\"\" has a value that is not a number"},
        {[](BeerLambertSeries& s) { s.standards[0].concentration = -1; },
         "standard \"blank\" has a negative concentration"},
        {[](BeerLambertSeries& s) { s.unknowns[2].readings[0] = INFINITY; },
         "unknown \"U3\" has a reading that is not a number"},
        {[](BeerLambertSeries& s) { s.wavelengthNm = 0; }, "the wavelength is not a number above"},
        {[](BeerLambertSeries& s) { s.pathLengthCm = -1; },
         "the path length is not a number above"},
        {[](BeerLambertSeries& s) { s.meanPoints = -2; }, "points to average is negative"},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case, so that one fault cannot hide behind an earlier one.
        BeerLambertSeries broken = Example();
        c.spoil(broken);
        const FileResult refused = SaveSeriesFile(path, broken);
        EXPECT_FALSE(refused.ok());
        // The message must name the offending entry by its label, or the setting at fault.
        EXPECT_NE(refused.error.find(c.error), std::string::npos) << refused.error;
    }
    std::ostringstream kept;
    // The temporary stream lives until the end of the statement, long enough for its buffer to be
    // copied.
    kept << std::ifstream(path).rdbuf();
    // Compared once, after all the refusals: had one of them emptied or partly rewritten the file,
    // the text would no longer match.
    EXPECT_EQ(kept.str(), SeriesCsvText(Example()));
    ::unlink(path.c_str());
}

} // namespace
} // namespace prismara
