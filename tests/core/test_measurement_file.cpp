// SPDX-License-Identifier: GPL-3.0-or-later
#include "measurement_file.h"

#include "calibration_examples.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace prismara {
namespace {

namespace fs = std::filesystem;

// Checks that a measurement written as JSON reads back unchanged, that damaged or foreign text is
// refused with a message naming the problem, that photograph paths are stored relative to the file
// when they lie below it, and that file digests match known SHA-256 values. The round trip, the
// key order and the edited refusal texts all start from the measurement Full() builds, so its
// literals and the order they are written in are part of the tests. Files go into a scratch folder
// that is made on demand and removed by a global test environment at the end.
fs::path Scratch() {
    // The process id keeps test processes that run at the same time out of each other's files.
    const fs::path folder =
        fs::temp_directory_path() / ("prismara-measurement-file-" + std::to_string(::getpid()));
    // An existing folder is no error here, so each caller can ask for the path without knowing
    // whether it is the first.
    fs::create_directories(folder);
    return folder;
}

// Each test runs in a process of its own; it leaves nothing behind.
class RemoveScratch : public ::testing::Environment {
    // Scratch() makes the folder if no test did, so there is a folder to remove either way. The
    // error_code overload keeps a failed removal from throwing.
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(Scratch(), ignored);
    }
};
// The initialiser registers the environment before main runs, in time for RUN_ALL_TESTS.
// GoogleTest takes ownership and deletes it, so nothing here may.
const auto* const kRemoveScratch = ::testing::AddGlobalTestEnvironment(new RemoveScratch);

// Full() embeds this calibration, and the DamagedFit case edits "degree": 2 in its text, so it has
// to stay a fit of degree 2.
SideCalibration Fit() {
    return test_examples::LampCalibration();
}

