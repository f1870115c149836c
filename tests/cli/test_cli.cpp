// SPDX-License-Identifier: GPL-3.0-or-later
// The built command-line tool, run as a user runs it.
#include "../support/jcamp_reader.h"
#include "../support/modelled_fluorescent_lamp.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs the built tool through the shell and compares its exit status, standard output and standard
// error with expected files and texts. The fixture gives each test its own temporary folder, and
// Run() collects one call's results from there into an Outcome. Pair(), Lamp() and
// ExampleAbsorbance() supply base argument lists that tests extend or change by position, so the
// order inside those lists matters. Saved files, such as measurements and calibrations, are fed
// back into later runs of the same test. The tests from the plot section on are built only when
// the tool has plotting.
const std::string kData = std::string(PRISMARA_TEST_DATA) + "/cli/";

// Binary mode leaves "\r\n" untouched, which the byte-for-byte comparisons need. A file that
// cannot be opened gives an empty string instead of an error.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Makes one shell word of any argument. Inside single quotes the shell interprets nothing, so only
// the quote itself needs care: it closes the word, adds an escaped quote and opens the word again,
// turning it's into 'it'\''s'.
std::string Quote(const std::string& arg) {
    std::string q = "'";
    for (char c : arg)
        q += (c == '\'') ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// What one run left behind. The members' order matters, because Run() fills them by position. A
// status of -1 is no exit code of the tool: it means the command did not end by exiting.
struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

class CliTest : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override {
        // The process id keeps test programs running at the same time apart, and the test's name
        // keeps tests within one program apart.
        dir = fs::temp_directory_path() /
              ("prismara-cli-test-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier process with the same id may have left; a folder that does not
        // exist is no error here.
        fs::remove_all(dir);
        // A parameterised test's name contains a slash, as in
        // "ExitsWithItsStatusAndMessage/NoSide", so more than one level may have to be made.
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the tool in the C locale (or the one given) with its standard output and error
    // kept apart.
    Outcome Run(const std::vector<std::string>& args, const std::string& locale = "C") {
        // An assignment in front of a command sets the variable for that command alone, so the
        // test program's own locale is unaffected. LC_ALL overrides the other locale variables.
        std::string command = "LC_ALL=" + Quote(locale) + " " + Quote(PRISMARA_CLI);
        for (const std::string& a : args)
            command += " " + Quote(a);
        // The same two files serve each call in a test and are overwritten by the next one, which
        // is why their contents are read into the Outcome before returning.
        const fs::path out = dir / "stdout", err = dir / "stderr";
        command += " >" + Quote(out.string()) + " 2>" + Quote(err.string());
        const int raw = std::system(command.c_str());
        // std::system returns a wait status, not the exit code itself, so it has to be unpacked:
        // WIFEXITED says whether there is a code, and WEXITSTATUS extracts it.
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(out), ReadFile(err)};
    }
};

// Both sides of the standard pair, with bands from x 4 to x 59, which is 56 points. Tests replace
// entries by index: 1 is the sample's path, 3 and 5 are its blue and red points, and 7 is the
// reference's path. Adding an option anywhere but at the end would shift these.
std::vector<std::string> Pair() {
    return {"--sample",         kData + "sample.jpg",
            "--sample-blue",    "4,22",
            "--sample-red",     "59,22",
            "--reference",      kData + "reference.jpg",
            "--reference-blue", "4,22",
            "--reference-red",  "59,22",
            "--width",          "5"};
}

// The two editions differ in the file's layout and in the closing message, so each has its own
// expected file. The message goes to standard error even on success, which leaves standard output
// holding the export alone.
TEST_F(CliTest, WritesTheExportOfAPairInBothEditions) {
    Outcome current = Run(Pair());
    EXPECT_EQ(current.status, 0);
    EXPECT_EQ(current.out, ReadFile(kData + "expected/pair.txt"));
    EXPECT_EQ(current.err, "TXT tab-delimited output data reflect most recent plot.\n");

    std::vector<std::string> classicArgs = Pair();
    classicArgs.insert(classicArgs.begin(), "--classic");
    Outcome classic = Run(classicArgs);
    EXPECT_EQ(classic.status, 0);
    EXPECT_EQ(classic.out, ReadFile(kData + "expected/pair-classic.csv"));
    EXPECT_EQ(classic.err, "Output data reflect most recent plot.\n");
}

TEST_F(CliTest, DecimalCommaLocaleWritesCommasExceptInTheClassicFile) {
    // A decimal-comma locale, where the machine has one (scripts/test.sh compiles one).
    const char* locale = std::getenv("PRISMARA_COMMA_LOCALE");
    // Without such a locale the test is skipped rather than passed, so the report shows that the
    // comma was not tried.
    if (!locale)
        GTEST_SKIP() << "no decimal-comma locale named by PRISMARA_COMMA_LOCALE";
    Outcome current = Run(Pair(), locale);
    EXPECT_EQ(current.status, 0);
    // The value is 400 + 40/7, which has decimals and so shows the mark. A whole value such as 400
    // would look the same in either locale.
    EXPECT_NE(current.out.find("\t405,714285714286\t"), std::string::npos);
    std::vector<std::string> classicArgs = Pair();
    classicArgs.insert(classicArgs.begin(), "--classic");
    Outcome classic = Run(classicArgs, locale);
    // This is the same expected file as in the C locale, so any comma the locale brought into the
    // classic export would show as a difference.
    EXPECT_EQ(classic.out, ReadFile(kData + "expected/pair-classic.csv"));
}

// As typed, 401 is only 0.96 above 400.04, less than the one nanometre needed. Rounding the blue
// value to one decimal first leaves a gap of exactly 1, so the run must succeed. The RedTooClose
// case below covers a gap that stays too small, 500 to 500.5.
TEST_F(CliTest, RedBoundComesFromTheBlueValueAsTheWindowKeepsIt) {
    // 400.04 is kept as 400.0, so 401 is exactly one above it, as in the window.
    Outcome o = Run({"--sample", kData + "sample.jpg", "--sample-blue", "4,22", "--sample-red",
                     "59,22", "--sample-nm", "400.04,401"});
    EXPECT_EQ(o.status, 0) << o.err;
    // The first row after the header has index 0 and wavelength 400, not 400.04, so the rounded
    // value is also the one used for the numbers.
    EXPECT_NE(o.out.find("\r\n0\t400\t"), std::string::npos);
}

// Typed wavelengths are kept to one decimal, with 412.35 becoming 412.4. The band slants, from
// 10,40 to 50,5, and there is no reference, so the expected file also covers an export of one side
// along a sloping line.
TEST_F(CliTest, OneSideRoundsItsWavelengthsAsTheWindowDoes) {
    Outcome o = Run({"--sample", kData + "sample.jpg", "--sample-blue", "10,40", "--sample-red",
                     "50,5", "--sample-nm", "412.35,650"});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, ReadFile(kData + "expected/sample-only.txt"));
    EXPECT_NE(o.out.find("\r\n0\t412.4\t"), std::string::npos);
}

// A side whose pixels cannot be used is reported but does not fail the run: the status stays 0 and
// the closing message still follows the complaint. The row searched for starts with blank cells
// and then has the reference's index 0 at 400 nm, so the reference keeps its own columns although
// the sample's are empty.
TEST_F(CliTest, GreySideGetsThePixelFormatMessageAndTheExportIsStillWritten) {
    Outcome o = Run({"--sample", kData + "grey.jpg", "--sample-blue", "4,22", "--sample-red",
                     "59,22", "--reference", kData + "reference.jpg", "--reference-blue", "4,22",
                     "--reference-red", "59,22"});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, "JPG pixel format not 15, 16, 24, or 32 bit.  Can not process data.\n"
                     "TXT tab-delimited output data reflect most recent plot.\n");
    // The sample has no points; the reference has 56; no ratio.
    EXPECT_NE(o.out.find("\r\n \t \t \t \t \t \t 0\t400\t"), std::string::npos) << o.out;
}

// One command line that must be refused. The name becomes part of the test's name, so it may hold
// only letters, digits and underscores and must not repeat. The error part may stand anywhere in
// standard error.
struct Refusal {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* errorPart;
};

// GoogleTest finds this function by its name and the argument's namespace, and prints the case's
// name instead of the bytes of the struct.
void PrintTo(const Refusal& r, std::ostream* os) {
    *os << r.name;
}