// The refusal table searches this measurement's text for literals such as 412.3, 999.9 and 0.331.
// Changing a value here means changing the cases that replace it.
Measurement Full() {
    Measurement m;
    // A relative path with a size and digest that need not belong together: the digest is that of
    // the three bytes "abc", as the digest table below shows, while the size is 1843200. Only the
    // form of the text is under test.
    m.sample.photograph =
        MeasurementPhotograph{"lamp/sample.jpg", 1843200,
                              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"};
    m.sample.blueX = 120;
    m.sample.blueY = 340;
    m.sample.redX = 880;
    m.sample.redY = 352;
    m.sample.blueNm = 412.3;
    m.sample.redNm = 413.3; // 1 nm apart: the least allowed
    m.sample.fit = Fit();
    // An absolute path with a space and a non-ASCII letter, and size 0, the least that is
    // accepted.
    m.reference.photograph =
        MeasurementPhotograph{"/home/student/Blank ü.png", 0,
                              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"};
    // The two ends use both limits of the coordinate range, 0 and 65535. In the text blueY is the
    // first 65535, which is why PointOutOfRange, raising the first match to 65536, expects a
    // complaint about the blue end.
    m.reference.blueX = 0;
    m.reference.blueY = 65535;
    m.reference.redX = 65535;
    m.reference.redY = 0;
    // 200 and 999.9 nm are the outermost wavelengths accepted; WavelengthOutOfRange moves the
    // upper one to 1000.0 to be refused.
    m.reference.blueNm = 200;
    m.reference.redNm = 999.9;
    // The widest band allowed, from a range of 1 to 100.
    m.bandWidth = 100;
    // subtractBackground is left at its default, which the key test expects to be written as
    // false. The options therefore hold both true and false values.
    m.linearise = true;
    m.trustChecks = true;
    m.trace = Trace::Absorbance;
    m.abscissa = Abscissa::Wavelength;
    m.series.wavelengthNm = 546.1;
    m.series.meanPoints = 3;
    m.series.concentrationUnit = "µmol/L";
    m.series.pathLengthCm = 0.5;
    m.series.throughOrigin = true;
    // The label with a comma and quotes needs escaping in JSON. 1.0 / 3 has no exact short
    // decimal, so it compares equal afterwards only if enough digits are written.
    m.series.standards = {{"blank", 0, 0.002}, {"S1, \"fresh\"", 2, 0.17}, {"S2", 4, 1.0 / 3}};
    // Covers a line break inside a label, an unknown with neither label nor readings, a reading
    // with a very large negative exponent, and one below zero.
    m.series.unknowns = {{"tap\r\nwater", {0.331, 0.334}}, {"", {}}, {"U3", {1e-300, -0.01}}};
    return m;
}

// Numbers are compared exactly, with no tolerance, because a saved double must return as the same
// double. A failed ASSERT leaves only this function; the caller goes on with its other
// comparisons.
void ExpectSame(const MeasurementSide& a, const MeasurementSide& b) {
    // Both sides must agree on having a photograph before either is dereferenced; one that is
    // missing on both sides counts as equal.
    ASSERT_EQ(a.photograph.has_value(), b.photograph.has_value());
    if (a.photograph) {
        EXPECT_EQ(a.photograph->path, b.photograph->path);
        EXPECT_EQ(a.photograph->size, b.photograph->size);
        EXPECT_EQ(a.photograph->sha256, b.photograph->sha256);
    }
    EXPECT_EQ(a.blueX, b.blueX);
    EXPECT_EQ(a.blueY, b.blueY);
    EXPECT_EQ(a.redX, b.redX);
    EXPECT_EQ(a.redY, b.redY);
    EXPECT_EQ(a.blueNm, b.blueNm);
    EXPECT_EQ(a.redNm, b.redNm);
    ASSERT_EQ(a.fit.has_value(), b.fit.has_value());
    // The calibration file's text holds every field, each double bit for bit.
    if (a.fit) {
        EXPECT_EQ(CalibrationText(*a.fit), CalibrationText(*b.fit));
    }
}

// Fields are listed by hand, so a new field of Measurement or its series is not compared until it
// is added here.
void ExpectSame(const Measurement& a, const Measurement& b) {
    ExpectSame(a.sample, b.sample);
    ExpectSame(a.reference, b.reference);
    EXPECT_EQ(a.bandWidth, b.bandWidth);
    EXPECT_EQ(a.linearise, b.linearise);
    EXPECT_EQ(a.subtractBackground, b.subtractBackground);
    EXPECT_EQ(a.trustChecks, b.trustChecks);
    EXPECT_EQ(a.trace, b.trace);
    EXPECT_EQ(a.abscissa, b.abscissa);
    const BeerLambertSeries &s = a.series, &t = b.series;
    EXPECT_EQ(s.wavelengthNm, t.wavelengthNm);
    EXPECT_EQ(s.meanPoints, t.meanPoints);
    EXPECT_EQ(s.concentrationUnit, t.concentrationUnit);
    EXPECT_EQ(s.pathLengthCm, t.pathLengthCm);
    EXPECT_EQ(s.throughOrigin, t.throughOrigin);
    // Equal sizes are required first, since the loop indexes both lists with the same i.
    ASSERT_EQ(s.standards.size(), t.standards.size());
    for (std::size_t i = 0; i < s.standards.size(); ++i) {
        EXPECT_EQ(s.standards[i].label, t.standards[i].label);
        EXPECT_EQ(s.standards[i].concentration, t.standards[i].concentration);
        EXPECT_EQ(s.standards[i].absorbance, t.standards[i].absorbance);
    }
    ASSERT_EQ(s.unknowns.size(), t.unknowns.size());
    for (std::size_t i = 0; i < s.unknowns.size(); ++i) {
        EXPECT_EQ(s.unknowns[i].label, t.unknowns[i].label);
        EXPECT_EQ(s.unknowns[i].readings, t.unknowns[i].readings);
    }
}

// The measurement comes from a function, so it is built inside the running test and not while the
// table is registered.
struct RoundTripCase {
    const char* name;
    std::function<Measurement()> make;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages;
// without it the struct would be shown as raw bytes. The other case types below do the same.
void PrintTo(const RoundTripCase& c, std::ostream* os) {
    *os << c.name;
}

class MeasurementFileRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(MeasurementFileRoundTrip, ReadsBackWhatWasWrittenInEveryLocale) {
    const Measurement original = GetParam().make();
    const std::string path = Scratch() / (std::string(GetParam().name) + ".json");
    // A comma locale where one is installed; the file must not change.
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    // If the German locale is not installed, setlocale changes nothing and the round trip runs in
    // the current locale. Where it is installed, printf-style output would turn 412.3 into 412,3,
    // which is not a JSON number.
    const FileResult written = WriteMeasurementFile(path, original);
    const MeasurementReading reading = ReadMeasurementFile(path);
    // The locale is put back before the first ASSERT, because a failing ASSERT returns at once and
    // would leave the comma locale set.
    std::setlocale(LC_ALL, "C");
    ASSERT_TRUE(written.ok()) << written.error;
    ASSERT_TRUE(reading.measurement) << reading.error;
    ExpectSame(*reading.measurement, original);
    // Comparing the texts also catches a field that is written but lost in reading, even if
    // ExpectSame does not list it.
    EXPECT_EQ(MeasurementText(*reading.measurement), MeasurementText(original));
}

// The last argument turns each case's name into part of the test's name, so names must be unique
// within the table and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, MeasurementFileRoundTrip,
                         ::testing::Values(RoundTripCase{"Full", Full},
                                           // Nothing loaded and no series wavelength chosen yet.
                                           RoundTripCase{"Fresh", [] { return Measurement{}; }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MeasurementFile, WritesTheDocumentedKeysInOrder) {
    const std::string text = MeasurementText(Full());
    std::size_t at = 0;
    for (const char* key : {"\"format\": \"Prismara measurement\"",
                            "\"version\": 1",
                            "\"sample\"",
                            "\"photograph\"",
                            "\"path\": \"lamp/sample.jpg\"",
                            "\"size\": 1843200",
                            "\"sha256\"",
                            "\"blue\"",
                            "\"red\"",
                            "\"wavelengths\"",
                            "\"fit\": {\n      \"format\": \"Prismara calibration\"",
                            "\"reference\"",
                            "\"band width\": 100",
                            "\"options\"",
                            "\"linearise\": true",
                            "\"subtract background\": false",
                            "\"trust checks\": true",
                            "\"plot\"",
                            "\"trace\": \"absorbance\"",
                            "\"abscissa\": \"wavelength\"",
                            "\"beer-lambert\"",
                            "\"wavelength nm\": 546.1",
                            "\"mean points\": 3",
                            "\"unit\"",
                            "\"path length cm\": 0.5",
                            "\"through origin\": true",
                            "\"standards\"",
                            "\"unknowns\""}) {
        // Each search starts where the previous key was found, so a key that occurs only earlier
        // in the text fails. This proves order, but other keys may stand in between.
        at = text.find(key, at);
        // Stopping here matters: a search that starts from npos finds nothing, so each later key
        // would fail as well.
        ASSERT_NE(at, std::string::npos) << key << " in\n" << text;
    }
    // An unset series wavelength is written as null, so the key is present even in a fresh
    // measurement.
    EXPECT_NE(MeasurementText(Measurement{}).find("\"wavelength nm\": null"), std::string::npos);
}

// The text is ready before the test runs. The words need only be part of the error, so a case can
// give just the phrase that tells its refusal from the others.
struct RefusedCase {
    const char* name;
    std::string text;
    const char* words; // found in the error
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

// The full measurement's text with the first `from` replaced by `to`.
std::string Replaced(std::string_view from, std::string_view to) {
    // Only the first match changes. "version": 1 thus hits the measurement's own version, which is
    // written ahead of the embedded calibration.
    std::string text = MeasurementText(Full());
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    // The expectation above does not stop the function, and replace() at npos would throw
    // std::out_of_range.
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

std::string WithPath(std::string_view path) {
    return Replaced("\"lamp/sample.jpg\"", "\"" + std::string(path) + "\"");
}

class MeasurementFileRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(MeasurementFileRefused, NamesTheProblem) {
    // Parsing the text directly keeps the file name out of the error; ReadingNamesTheFile covers
    // the prefix that reading from disk adds.
    const MeasurementReading reading = ParseMeasurementText(GetParam().text);
    EXPECT_FALSE(reading.measurement);
    EXPECT_NE(reading.error.find(GetParam().words), std::string::npos) << reading.error;
}

constexpr char kDamaged[] = "The measurement file is damaged: ";
// Ends without a full stop because the message continues with a bracketed hint, which
// ReadingNamesTheFile spells out.
constexpr char kNotJson[] = "The measurement file is damaged: it is not valid JSON";
constexpr char kNotOurs[] = "This is not a Prismara measurement file: it is not a JSON object "
                            "with \"format\": \"Prismara measurement\".";

// The edited cases change one thing in an otherwise valid text, so the check they name is the one
// that refuses it. EndsTooClose, for example, leaves 413.2 - 412.3 = 0.9 nm where 1 nm is
// required, and ShortDigest drops one digit to leave 63.
INSTANTIATE_TEST_SUITE_P(
    Table, MeasurementFileRefused,
    ::testing::Values(
        RefusedCase{"Empty", "", "The measurement file is empty."},
        RefusedCase{"Blank", " \r\n\t", "The measurement file is empty."},
        RefusedCase{"Enormous", std::string(kMeasurementFileLimit + 1, ' '),
                    "The measurement file is larger than 1 MiB"},
        // Neither starts as a JSON object, so neither is called damaged or deep.
        RefusedCase{"NotJson", "pixel number\twavelength\r\n", kNotOurs},
        RefusedCase{"APhotograph", std::string("\xFF\xD8\xFF\xE0") + std::string(20, '['),
                    kNotOurs},
        RefusedCase{"CutShort", MeasurementText(Full()).substr(0, 500), kNotJson},
        RefusedCase{"DeeplyNested", std::string(5000, '[') + std::string(5000, ']'),
                    "it nests deeper than one ever does"},
        RefusedCase{"ACalibrationFile", CalibrationText(Fit()), kNotOurs},
        RefusedCase{"AList", "[1, 2]", kNotOurs},
        RefusedCase{"NewerVersion", Replaced("\"version\": 1", "\"version\": 2"),
                    "has version 2: it was written by a newer version of Prismara"},
        RefusedCase{"OtherVersion", Replaced("\"version\": 1", "\"version\": -1"),
                    "has version -1, which this version of Prismara does not read"},
        RefusedCase{"MissingKey", Replaced("\"band width\"", "\"band\""),
                    "the file has no \"band width\""},
        RefusedCase{"UnknownKey", Replaced("\"linearise\"", "\"colour\": 1, \"linearise\""),
                    "\"options\" has an unknown key \"colour\""},
        RefusedCase{"WrongType", Replaced("\"linearise\": true", "\"linearise\": 1"),
                    "\"linearise\" is not true or false"},
        RefusedCase{"UnknownTrace", Replaced("\"absorbance\"", "\"ratio\""),
                    "the trace is not \"sample\", \"reference\", \"both\", \"transmittance\" or "
                    "\"absorbance\""},
        RefusedCase{"NumberBeyondADouble", Replaced("412.3", "1e999"), kNotJson},
        RefusedCase{"WavelengthOutOfRange", Replaced("999.9", "1000.0"),
                    "the reference's wavelengths do not lie from 200.0 to 999.9 nm"},
        RefusedCase{"EndsTooClose", Replaced("413.3", "413.2"),
                    "the sample's red wavelength is not at least 1 nm above the blue one"},
        RefusedCase{"PointOutOfRange", Replaced("65535", "65536"),
                    "the reference's blue end is not between 0 and 65535"},
        RefusedCase{"BandWidthOutOfRange", Replaced("\"band width\": 100", "\"band width\": 0"),
                    "the band width is not between 1 and 100"},
        RefusedCase{"ShortDigest", Replaced("20015ad\"", "20015a\""),
                    "the sample's photograph's \"sha256\" is not 64 hex digits"},
        RefusedCase{"DigestNotHex", Replaced("ba7816bf", "ba7816bg"),
                    "the sample's photograph's \"sha256\" is not 64 hex digits"},
        RefusedCase{"NegativeSize", Replaced("1843200", "-1"),
                    "the sample's photograph's size is not a whole number 0 or above"},
        RefusedCase{"EmptyPath", WithPath(""), "the sample's photograph's path is empty"},
        RefusedCase{"PathWithZeroByte", WithPath("a\\u0000.jpg"), "holds a zero byte"},
        RefusedCase{"PathClimbsUp", WithPath("../other/sample.jpg"),
                    "the sample's photograph's path climbs upwards with \"..\""},
        RefusedCase{"PathClimbsInside", WithPath("lamp/../../sample.jpg"), "climbs upwards"},
        RefusedCase{"AbsolutePathClimbs", WithPath("/home/student/../../etc/passwd"),
                    "climbs upwards"},
        RefusedCase{"DamagedFit", Replaced("\"degree\": 2", "\"degree\": 5"),
                    "the sample's \"fit\" is refused. The calibration file is damaged: the "
                    "degree is not between 1 and 3."},
        RefusedCase{"NegativeConcentration",
                    Replaced("\"concentration\": 2", "\"concentration\": -2"),
                    "has a negative concentration"},
        RefusedCase{"ZeroPathLength", Replaced("\"path length cm\": 0.5", "\"path length cm\": 0"),
                    "the path length is not a number above zero"},
        RefusedCase{"ReadingAsText", Replaced("0.331", "\"0.331\""),
                    "an unknown's reading is not a number"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MeasurementFile, ReadingNamesTheFile) {
    const std::string path = Scratch() / "damaged.json";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read.
    std::ofstream(path) << "{";
    EXPECT_EQ(ReadMeasurementFile(path).error,
              "\"" + path + "\": " + kNotJson + " (cut short, or changed by hand).");
}

TEST(MeasurementFile, WritingRefusesWhatWouldNotReadBackAndKeepsTheOldFile) {
    const std::string path = Scratch() / "kept.json";
    // A good file has to be in place first, or the test could not tell a kept file from one that
    // was never written.
    ASSERT_TRUE(WriteMeasurementFile(path, Full()).ok());
    Measurement broken = Full();
    // JSON has no form for NaN, so such a value must be caught before the existing file is
    // touched.
    broken.reference.redNm = NAN;
    EXPECT_EQ(WriteMeasurementFile(path, broken).error,
              "Could not save the measurement to \"" + path +
                  "\": the reference's red wavelength is not a number.");
    // Reading back the whole of the first measurement shows that the refused write neither emptied
    // nor replaced the file.
    const MeasurementReading kept = ReadMeasurementFile(path);
    ASSERT_TRUE(kept.measurement) << kept.error;
    ExpectSame(*kept.measurement, Full());
}

struct PathCase {
    const char* name;
    const char* photograph; // as chosen
    const char* written;    // as the file beside it writes it
};

void PrintTo(const PathCase& c, std::ostream* os) {
    *os << c.name;
}

class PhotographPath : public ::testing::TestWithParam<PathCase> {};

// The folders need not exist: a measurement is often saved before its folder is looked at.
constexpr char kMeasurement[] = "/nonexistent-prismara/class/session.json";

// Each row is checked in both directions. "/nonexistent-prismara/other/../class/./a/b.jpg" is
// written as "a/b.jpg" and resolves to "/nonexistent-prismara/class/a/b.jpg", so the way back
// gives the normalised path and not the spelling first chosen.
TEST_P(PhotographPath, IsRelativeBelowTheFileAndAbsoluteElsewhere) {
    EXPECT_EQ(PhotographPathForFile(kMeasurement, GetParam().photograph), GetParam().written);
    EXPECT_EQ(PhotographPathFromFile(kMeasurement, GetParam().written),
              fs::path(GetParam().photograph).lexically_normal().string());
}

// BesideTheFolder guards against comparing paths as plain text: "class2" begins with "class" but
// is a different folder, so its photograph keeps the absolute path.
INSTANTIATE_TEST_SUITE_P(
    Table, PhotographPath,
    ::testing::Values(
        PathCase{"Beside", "/nonexistent-prismara/class/lamp.jpg", "lamp.jpg"},
        PathCase{"Below", "/nonexistent-prismara/class/day 1/sample.png", "day 1/sample.png"},
        PathCase{"BelowByAWayRound", "/nonexistent-prismara/other/../class/./a/b.jpg", "a/b.jpg"},
        PathCase{"Above", "/nonexistent-prismara/lamp.jpg", "/nonexistent-prismara/lamp.jpg"},
        PathCase{"BesideTheFolder", "/nonexistent-prismara/class2/lamp.jpg",
                 "/nonexistent-prismara/class2/lamp.jpg"},
        PathCase{"Elsewhere", "/srv/photographs/lamp.jpg", "/srv/photographs/lamp.jpg"}),
    [](const auto& info) { return std::string(info.param.name); });

// The parameterised cases run under the suite name Table/PhotographPath, so this plain test can
// share the name PhotographPath with them.
TEST(PhotographPath, IsRelativeThroughALinkedFolder) {
    const fs::path real = Scratch() / "real";
    const fs::path link = Scratch() / "link";
    fs::create_directories(real / "day");
    // remove() deletes the link itself and not the folder it points to, and a missing link is no
    // error. An existing one would make the next call throw.
    fs::remove(link);
    fs::create_directory_symlink(real, link);
    // Compared by spelling alone, "link" and "real" are different folders and the result would be
    // absolute; it is relative only when the link is resolved. The second check has the link on
    // the photograph's side.
    EXPECT_EQ(PhotographPathForFile(link / "session.json", real / "day" / "lamp.jpg"),
              "day/lamp.jpg");
    EXPECT_EQ(PhotographPathForFile(real / "session.json", link / "lamp.jpg"), "lamp.jpg");
}

struct DigestCase {
    const char* name;
    std::string content;
    const char* sha256;
};

void PrintTo(const DigestCase& c, std::ostream* os) {
    *os << c.name;
}

class FileDigestOf : public ::testing::TestWithParam<DigestCase> {};

TEST_P(FileDigestOf, IsTheSha256OfItsBytes) {
    const std::string path = Scratch() / "digest.bin";
    // Binary mode keeps the bytes exactly as given, and the temporary stream closes the file
    // before the digest is taken.
    std::ofstream(path, std::ios::binary) << GetParam().content;
    const FileDigest digest = DigestOfFile(path);
    ASSERT_TRUE(digest.ok()) << digest.error;
    EXPECT_EQ(digest.sha256, GetParam().sha256);
    // The size has to count the bytes read: 3145729 for the largest case, 0 for the empty one.
    EXPECT_EQ(digest.size, GetParam().content.size());
}

INSTANTIATE_TEST_SUITE_P(
    Table, FileDigestOf,
    ::testing::Values(
        DigestCase{"Abc", "abc",
                   "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        DigestCase{"Empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        // Read in several chunks, the last of one byte.
        DigestCase{"ThreeMiBAndAByte", std::string(3 * 1024 * 1024 + 1, 'a'),
                   "2b98b70051781969f52a33c9cd0e8392bb7a634a92a3be4597b25e13feb41ee6"}),
    [](const auto& info) { return std::string(info.param.name); });

// The path comes from a function so that the pipe is created inside the test that uses it.
struct NotAFileCase {
    const char* name;
    std::function<std::string()> make; // returns the path
    const char* reason;
};

void PrintTo(const NotAFileCase& c, std::ostream* os) {
    *os << c.name;
}

class NotARegularFile : public ::testing::TestWithParam<NotAFileCase> {};

// A pipe nobody writes to would block a plain read for ever; a device could be endless.
TEST_P(NotARegularFile, IsRefusedAtOnceByTheDigestAndTheReader) {
    const std::string path = GetParam().make();
    // Digest and reader must give the same message, so a single expected text serves both.
    const std::string expected =
        "Could not read \"" + path + "\": " + std::string(GetParam().reason) + ".";
    const FileDigest digest = DigestOfFile(path);
    EXPECT_EQ(digest.error, expected);
    EXPECT_EQ(digest.sha256, "");
    EXPECT_EQ(ReadMeasurementFile(path).error, expected);
}

// A folder and a missing file are reported in the operating system's own words, while the pipe and
// the device get the program's own wording.
INSTANTIATE_TEST_SUITE_P(
    Table, NotARegularFile,
    ::testing::Values(NotAFileCase{"Fifo",
                                   [] {
                                       // The name looks like an ordinary photograph's, so only the
                                       // kind of file, not its extension, can lead to the refusal.
                                       const std::string path = Scratch() / "photograph.jpg";
                                       // mkfifo fails when the path already exists, so anything
                                       // left under this name goes first.
                                       fs::remove(path);
                                       ::mkfifo(path.c_str(), 0600);
                                       return path;
                                   },
                                   "it is not a regular file"},
                      NotAFileCase{"Device", [] { return std::string("/dev/zero"); },
                                   "it is not a regular file"},
                      NotAFileCase{"Folder", [] { return Scratch().string(); }, "Is a directory"},
                      NotAFileCase{"Missing", [] { return (Scratch() / "none.jpg").string(); },
                                   "No such file or directory"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace prismara