// Deriving from CliTest gives each case Run() and a temporary folder of its own.
class CliRefusal : public CliTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(CliRefusal, ExitsWithItsStatusAndMessage) {
    const Refusal& r = GetParam();
    std::vector<std::string> args;
    // A leading "@" stands for the test data folder: "@sample.jpg" becomes kData + "sample.jpg",
    // and "@../png/x.png" reaches the folder beside it. An "@" later in an argument is left alone.
    for (const std::string& a : r.args)
        args.push_back(a.rfind("@", 0) == 0 ? kData + a.substr(1) : a);
    Outcome o = Run(args);
    EXPECT_EQ(o.status, r.status);
    EXPECT_NE(o.err.find(r.errorPart), std::string::npos) << o.err;
    // Complaints belong on standard error, and a refused run must not leave part of an export on
    // standard output.
    EXPECT_TRUE(o.out.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliRefusal,
    ::testing::Values(
        Refusal{"NoSide", {}, 2, "at least one side"},
        Refusal{"MeasurementWithASide",
                {"--measurement", "m.json", "--sample", "@sample.jpg"},
                2,
                "--sample and --reference options cannot be given with it"},
        Refusal{"SeriesResultsWithoutMeasurement",
                {"--sample", "@sample.jpg", "--sample-blue", "4,22", "--sample-red", "59,22",
                 "--series-results", "s.tsv"},
                2,
                "--series-results"},
        Refusal{"MeasurementMissing", {"--measurement", "/nonexistent/m.json"}, 1, "m.json"},
        Refusal{"UnknownOption", {"--colour"}, 2, "--colour: unknown option"},
        Refusal{
            "MissingPoint", {"--sample", "@sample.jpg", "--sample-blue", "1,1"}, 2, "--sample-red"},
        Refusal{"WidthZero", {"--width", "0", "--sample", "@sample.jpg"}, 2, "--width"},
        Refusal{"WidthNotANumber", {"--width", "five"}, 2, "--width"},
        Refusal{"WavelengthTooLow",
                {"--sample", "@sample.jpg", "--sample-nm", "150,700"},
                2,
                "--sample-nm"},
        Refusal{"RedTooClose", {"--reference-nm", "500,500.5"}, 2, "--reference-nm"},
        Refusal{"WavelengthsWithoutFile",
                {"--sample", "@sample.jpg", "--sample-blue", "1,1", "--sample-red", "2,2",
                 "--reference-nm", "400,700"},
                2,
                "--reference"},
        Refusal{"TraceWithoutPlot",
                {"--sample", "@sample.jpg", "--sample-blue", "1,1", "--sample-red", "2,2",
                 "--trace", "both"},
                2,
                "--plot"},
        Refusal{"OptionWithEqualsSign", {"--sample-blue=4,22"}, 2, "unknown option"},
        // Options are taken only as spelled in the usage, each value the next argument
        // whatever it looks like; each value is checked as met, and the first problem in the
        // order typed is reported.
        Refusal{"ValueJoinedToAShortOption", {"-oexport.txt"}, 2, "-oexport.txt: unknown option"},
        Refusal{"FlagsJoined", {"-ho"}, 2, "-ho: unknown option"},
        Refusal{"DoubleDash", {"--", "--help"}, 2, "--: unknown option"},
        Refusal{"ValueMissing",
                {"--sample", "@sample.jpg", "--width"},
                2,
                "--width: a value is missing"},
        Refusal{"ValueStartingWithADash",
                {"--sample", "@sample.jpg", "--sample-nm", "-5,700"},
                2,
                "--sample-nm: wavelengths must lie from 200.0 to 999.9 nm"},
        Refusal{"UnknownBeforeABadValue",
                {"--colour", "--width", "five"},
                2,
                "--colour: unknown option"},
        Refusal{"OverriddenValueStillChecked",
                {"--width", "0", "--width", "5"},
                2,
                "--width: the band width must be from 1 to 100 pixels"},
        Refusal{"ReportTitleWithoutReportOrJcamp",
                {"--sample", "@sample.jpg", "--sample-blue", "4,22", "--sample-red", "59,22",
                 "--report-title", "Ada"},
                2,
                "neither --report FILE.pdf nor --jcamp FILE given"},
        Refusal{"PlotOfAnUnknownKind",
                {"--sample", "@sample.jpg", "--sample-blue", "1,1", "--sample-red", "2,2", "--plot",
                 "plot.gif"},
                2,
                "--plot"},
        Refusal{"WavelengthNotANumber", {"--sample-nm", "4OO,700"}, 2, "--sample-nm"},
        Refusal{"DecimalComma", {"--sample-nm", "400,5,700"}, 2, "--sample-nm"},
        Refusal{"PointOutside",
                {"--sample", "@sample.jpg", "--sample-blue", "1,1", "--sample-red", "65,10"},
                2,
                "--sample-red"},
        Refusal{"NotAJpeg",
                {"--sample", "@not-a-jpeg.jpg", "--sample-blue", "1,1", "--sample-red", "2,2"},
                1,
                "not-a-jpeg.jpg\" is not a photograph: it is neither a JPEG nor a PNG file."},
        Refusal{"JpegNamedOtherwise",
                {"--sample", "@jpeg-named.txt", "--sample-blue", "1,1", "--sample-red", "2,2"},
                1,
                "When is a JPG not a JPG?"},
        Refusal{"FolderAsSample",
                {"--sample", "@expected", "--sample-blue", "1,1", "--sample-red", "2,2"},
                1,
                "expected\" is a folder, not a photograph."},
        Refusal{"TextFileAsReference",
                {"--reference", "@expected/pair.txt", "--reference-blue", "1,1", "--reference-red",
                 "2,2"},
                1,
                "pair.txt\" is not a photograph: it is neither a JPEG nor a PNG file."},
        Refusal{"PhotographAsMeasurement",
                {"--measurement", "@sample.jpg"},
                1,
                "sample.jpg\": This is not a Prismara measurement file: it is not a JSON object"},
        Refusal{"EmptyFile",
                {"--sample", "@empty.jpg", "--sample-blue", "1,1", "--sample-red", "2,2"},
                1,
                "empty.jpg"},
        Refusal{"MissingFile",
                {"--sample", "@nowhere.jpg", "--sample-blue", "1,1", "--sample-red", "2,2"},
                1,
                "nowhere.jpg"},
        Refusal{"UnknownLineSet",
                {"--sample", "@sample.jpg", "--sample-lines", "krypton"},
                2,
                "'krypton' is neither a line set (mercury, fluorescent"},
        Refusal{"OneTypedLine",
                {"--sample", "@sample.jpg", "--sample-lines", "546.07"},
                2,
                "--sample-lines: give at least two different wavelengths"},
        Refusal{"TypedLineOutOfRange",
                {"--sample", "@sample.jpg", "--reference-lines", "404.66,1546.07"},
                2,
                "--reference-lines: wavelengths must lie from 200.0 to 999.9 nm"},
        Refusal{"DipsFromASet",
                {"--sample", "@sample.jpg", "--sample-dips", "sun"},
                2,
                "--sample-dips: give the dips' wavelengths in nm; a line set (sun) goes with "
                "--sample-lines"},
        Refusal{"LinesAndDips",
                {"--sample", "@sample.jpg", "--sample-lines", "mercury", "--sample-dips",
                 "486.1,589.3"},
                2,
                "--sample-dips: a side's lines are --sample-lines or -dips, not both"},
        Refusal{"DegreeFour", {"--fit", "4"}, 2, "--fit: '4' is not a degree 1, 2 or 3, nor auto"},
        Refusal{
            "CalibrationAndWavelengths",
            {"--sample", "@sample.jpg", "--sample-calibration", "x.json", "--sample-nm", "400,700"},
            2,
            "the saved calibration gives the side's wavelengths"},
        Refusal{"LinesAndCalibration",
                {"--sample", "@sample.jpg", "--sample-blue", "1,1", "--sample-red", "2,2",
                 "--sample-lines", "neon", "--sample-calibration", "x.json"},
                2,
                "from its lines or from a file, not both"},
        Refusal{"SaveWithoutLines",
                {"--sample", "@sample.jpg", "--sample-blue", "1,1", "--sample-red", "2,2",
                 "--save-sample-calibration", "x.json"},
                2,
                "--save-sample-calibration: saves the fit of --sample-lines, which is not given"},
        Refusal{"LinesWithoutFile",
                {"--reference-lines", "neon", "--sample", "@sample.jpg", "--sample-blue", "1,1",
                 "--sample-red", "2,2"},
                2,
                "no --reference FILE given"},
        Refusal{
            "NotAPng",
            {"--sample", "@../png/random_bytes.png", "--sample-blue", "1,1", "--sample-red", "2,2"},
            1,
            "random_bytes.png\" is not a photograph"},
        Refusal{
            "JpegNamedPng",
            {"--sample", "@../png/jpeg_named.png", "--sample-blue", "1,1", "--sample-red", "2,2"},
            1,
            "is not a PNG picture (it starts with"},
        Refusal{
            "PngNamedJpg",
            {"--sample", "@../png/png_named.jpg", "--sample-blue", "1,1", "--sample-red", "2,2"},
            1,
            "When is a JPG not a JPG?"},
        Refusal{"TruncatedPng",
                {"--sample", "@../png/truncated_in_data.png", "--sample-blue", "0,0",
                 "--sample-red", "1,1"},
                1,
                "truncated_in_data.png"}),
    [](const auto& info) { return std::string(info.param.name); });

// Running the same command twice shows both behaviours of -o. The second run adds its whole
// export, header included, so the file must equal the expected text twice over. The note about
// appending appears in the second run alone, ahead of the usual message.
TEST_F(CliTest, OutputFileIsCreatedThenAppendedTo) {
    const fs::path file = dir / "class.txt";
    std::vector<std::string> args = Pair();
    args.push_back("-o");
    args.push_back(file.string());
    Outcome first = Run(args);
    EXPECT_EQ(first.status, 0);
    EXPECT_TRUE(first.out.empty());
    EXPECT_EQ(first.err, "TXT tab-delimited output data reflect most recent plot.\n");
    Outcome second = Run(args);
    EXPECT_EQ(second.status, 0);
    EXPECT_EQ(second.err, "Appending new data to pre-existing file.\n"
                          "TXT tab-delimited output data reflect most recent plot.\n");
    const std::string expected = ReadFile(kData + "expected/pair.txt");
    // Comparing the whole file also shows that the first export was left unchanged and that
    // nothing was put between the two.
    EXPECT_EQ(ReadFile(file), expected + expected);
}

// Three different failures: a folder that does not exist, a device that opens but reports no space
// when written to, and a folder given as the file. /dev/full is the case that needs the result of
// writing or flushing to be checked, since opening it succeeds.
TEST_F(CliTest, UnwritableOutputFails) {
    for (const std::string& target :
         {(dir / "no-such-folder" / "x.txt").string(), std::string("/dev/full"), dir.string()}) {
        std::vector<std::string> args = Pair();
        args.push_back("-o");
        args.push_back(target);
        Outcome o = Run(args);
        EXPECT_EQ(o.status, 1) << target;
        EXPECT_NE(o.err.find(target), std::string::npos) << o.err;
        // The success message must be absent, or the user would be told that the data were written
        // when they were not.
        EXPECT_EQ(o.err.find("reflect most recent plot"), std::string::npos) << o.err;
    }
}

// Help that was asked for is a successful run and goes to standard output. The list here is kept
// by hand, so a new option is covered once its name is added.
TEST_F(CliTest, HelpExplainsEveryOption) {
    Outcome o = Run({"--help"});
    EXPECT_EQ(o.status, 0);
    for (const char* option : {"--classic", "--width", "-o FILE", "--sample-blue", "--sample-red",
                               "--sample-nm", "--reference", "--jcamp", "Example:"})
        EXPECT_NE(o.out.find(option), std::string::npos) << option;
}

// The version comes from the same macro the build defines, so this test needs no edit when the
// version changes. The comparison is exact, with one line and nothing on standard error.
TEST_F(CliTest, VersionNamesTheProjectsVersion) {
    Outcome o = Run({"--version"});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, std::string("prismara-cli ") + PRISMARA_VERSION + "\n");
    EXPECT_TRUE(o.err.empty());
}

// PNG photographs of the pair's pixels give the pair's export byte for byte.
// A run kept with --save-measurement and run again with --measurement writes the same export;
// the photographs are checked by their bytes.
TEST_F(CliTest, SavedMeasurementRunsAgainToTheSameExport) {
    // Works on copies in the test's folder, because one photograph is altered further down and
    // because the saved path should be relative to the measurement beside it.
    for (const char* name : {"sample.jpg", "reference.jpg"})
        fs::copy_file(kData + name, dir / name);
    std::vector<std::string> args = {"--sample",
                                     (dir / "sample.jpg").string(),
                                     "--sample-blue",
                                     "4,22",
                                     "--sample-red",
                                     "59,22",
                                     "--reference",
                                     (dir / "reference.jpg").string(),
                                     "--reference-blue",
                                     "4,22",
                                     "--reference-red",
                                     "59,22",
                                     "--sample-nm",
                                     "410,690",
                                     "--width",
                                     "5",
                                     "--linear",
                                     "--save-measurement",
                                     (dir / "m.json").string()};
    const Outcome first = Run(args);
    ASSERT_EQ(first.status, 0) << first.err;
    // The path is stored as the bare file name, without the temporary folder, which shows that it
    // was written relative to the measurement file.
    EXPECT_NE(ReadFile(dir / "m.json").find("\"path\": \"sample.jpg\""), std::string::npos);
    const Outcome again = Run({"--measurement", (dir / "m.json").string()});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, first.out);
    // The width given overrides the measurement's.
    EXPECT_NE(Run({"--measurement", (dir / "m.json").string(), "--width", "1"}).out, first.out);

    // The temporary stream closes at the end of this statement, so the added bytes are on disk
    // before the next run. They go after the picture's own data, leaving the comparison of size
    // and hash to notice them.
    std::ofstream(dir / "sample.jpg", std::ios::app) << "changed";
    const Outcome changed = Run({"--measurement", (dir / "m.json").string()});
    EXPECT_EQ(changed.status, 1);
    EXPECT_NE(changed.err.find("its bytes have changed"), std::string::npos) << changed.err;
    EXPECT_TRUE(changed.out.empty());
}

TEST_F(CliTest, PngPhotographsAreReadLikeJpegs) {
    std::vector<std::string> args = Pair();
    // Entries 1 and 7 are the two photograph paths in Pair(). PNG is lossless, so it can hold the
    // very pixels the JPEG files decode to, and the expected file of the JPEG pair serves here
    // too.
    args[1] = kData + "sample.png";
    args[7] = kData + "reference.png";
    Outcome o = Run(args);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, ReadFile(kData + "expected/pair.txt"));
    EXPECT_EQ(o.err, "TXT tab-delimited output data reflect most recent plot.\n");
}

// Splits at "\n" only: "a\r\nb\n" gives "a\r" and "b". The "\r" of an export's line therefore
// stays at the end of its last cell, and a closing newline adds no empty line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// One choice of extraction options with the marks it must leave. The suffix includes its leading
// space, since it is joined directly to a heading's text.
struct ExtractionRun {
    const char* name;
    std::vector<std::string> options;
    const char* suffix;    // of the intensity headings
    const char* firstNote; // the first line of standard error
};

void PrintTo(const ExtractionRun& r, std::ostream* os) {
    *os << r.name;
}

class CliExtraction : public CliTest, public ::testing::WithParamInterface<ExtractionRun> {};

TEST_P(CliExtraction, MarksTheHeadingsAndWritesTheNotesAfterTheMessages) {
    const ExtractionRun& r = GetParam();
    std::vector<std::string> args = Pair();
    args.insert(args.end(), r.options.begin(), r.options.end());
    Outcome o = Run(args);
    EXPECT_EQ(o.status, 0) << o.err;
    // The header is everything before the first "\r\n", so the checks below cannot be met by text
    // in a data row.
    const std::string header = o.out.substr(0, o.out.find("\r\n"));
    EXPECT_NE(header.find(std::string("\tIsample(red)") + r.suffix + "\t"), std::string::npos)
        << header;
    // Absorbance is the last column, so its mark is tested at the end of the header, where no tab
    // follows it.
    EXPECT_TRUE(header.ends_with(std::string("\tAbsorbance") + r.suffix)) << header;
    EXPECT_NE(o.out, ReadFile(kData + "expected/pair.txt")); // other numbers
    const std::vector<std::string> err = Lines(o.err);
    // At least two lines are needed for the first note and the closing message to be different
    // lines.
    ASSERT_GE(err.size(), 2u);
    EXPECT_EQ(err.front(), std::string("note: ") + r.firstNote);
    // Covers all lines except the last, which is the closing message. Writing the bound as i + 1
    // avoids subtracting from an unsigned size.
    for (size_t i = 0; i + 1 < err.size(); ++i)
        EXPECT_EQ(err[i].rfind("note: ", 0), 0u) << err[i];
    EXPECT_EQ(err.back(), "TXT tab-delimited output data reflect most recent plot.");
}

// The Both case gives --background first but expects " [lin bg]", so the order of the marks does
// not follow the order typed.
INSTANTIATE_TEST_SUITE_P(
    Options, CliExtraction,
    ::testing::Values(
        ExtractionRun{"Linear", {"--linear"}, " [lin]", "Intensities sRGB-linearised."},
        ExtractionRun{
            "Background", {"--background"}, " [bg]", "Background beside the band subtracted."},
        ExtractionRun{"Both",
                      {"--background", "--linear"},
                      " [lin bg]",
                      "Intensities sRGB-linearised; background beside the band subtracted."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliTest, ANotesRunCautionsAboutAnEndOffTheBandAsTheWindowDoes) {
    // The sample's band clicked in the dark rows above the band.
    std::vector<std::string> args = Pair();
    // Entries 3 and 5 are the sample's two points in Pair(). Moving them from row 22 to row 3
    // leaves the x values alone, so the direction from blue to red is still right and only the
    // position is wrong.
    args[3] = "4,3";
    args[5] = "59,3";
    args.push_back("--notes");
    const Outcome o = Run(args);
    EXPECT_EQ(o.status, 0);
    EXPECT_NE(o.err.find("note: Sample: the band is hardly brighter than beside it"),
              std::string::npos)
        << o.err;
    // The ends are not swapped, so the caution about their order would be a false alarm here.
    EXPECT_EQ(o.err.find("clicked the wrong way round"), std::string::npos) << o.err;
}

// The first run, without --notes, must print just the closing message although the camera settings
// differ. The second may add text on standard error but must leave the export equal to the pair's
// expected file.
TEST_F(CliTest, NotesChangeNoNumberAndCompareTheCameraSettings) {
    std::vector<std::string> args = Pair();
    args[1] = kData + "sample-exif.jpg";
    args[7] = kData + "reference-exif.jpg";
    Outcome plain = Run(args);
    EXPECT_EQ(plain.err, "TXT tab-delimited output data reflect most recent plot.\n");
    args.push_back("--notes");
    Outcome o = Run(args);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, ReadFile(kData + "expected/pair.txt"));
    // Both bands run from x 4 to x 59, so the same sentence is expected for each side. The 5.7 nm
    // is the step of 40/7 nm between points, rounded to one decimal.
    const std::string shortBand = " the band is only 56 points long, so each point spans 5.7 nm "
                                  "and narrow features blur. Photograph the spectrum larger "
                                  "(nearer, or zoomed in) for finer detail.\n";
    // The whole of standard error is compared, so the order is fixed too: the sample's note, the
    // reference's, the one that compares the two, and then the closing message.
    EXPECT_EQ(o.err, "note: Sample:" + shortBand + "note: Reference:" + shortBand +
                         "note: The sample and reference photographs were taken with different "
                         "settings (exposure time 1/50 s and 1/100 s), so their intensities do "
                         "not compare and the absorbance is wrong. Take both with the same "
                         "settings.\n"
                         "TXT tab-delimited output data reflect most recent plot.\n");
}

// The modelled fluorescent lamp (tests/make_lamp_photograph.py): the band from 10,10 to
// 809,10 holds the model's 800 points.
std::vector<std::string> Lamp() {
    // Tests change this list by position as well: 5 is the red point, while 6 and 7 are
    // --sample-nm and its value, which some tests erase as a pair. The points 10 to 809 include
    // both ends, hence 800.
    return {"--sample",      kData + "fluorescent-lamp.png",
            "--sample-blue", "10,10",
            "--sample-red",  "809,10",
            "--sample-nm",   "380,740",
            "--width",       "5"};
}

// The export's sample wavelengths, point by point.
std::vector<double> SampleWavelengths(const std::string& text) {
    // Takes the second cell of each row and stops at the first row without a tab or with a blank
    // first cell, where the sample has no more points. A tab having been found, the line is not
    // empty and its first character can be read. std::stod stops at the next tab by itself.
    std::vector<double> wavelengths;
    std::istringstream in(text);
    std::string line;
    std::getline(in, line); // the header
    while (std::getline(in, line)) {
        const auto tab = line.find('\t');
        if (tab == std::string::npos || line[0] == ' ')
            break;
        wavelengths.push_back(std::stod(line.substr(tab + 1)));
    }
    return wavelengths;
}

// Reads the list at a fractional index by linear interpolation: index 10.25 gives w[10] plus a
// quarter of the step to w[11]. The index must not be negative and must lie below the last one,
// because w[k + 1] is read even when the fraction is zero.
double WavelengthAt(const std::vector<double>& w, double index) {
    const auto k = static_cast<size_t>(index);
    return w[k] + (w[k + 1] - w[k]) * (index - static_cast<double>(k));
}

TEST_F(CliTest, LampLinesCalibrateTheSideWithinHalfANanometreAtTheGreenMercuryLine) {
    std::vector<std::string> args = Lamp();
    args.insert(args.end(), {"--sample-lines", "fluorescent"});
    Outcome o = Run(args);
    ASSERT_EQ(o.status, 0) << o.err;
    const std::vector<double> fitted = SampleWavelengths(o.out);
    // An assertion rather than an expectation, because a shorter list could make the lookup below
    // read past its end.
    ASSERT_EQ(fitted.size(), 800u);
    const double truth = 546.074;
    EXPECT_NEAR(WavelengthAt(fitted, prismara::model::TrueIndex(truth)), truth, 0.5);
    // The straight line between the typed ends is several nm off there.
    Outcome straight = Run(Lamp());
    // The control: without the fit the same place is more than 3 nm off, so the half nanometre
    // above is gained by the calibration and not by well-chosen ends.
    EXPECT_GT(
        std::abs(WavelengthAt(SampleWavelengths(straight.out), prismara::model::TrueIndex(truth)) -
                 truth),
        3.0);
    // Standard error has a fixed layout here: the fit's summary, then the heading of its table of
    // lines, and at the very end a note on the fit followed by the closing message. The size check
    // makes the fixed positions used below valid.
    const std::vector<std::string> err = Lines(o.err);
    ASSERT_GE(err.size(), 3u);
    EXPECT_EQ(err.front().rfind("calibration: sample: Fluorescent lamp", 0), 0u) << err.front();
    EXPECT_NE(err.front().find(", identified, degree 2, "), std::string::npos);
    EXPECT_NE(err.front().find(", runner-up "), std::string::npos); // how clear the winner was
    EXPECT_NE(err.front().find(" nm"), std::string::npos);          // the RMS
    EXPECT_EQ(err[1].rfind("calibration: sample: line ", 0), 0u);
    EXPECT_TRUE(err[1].ends_with("  wavelength nm      point  residual nm  weight")) << err[1];
    // The leading "\n" in these searches ties each text to the start of a line, so the same words
    // in the middle of a sentence do not count.
    EXPECT_NE(o.err.find("\ncalibration: sample: u(λ) at 500 nm: "), std::string::npos);
    EXPECT_NE(o.err.find("\ncalibration: sample: Hg 546.074 "), std::string::npos);
    EXPECT_NE(o.err.find("\nnote: Sample: lines identified, score "), std::string::npos);
    EXPECT_NE(o.err.find(" for the next reading\n"), std::string::npos);
    // The degree the lines choose; the four sharp lines fitted, the phosphor bands not needed.
    EXPECT_EQ(err[err.size() - 2].rfind("note: Sample: fitted, degree 2, 4 lines, RMS ", 0), 0u)
        << err[err.size() - 2];
    EXPECT_EQ(err.back(), "TXT tab-delimited output data reflect most recent plot.");
    // The fitted export says so in its wavelength heading, and the one from typed ends does not,
    // so a reader of the file can tell them apart.
    EXPECT_EQ(o.out.rfind("pixel number\twavelength [fit]\tIsample(red)\t", 0), 0u);
    EXPECT_EQ(straight.out.rfind("pixel number\twavelength\tIsample(red)\t", 0), 0u);
}

// Which peak is which line is read from the band as photographed: --linear and --background
// change the plotted numbers, never the identification.
TEST_F(CliTest, TheOptionsDoNotChangeWhichPeakIsWhichLine) {
    // Keeps only the calibration's own lines. The notes have to be dropped before comparing, since
    // --linear and --background add notes of their own.
    auto calibrationLines = [](const std::string& err) {
        std::string kept;
        for (const std::string& line : Lines(err))
            if (line.rfind("calibration: ", 0) == 0)
                kept += line + "\n";
        return kept;
    };
    std::vector<std::string> plain = Lamp();
    plain.insert(plain.end(), {"--sample-lines", "fluorescent"});
    const Outcome o = Run(plain);
    ASSERT_EQ(o.status, 0) << o.err;
    // Guards the comparison below, which two empty texts would also satisfy.
    ASSERT_FALSE(calibrationLines(o.err).empty());
    // The first entry is written with its type so that the type of the list's elements can be
    // deduced from it; the plain braces after it then convert.
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{"--linear"}, {"--background"}, {"--linear", "--background"}}) {
        std::vector<std::string> args = plain;
        args.insert(args.end(), options.begin(), options.end());
        const Outcome with = Run(args);
        ASSERT_EQ(with.status, 0) << with.err;
        EXPECT_EQ(calibrationLines(with.err), calibrationLines(o.err)) << options.front();
    }
}

// The sample wavelength column of an export, as written.
std::vector<std::string> WavelengthColumn(const std::string& text, char separator) {
    // Cells are kept as text, so a comparison covers the formatting as well as the value, and
    // entry 0 is the column's heading. A line without the separator is taken whole: the position
    // found is npos, and adding one wraps it to 0.
    std::vector<std::string> column;
    for (const std::string& line : Lines(text)) {
        const auto first = line.find(separator);
        const auto second = line.find(separator, first + 1);
        column.push_back(line.substr(first + 1, second - first - 1));
    }
    return column;
}

// A calibration saved from one photograph gives the same wavelengths on another of the same
// size, in both editions; it is refused on a photograph of another size, for another band, or
// when damaged.
TEST_F(CliTest, SavedCalibrationGivesTheSameExportOnAnotherPhotographOfTheSameSize) {
    // Both passes of the loop save to this one file, so the checks after the loop use the
    // calibration left by the classic pass.
    const std::string file = (dir / "lamp.json").string();
    for (const bool classic : {false, true}) {
        SCOPED_TRACE(classic ? "classic" : "current");
        const char separator = classic ? ',' : '\t';
        std::vector<std::string> edition;
        if (classic)
            edition.push_back("--classic");
        std::vector<std::string> fit = Lamp();
        fit.insert(fit.end(), edition.begin(), edition.end());
        // Degree 3 is forced, where the lines alone would choose 2 as in the lamp test above. The
        // saved file and the later note must therefore both say 3, which shows that the degree
        // comes from the file and not from a new choice.
        fit.insert(fit.end(), {"--sample-lines", "fluorescent", "--fit", "3",
                               "--save-sample-calibration", file});
        Outcome fitted = Run(fit);
        ASSERT_EQ(fitted.status, 0) << fitted.err;
        const std::string saved = ReadFile(file);
        EXPECT_NE(saved.find("\"format\": \"Prismara calibration\""), std::string::npos);
        EXPECT_NE(saved.find("\"degree\": 3"), std::string::npos);
        EXPECT_NE(saved.find("\"width\": 820,\n    \"height\": 21"), std::string::npos) << saved;

        // The same photograph: the same export, byte for byte; the file brings the band.
        std::vector<std::string> reuse = {"--sample", kData + "fluorescent-lamp.png", "--width",
                                          "5",        "--sample-calibration",         file};
        reuse.insert(reuse.end(), edition.begin(), edition.end());
        Outcome reused = Run(reuse);
        EXPECT_EQ(reused.status, 0) << reused.err;
        EXPECT_EQ(reused.out, fitted.out);
        const std::vector<std::string> err = Lines(reused.err);
        // The three lines are where the calibration came from, the note on the fit and the closing
        // message. The table of lines is not printed again.
        ASSERT_EQ(err.size(), 3u) << reused.err;
        EXPECT_EQ(err[0].rfind("calibration: sample: from " + file + " (20", 0), 0u) << err[0];
        EXPECT_TRUE(err[0].ends_with("; band width then 5, now 5")) << err[0];
        EXPECT_EQ(err[1].rfind("note: Sample: fitted, degree 3, 5 lines, RMS ", 0), 0u) << err[1];

        // Another photograph of the same size: its own intensities at the same wavelengths.
        reuse[1] = kData + "fluorescent-lamp-again.png";
        Outcome again = Run(reuse);
        EXPECT_EQ(again.status, 0) << again.err;
        EXPECT_NE(again.out, fitted.out);
        // The exports differ in their intensities while the wavelength columns agree as text, so
        // the calibration was applied unchanged and not fitted again.
        EXPECT_EQ(WavelengthColumn(again.out, separator), WavelengthColumn(fitted.out, separator));
        // The classic heading starts with a blank, because its header has one after each comma
        // that the split here does not remove.
        EXPECT_EQ(WavelengthColumn(again.out, separator)[0],
                  classic ? " wavelength [fit]" : "wavelength [fit]");
    }

    std::vector<std::string> reuse = Lamp();
    reuse.erase(reuse.begin() + 6, reuse.begin() + 8); // the file gives the wavelengths
    reuse.insert(reuse.end(), {"--sample-calibration", file});
    EXPECT_EQ(Run(reuse).status, 0); // the band given as well, and the same

    // The size is checked against the photograph used now, so the message has to name both the 820
    // x 21 pixels of the calibration and what this photograph has.
    std::vector<std::string> otherSize = {"--sample", kData + "sample.png", "--sample-calibration",
                                          file};
    Outcome small = Run(otherSize);
    EXPECT_EQ(small.status, 1);
    EXPECT_NE(small.err.find("--sample-calibration " + file +
                             ": The calibration was made on a photograph of 820 x 21 pixels; "
                             "this one has "),
              std::string::npos)
        << small.err;
    EXPECT_TRUE(small.out.empty());

    std::vector<std::string> otherBand = reuse;
    // Entry 5 is still the red point, as the erasure took out entries behind it. Moving it by a
    // single pixel, 809 to 808, is enough for a refusal: the fit belongs to one exact band.
    otherBand[5] = "808,10";
    Outcome other = Run(otherBand);
    EXPECT_EQ(other.status, 1);
    EXPECT_NE(other.err.find("it was made for the band from 10,10 to 809,10; the points given "
                             "run from 10,10 to 808,10"),
              std::string::npos)
        << other.err;
    EXPECT_TRUE(other.out.empty());

    // The text is read before the file is opened for writing, because opening it that way empties
    // it. Half of the JSON is left, an object that is never closed.
    const std::string text = ReadFile(file);
    std::ofstream(file, std::ios::binary) << text.substr(0, text.size() / 2);
    Outcome damaged = Run(reuse);
    EXPECT_EQ(damaged.status, 1);
    EXPECT_NE(
        damaged.err.find("--sample-calibration " + file + ": The calibration file is damaged"),
        std::string::npos)
        << damaged.err;
    EXPECT_TRUE(damaged.out.empty());
}

// Wavelengths typed instead of a set are identified too, with no guess needed; too few of
// them for a checked fit are refused with the reason, and nothing is written.
TEST_F(CliTest, TypedLinesAreIdentifiedAndTooFewAreRefused) {
    // Erasing entries 6 and 7 removes --sample-nm and its value, so the identification gets no
    // typed range to start from and has the four wavelengths alone.
    std::vector<std::string> blind = Lamp();
    blind.erase(blind.begin() + 6, blind.begin() + 8); // no --sample-nm
    blind.insert(blind.end(), {"--sample-lines", "404.656,435.833,546.074,611.6"});
    Outcome o = Run(blind);
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err.rfind("calibration: sample: lines 404.656,435.833,546.074,611.6, identified, "
                          "degree 2, 4 lines used, RMS ",
                          0),
              0u)
        << o.err;
    const std::vector<double> fitted = SampleWavelengths(o.out);
    EXPECT_NEAR(WavelengthAt(fitted, prismara::model::TrueIndex(435.833)), 435.833, 0.3);

    // Three wavelengths pass the check of the option, which asks for at least two different ones,
    // so this is status 1 from the fit and not status 2 from the command line. The range from
    // Lamp() is given here, so a missing guess is not the reason.
    std::vector<std::string> three = Lamp();
    three.insert(three.end(),
                 {"--sample-lines", "404.656,435.833,546.074", "-o", (dir / "never.txt").string()});
    const Outcome refused = Run(three);
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("--sample-lines 404.656,435.833,546.074: no calibration: "),
              std::string::npos)
        << refused.err;
    // The output file must not even be created, so the calibration has to be settled before the
    // export is opened.
    EXPECT_FALSE(std::filesystem::exists(dir / "never.txt"));
}

// Blanks or ";" between the values make "," a decimal comma, as in the window.
TEST_F(CliTest, TypedLinesWithDecimalCommasGiveTheSameCalibration) {
    // In the first list "," separates and "." is the decimal mark. In the second ";" separates and
    // "," is the decimal mark, so "404,656" is one value and not two. Comparing the exports whole
    // shows that both were read as the same four lines.
    std::vector<std::string> commas = Lamp();
    commas.insert(commas.end(), {"--sample-lines", "404.656,435.833,546.074,611.6"});
    std::vector<std::string> decimalCommas = Lamp();
    decimalCommas.insert(decimalCommas.end(),
                         {"--sample-lines", "404,656; 435,833; 546,074; 611,6"});
    const Outcome a = Run(commas), b = Run(decimalCommas);
    ASSERT_EQ(b.status, 0) << b.err;
    EXPECT_EQ(b.out, a.out);
}

// A pipe where a calibration file was expected is refused at once instead of waiting for a
// writer for ever.
TEST_F(CliTest, CalibrationFromAPipeIsRefused) {
    const std::string fifo = (dir / "calibration.json").string();
    // Opening a pipe for reading blocks until something opens it for writing, which nothing here
    // does. The tool must look at the kind of file before opening it, or this test would hang
    // instead of failing.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const Outcome o =
        Run({"--sample", kData + "fluorescent-lamp.png", "--sample-calibration", fifo});
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find("\"" + fifo + "\": it is not a regular file."), std::string::npos)
        << o.err;
}

TEST_F(CliTest, LinesThatCannotBeFittedFailWithTheReason) {
    // The lamp's photograph taken for a neon lamp between 600 and 700 nm finds too few lines.
    std::vector<std::string> args = Lamp();
    // Entry 7 is the value of --sample-nm, so the range is moved away from the lamp's real one.
    // The lines asked for are hydrogen's, with a degree of 3, and the refusal must name the set as
    // it was typed.
    args[7] = "600,700";
    args.insert(args.end(), {"--sample-lines", "hydrogen", "--fit", "3"});
    Outcome o = Run(args);
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find("--sample-lines hydrogen: no calibration: "), std::string::npos) << o.err;
    EXPECT_TRUE(o.out.empty());
}

TEST_F(CliTest, PeaksOfTheTraceWithoutAPlot) {
    const fs::path table = dir / "peaks.tsv";
    std::vector<std::string> args = Lamp();
    args.insert(args.end(), {"--sample-lines", "fluorescent", "--peaks", table.string(), "--trace",
                             "sample", "--abscissa", "wavelength"});
    Outcome o = Run(args);
    ASSERT_EQ(o.status, 0) << o.err;
    const std::vector<std::string> rows = Lines(ReadFile(table));
    // Needed before rows 0 and 1 are read, since a table that was not written gives no lines at
    // all.
    ASSERT_GE(rows.size(), 4u);
    EXPECT_EQ(rows[0], "wavelength\theight\tFWHM\tfrom\tto\tlower_bound");
    // The clipped green mercury line is the strongest.
    EXPECT_NEAR(std::stod(rows[1]), 546.074, 0.5);
    EXPECT_EQ(Lines(o.out).size(), 802u); // the export as ever: header, lines 0 .. 800

    args = Lamp();
    args.insert(args.end(), {"--peaks", table.string()}); // sample against pixel by default
    ASSERT_EQ(Run(args).status, 0);
    // The same path is used again, and its first line now says "pixel" instead of "wavelength", so
    // the table is replaced and not appended to as the -o file is.
    EXPECT_EQ(Lines(ReadFile(table))[0], "pixel\theight\tFWHM\tfrom\tto\tlower_bound");
    // Peaks are listed for one trace, so asking for both together is a problem of the options,
    // status 2, although the photograph and the band are fine.
    args.insert(args.end(), {"--trace", "both"});
    EXPECT_EQ(Run(args).status, 2);
}

// The examples' absorbance as the README's five steps make it.
std::vector<std::string> ExampleAbsorbance() {
    // --trace and its value must stay last, because the report test below removes them by
    // shortening the list by two.
    const std::string e = PRISMARA_EXAMPLES "/";
    return {"--sample",         e + "sample-blue-dye.jpg",
            "--sample-blue",    "80,190",
            "--sample-red",     "820,172",
            "--sample-nm",      "400,700",
            "--reference",      e + "reference-white-light.jpg",
            "--reference-blue", "80,190",
            "--reference-red",  "820,172",
            "--reference-nm",   "400,700",
            "--width",          "11",
            "--trace",          "absorbance"};
}

TEST_F(CliTest, JcampOfTheExamplesAbsorbanceHoldsTheExportsColumn) {
    std::vector<std::string> args = ExampleAbsorbance();
    const fs::path jcamp = dir / "dye.jdx";
    args.insert(args.end(), {"--jcamp", jcamp.string()});
    Outcome o = Run(args);
    ASSERT_EQ(o.status, 0) << o.err;
    const prismara::test_jcamp::File file = prismara::test_jcamp::Parse(ReadFile(jcamp));
    ASSERT_TRUE(file.ok()) << file.problems.front();
    ASSERT_EQ(file.blocks.size(), 1u);
    const prismara::test_jcamp::Block& block = file.blocks[0];
    EXPECT_EQ(block.table, "XYDATA");
    // The export's last three columns: wavelength, transmittance, absorbance.
    std::vector<std::pair<double, double>> column;
    for (const std::string& line : Lines(o.out)) {
        // The cells are found from the right, which needs no knowledge of how many columns come
        // before them. For a row ending in "\t500\t0.5\t0.301" the last tab precedes the
        // absorbance, the one before it the transmittance, and the third the wavelength, 500.
        const std::size_t absorbance = line.rfind('\t'),
                          transmittance = line.rfind('\t', absorbance - 1);
        const std::size_t wavelength = line.rfind('\t', transmittance - 1);
        const std::string nm = line.substr(wavelength + 1, transmittance - wavelength - 1);
        if (column.empty() && nm == "wavelength")
            continue; // the header
        // Rows with a blank wavelength have no ratio and are passed over. The "\r" at the end of
        // the absorbance does no harm, since std::stod stops there.
        if (nm.find_first_not_of(' ') != std::string::npos)
            column.emplace_back(std::stod(nm), std::stod(line.substr(absorbance + 1)));
    }
    // Equal counts are needed before the two lists are walked together, and they also show that no
    // point of this example was left out of the JCAMP-DX file.
    ASSERT_EQ(block.y.size(), column.size());
    for (std::size_t i = 0; i < column.size(); ++i) {
        EXPECT_TRUE(prismara::test_jcamp::Near(block.x[i], column[i].first)) << i;
        EXPECT_TRUE(prismara::test_jcamp::Near(block.y[i], column[i].second)) << i;
    }
}

// The student's line owns the JCAMP-DX file without a report too.
TEST_F(CliTest, ReportTitleIsTheJcampOwnerWithoutAReport) {
    // Both runs write to this path, so the second reading also shows that an existing file is
    // replaced.
    const fs::path jcamp = dir / "pair.jdx";
    std::vector<std::string> args = Pair();
    args.insert(args.end(), {"--trace", "absorbance", "--jcamp", jcamp.string()});
    ASSERT_EQ(Run(args).status, 0);
    EXPECT_EQ(prismara::test_jcamp::Parse(ReadFile(jcamp)).blocks.at(0).values.at("OWNER"),
              "PUBLIC DOMAIN");
    args.insert(args.end(), {"--report-title", "Ada Lovelace, blue dye"});
    const Outcome o = Run(args);
    ASSERT_EQ(o.status, 0) << o.err;
    // The title changes the owner in the JCAMP-DX file alone; the export on standard output has to
    // stay as it was.
    EXPECT_EQ(o.out, ReadFile(kData + "expected/pair.txt"));
    EXPECT_EQ(prismara::test_jcamp::Parse(ReadFile(jcamp)).blocks.at(0).values.at("OWNER"),
              "Ada Lovelace, blue dye");
}

TEST_F(CliTest, JcampThatCannotBeWrittenFailsAndLeavesNothing) {
    // The first two targets cannot be written: one is in a folder that does not exist, the other
    // is itself a folder. The third could be written, but an absorbance trace needs a reference
    // and only a sample is given, so there is nothing to put in it.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {ExampleAbsorbance(), (dir / "no-such-folder" / "x.jdx").string()},
        {ExampleAbsorbance(), dir.string()},
        {{"--sample", kData + "sample.jpg", "--sample-blue", "4,22", "--sample-red", "59,22",
          "--trace", "absorbance"},
         (dir / "alone.jdx").string()}};
    for (const auto& [given, target] : cases) {
        std::vector<std::string> args = given;
        args.insert(args.end(), {"--jcamp", target});
        Outcome o = Run(args);
        EXPECT_EQ(o.status, 1) << target;
        EXPECT_NE(o.err.find("prismara-cli: --jcamp: "), std::string::npos) << o.err;
        EXPECT_TRUE(o.out.empty()); // nor the export
        // Asks for a regular file rather than for existence, because the second target is a folder
        // that exists before and after the run.
        EXPECT_FALSE(fs::is_regular_file(target)) << target;
    }
}

TEST_F(CliTest, BeerLambertSeriesGivesTheLineAndTheUnknowns) {
    const fs::path series = dir / "series.csv";
    // The standards lie exactly on absorbance = 0.1 × concentration + 0.01, so the slope, the
    // intercept and an R2 of 1 are known beforehand. The unknown's reading then gives (0.26 −
    // 0.01) / 0.1 = 2.5. Closing the temporary stream puts the file on disk before the run.
    std::ofstream(series, std::ios::binary)
        << "kind,label,concentration,absorbance\r\nwavelength_nm,546,,\r\nunit,mg/L,,\r\n"
           "through_origin,0,,\r\nstandard,S1,1,0.11\r\nstandard,S2,2,0.21\r\n"
           "standard,S3,3,0.31\r\nstandard,S4,4,0.41\r\nunknown,U1,,\r\n"
           "reading,U1,,0.26\r\nend,,,\r\n";
    Outcome o = Run({"--beer-lambert", series.string()});
    ASSERT_EQ(o.status, 0) << o.err;
    const std::vector<std::string> rows = Lines(o.out);
    ASSERT_GE(rows.size(), 7u);
    EXPECT_EQ(rows[0], "quantity\tvalue\tstandard error");
    // Only the start of the row is compared, which leaves room for further digits and for the
    // standard error in the third cell.
    EXPECT_EQ(rows[1].rfind("slope\t0.1", 0), 0u) << rows[1];
    EXPECT_EQ(rows[2].rfind("intercept\t0.01", 0), 0u) << rows[2];
    EXPECT_EQ(rows[3], "R2\t1\t");
    EXPECT_EQ(rows[6].rfind("U1\t2.5\t", 0), 0u) << rows[6];

    // Opening the file again empties it, so just the heading row is left, without standards or the
    // closing "end" row.
    std::ofstream(series, std::ios::binary) << "kind,label,concentration,absorbance\r\n";
    Outcome damaged = Run({"--beer-lambert", series.string()});
    EXPECT_EQ(damaged.status, 1);
    EXPECT_NE(damaged.err.find("--beer-lambert " + series.string() + ": "), std::string::npos);
    // A series and a photograph in one command are refused by the options, status 2, so x.jpg does
    // not have to exist.
    EXPECT_EQ(Run({"--beer-lambert", series.string(), "--sample", "x.jpg"}).status, 2);
}

#ifdef PRISMARA_CLI_HAS_PLOT
// The window's Make Plot (--plot) and the tool's own extraction give the same numbers and
// notes with the options on.
TEST_F(CliTest, OptionsGiveTheSameNumbersWithAndWithoutAPlot) {
    std::vector<std::string> args = Pair();
    args.insert(args.end(), {"--linear", "--background", "--width", "3"});
    Outcome alone = Run(args);
    // --trace is added together with --plot, because on its own the tool refuses it, as the
    // TraceWithoutPlot case shows.
    args.insert(args.end(), {"--plot", (dir / "p.svg").string(), "--trace", "absorbance"});
    Outcome plotted = Run(args);
    EXPECT_EQ(plotted.status, 0) << plotted.err;
    // Neither run is compared with an expected file. What matters is that they agree with each
    // other, in the numbers and in all the notes.
    EXPECT_EQ(plotted.out, alone.out);
    EXPECT_EQ(plotted.err, alone.err);
}

// --plot renders what the window would show, in the format its extension names. The trace
// and extension are strings, not C strings, so that a case prints as its words.
class CliPlot : public CliTest,
                public ::testing::WithParamInterface<std::tuple<std::string, std::string>> {};

TEST_P(CliPlot, WritesAnImageOfTheRightKindAndSize) {
    const auto [trace, extension] = GetParam();
    const fs::path image = dir / (std::string("plot.") + extension);
    std::vector<std::string> args = Pair();
    // The pointers stay valid because the path and the trace outlive the loop, and each one is
    // copied into a string of the argument list.
    for (const char* a :
         {"--plot", image.c_str(), "--trace", trace.c_str(), "--abscissa", "wavelength"})
        args.push_back(a);
    Outcome o = Run(args);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, ReadFile(kData + "expected/pair.txt")); // the same numbers as without
    EXPECT_EQ(o.err, "TXT tab-delimited output data reflect most recent plot.\n");
    const std::string bytes = ReadFile(image);
    // Stops the test for an empty or very short file, before fixed positions in it are read.
    ASSERT_GT(bytes.size(), 1000u);
    const std::string kind = extension;
    if (kind == "png") {
        // A PNG file starts with a byte outside ASCII followed by these three letters, hence the
        // offset of 1.
        ASSERT_EQ(bytes.substr(1, 3), "PNG");
        // Reads four bytes with the highest first, as PNG stores its numbers: 00 00 04 B0 is 1200.
        // The cast to an unsigned byte comes first, since a plain char may be signed and a byte
        // from 0x80 up would otherwise spread its sign over the higher bits.
        auto be32 = [&](size_t at) {
            return (uint32_t(uint8_t(bytes[at])) << 24) | (uint32_t(uint8_t(bytes[at + 1])) << 16) |
                   (uint32_t(uint8_t(bytes[at + 2])) << 8) | uint32_t(uint8_t(bytes[at + 3]));
        };
        // The width follows the 8 bytes of the signature, 4 of the first chunk's length and 4 of
        // its type, so it is at 16 and the height at 20.
        EXPECT_EQ(be32(16), 1200u);
        EXPECT_EQ(be32(20), 700u);
    } else if (kind == "pdf") {
        EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
        EXPECT_NE(bytes.find("MediaBox [0 0 1200"), std::string::npos);
    } else {
        EXPECT_NE(bytes.find("<svg"), std::string::npos);
        EXPECT_NE(bytes.find("width=\"1200"), std::string::npos);
    }
}

// Every trace is paired with every format, which makes 15 cases with names such as sample_png.
INSTANTIATE_TEST_SUITE_P(TracesAndFormats, CliPlot,
                         ::testing::Combine(::testing::Values("sample", "reference", "both",
                                                              "transmittance", "absorbance"),
                                            ::testing::Values("png", "pdf", "svg")),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param)) + "_" +
                                    std::get<1>(info.param);
                         });

// A trace that lacks a photograph is explained but is no failure here, unlike the same lack with
// --jcamp, which ends with status 1.
TEST_F(CliTest, PlotOfATraceWithoutItsPhotographSaysWhyItIsEmpty) {
    Outcome o = Run({"--sample", kData + "sample.jpg", "--sample-blue", "4,22", "--sample-red",
                     "59,22", "--plot", (dir / "t.png").string(), "--trace", "transmittance"});
    EXPECT_EQ(o.status, 0);
    EXPECT_NE(o.err.find("--trace transmittance needs both photographs"), std::string::npos)
        << o.err;
}

// The run reports the lost plot through status 1 and the file's name, yet the export must be
// complete. With --jcamp it is the other way round: a failure there also holds back the export.
TEST_F(CliTest, PlotThatCannotBeSavedStillLeavesTheExport) {
    std::vector<std::string> args = Pair();
    args.insert(args.end(), {"--plot", (dir / "no-such-folder" / "plot.png").string(), "-o",
                             (dir / "out.txt").string()});
    Outcome o = Run(args);
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find("plot.png"), std::string::npos) << o.err;
    EXPECT_EQ(ReadFile(dir / "out.txt"), ReadFile(kData + "expected/pair.txt"));
}
// The text of a PDF file's pages (pdftotext, poppler-utils) and how many pages it has.
struct PdfText {
    std::string text;
    int pages = 0;
};

// Needs pdftotext and pdfinfo on the search path. The page count stays 0 when no "Pages:" line is
// found. The -layout option keeps the cells of a table row on one line, which the search for the
// unknown's row depends on.
PdfText ReadPdf(const fs::path& pdf, const fs::path& dir) {
    const fs::path text = dir / "report.txt", info = dir / "report.info";
    std::system(("pdftotext -layout " + Quote(pdf.string()) + " " + Quote(text.string()) +
                 " && pdfinfo " + Quote(pdf.string()) + " >" + Quote(info.string()))
                    .c_str());
    PdfText read{ReadFile(text), 0};
    for (const std::string& line : Lines(ReadFile(info)))
        if (line.rfind("Pages:", 0) == 0)
            read.pages = std::stoi(line.substr(6));
    return read;
}

TEST_F(CliTest, ReportOfTheExamplesWithASeriesFitsOnTwoPages) {
    // The README's dye example kept as a measurement, given a Beer-Lambert series.
    const fs::path measurement = dir / "dye.json";
    std::vector<std::string> args = ExampleAbsorbance();
    // The last two entries of ExampleAbsorbance() are --trace and its value. The saved measurement
    // therefore says "sample", which the first replacement below turns into "absorbance".
    args.resize(args.size() - 2); // without --trace
    args.insert(args.end(), {"--save-measurement", measurement.string()});
    ASSERT_EQ(Run(args).status, 0);
    std::string json = ReadFile(measurement);
    // Edits the saved JSON as text, replacing the first place where each search text occurs. The
    // four standards give a least-squares slope of 0.10545 and an intercept of 0.004.
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
             {"\"trace\": \"sample\"", "\"trace\": \"absorbance\""},
             {"\"wavelength nm\": null", "\"wavelength nm\": 625.5"},
             {"\"standards\": []",
              R"("standards": [{"label": "S1", "concentration": 2, "absorbance": 0.213},
                 {"label": "S2", "concentration": 4, "absorbance": 0.421},
                 {"label": "S3", "concentration": 6, "absorbance": 0.652},
                 {"label": "S4", "concentration": 8, "absorbance": 0.839}])"},
             {"\"unknowns\": []",
              R"("unknowns": [{"label": "dye", "readings": [0.659, 0.662]}])"}}) {
        // Fails with the text that was not found, for instance after a change in how the
        // measurement file is written. Without this check the replacement would be given an
        // invalid position.
        ASSERT_NE(json.find(from), std::string::npos) << from;
        json.replace(json.find(from), from.size(), to);
    }
    std::ofstream(measurement, std::ios::binary) << json;

    const fs::path report = dir / "report.pdf";
    Outcome o = Run({"--measurement", measurement.string(), "--report", report.string(),
                     "--report-title", "Ada Lovelace, blue dye", "--peaks",
                     (dir / "peaks.tsv").string(), "-o", (dir / "export.txt").string()});
    ASSERT_EQ(o.status, 0) << o.err;
    const PdfText pdf = ReadPdf(report, dir);
    // A count of 0 would mean that no page count was read, so the lower bound also catches a
    // report that was not made.
    EXPECT_GE(pdf.pages, 1);
    EXPECT_LE(pdf.pages, 2);
    // Photographs and the export appear by file name, without their folders. The R² of 0.99850
    // belongs to the standards above, and the unknown's mean reading of 0.6605 gives (0.6605 −
    // 0.004) / 0.10545 = 6.23, the value looked for in the table's row below.
    for (const char* part :
         {"Prismara " PRISMARA_VERSION " \u2014 lab report", "Ada Lovelace, blue dye",
          "Sample: sample-blue-dye.jpg", "Reference: reference-white-light.jpg",
          "900 \u00d7 360 pixels", "Sample: ends (80,190) at 400.0 nm and (820,172) at 700.0 nm",
          "Wavelength (nm)", "Absorbance", "FWHM (nm)", "625.5", "Beer\u2013Lambert series",
          "At 625.5 nm, 4 standard(s):", "R\u00b2 = 0.99850", "x\u2080 (mg/L)", "\u00b1 s(x\u2080)",
          "Concentration (mg/L)", "Numbers exported to export.txt."})
        EXPECT_NE(pdf.text.find(part), std::string::npos) << part << "\n" << pdf.text;
    // The unknown's row of the series window's table: label, readings, x0 and s(x0).
    EXPECT_TRUE(std::regex_search(pdf.text, std::regex(R"(dye +0\.659; 0\.662 +6\.23 +0\.11)")))
        << pdf.text;
}

// The report names the file the plot's numbers were written to last, and only once it is
// there; its peaks only when --peaks asked for them.
TEST_F(CliTest, ReportNamesOnlyTheFilesWritten) {
    // What is added to the command, and what the report must then say. An empty export line means
    // that no such line may appear at all.
    struct Row {
        const char* name;
        std::vector<std::string> args;
        std::string exportLine; // "": none
        bool peaks;
        int status;
    };
    const std::string text = (dir / "export.txt").string(), jdx = (dir / "dye.jdx").string();
    // With both files asked for, the one line must name the export file, which is written last. An
    // export that fails gives status 1 and must not be named, because its file is not there.
    const Row rows[] = {
        {"nothing written", {}, "", false, 0},
        {"the export file", {"-o", text}, "Numbers exported to export.txt.", false, 0},
        {"a JCAMP-DX file", {"--jcamp", jdx}, "Numbers exported to dye.jdx.", false, 0},
        {"both, the export file last",
         {"--jcamp", jdx, "-o", text},
         "Numbers exported to export.txt.",
         false,
         0},
        {"an export that failed",
         {"-o", (dir / "no-such-folder" / "x.txt").string()},
         "",
         false,
         1},
        {"peaks", {"--peaks", (dir / "peaks.tsv").string()}, "", true, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> args = ExampleAbsorbance();
        const fs::path report = dir / "report.pdf";
        fs::remove(report);
        args.insert(args.end(), {"--report", report.string()});
        args.insert(args.end(), row.args.begin(), row.args.end());
        const Outcome o = Run(args);
        EXPECT_EQ(o.status, row.status) << o.err;
        std::vector<std::string> exported;
        bool peaks = false;
        for (std::string line : Lines(ReadPdf(report, dir).text)) {
            // The layout mode indents lines with blanks, and a form feed can follow at the end of
            // a page. Both ends are trimmed so that whole lines can be compared: "   Peaks  "
            // becomes "Peaks". A line of blanks ends up empty.
            line.erase(0, line.find_first_not_of(' '));
            line.erase(line.find_last_not_of(" \f") + 1);
            if (line.rfind("Numbers exported to", 0) == 0)
                exported.push_back(line);
            // Requires the whole line to be the heading, so the word inside a sentence does not
            // count, and keeps the result once it is true.
            peaks |= line == "Peaks";
        }
        // Compares the full list of lines found, so a second export line would fail as surely as a
        // missing one.
        EXPECT_EQ(exported, row.exportLine.empty() ? std::vector<std::string>()
                                                   : std::vector<std::string>{row.exportLine});
        EXPECT_EQ(peaks, row.peaks);
    }
}

TEST_F(CliTest, ReportThatCannotBeWrittenFails) {
    std::vector<std::string> args = ExampleAbsorbance();
    args.insert(args.end(), {"--report", (dir / "no-such-folder" / "r.pdf").string()});
    Outcome o = Run(args);
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find("prismara-cli: --report: "), std::string::npos) << o.err;
    // A report not named as a PDF is refused from the options alone, status 2, whereas the folder
    // that does not exist above shows up on writing, status 1.
    EXPECT_EQ(Run({"--report", "r.png"}).status, 2);
    // The band and the photograph are valid here, so the title without a report or JCAMP-DX file
    // to carry it is what gets refused.
    EXPECT_EQ(Run({"--report-title", "x", "--sample", kData + "sample.jpg", "--sample-blue", "4,22",
                   "--sample-red", "59,22"})
                  .status,
              2);
}
#endif

} // namespace
