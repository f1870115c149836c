// SPDX-License-Identifier: GPL-3.0-or-later
#include "csv_file.h"
#include "export_file.h"
#include "replace_file.h"

#include "edition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace prismara {
namespace {

// ---- Fixtures ------------------------------------------------------------------------------

TSpectrum Spectrum(const std::vector<std::vector<double>>& rows, int capacity) {
    // Each row is wavelength, red, green, blue. Nothing here checks the number of rows against
    // capacity, so callers must keep it within.
    TSpectrum s(capacity);
    s.Count = static_cast<int32_t>(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        s.Wavelength[i] = rows[i][0];
        s.Red[i] = rows[i][1];
        s.Green[i] = rows[i][2];
        s.Blue[i] = rows[i][3];
        // Summed in double like real data, so rounding shows up in the totals: 0.1 + 0.2 + 0.3 is
        // slightly more than 0.6.
        s.Total[i] = rows[i][1] + rows[i][2] + rows[i][3];
    }
    return s;
}

// -log10(2), the absorbance of a paired point with a dark reference.
const double kMinusLog2 = static_cast<double>(-std::log(2.0L) / std::log(10.0L));

// Sample.Count 3, Reference.Count 5, RatioCount 2, with values that show each number form.
struct Plot {
    TSpectrum sample;
    TSpectrum reference;
    RatioResults ratio;

    // The capacity must be at least 5, the number of reference rows below.
    explicit Plot(int capacity)
        : sample(Spectrum({{400, 0, 0, 0}, {401.5, 123.5, 0.00005, 2.5e15}, {403, 255, 7, 1}},
                          capacity)),
          reference(Spectrum({{400, 1, 2, 3},
                              {400.8, 0, 0, 0},
                              {401.6, 1e-300, 99, 12},
                              {402.4, 0.1, 0.2, 0.3},
                              {403.2, 1e15, -2, 4}},
                             capacity)),
          ratio(capacity) {
        // Smaller than both Counts, so the ratio block runs out while the spectrum blocks still
        // have rows.
        ratio.RatioCount = 2;
        ratio.RatioWavelength[0] = 400;
        ratio.Transmittance[0] = 2.0;
        ratio.Absorbance[0] = kMinusLog2;
        ratio.RatioWavelength[1] = 401.5;
        // A transmittance of 0 does not go with the absorbance below; the expected lines show both
        // as stored, so the writer must not derive one from the other.
        ratio.Transmittance[1] = 0;
        ratio.Absorbance[1] = -0.12345;
        // Entries beyond RatioCount are never written.
        ratio.RatioWavelength[2] = 999;
    }
};

// Splits at CR LF and keeps empty lines: "a\r\n\r\n" gives "a" and "". A tail without CR LF is not
// returned but fails the calling test.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "text does not end with CR LF";
    return lines;
}

// Binary mode keeps CR LF as it is. A file that cannot be opened reads as an empty string, so a
// comparison with expected text then fails.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before any test looks at it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A fresh folder per test, removed with everything in it afterwards.
class TempFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X in place with a unique ending, so it needs this writable
        // string, and folder_ is taken from it afterwards.
        std::string pattern = ::testing::TempDir() + "prismara-export-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    // The quotes keep a temporary path with blanks in it as one argument for the shell.
    void TearDown() override { std::system(("rm -rf '" + folder_ + "'").c_str()); }
    std::string path(const std::string& name) const { return folder_ + "/" + name; }
    // readdir gives no particular order. The tests compare with lists of one name; a longer
    // expected list would need sorting first.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        if (DIR* dir = ::opendir(folder_.c_str())) {
            while (const dirent* e = ::readdir(dir))
                if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                    names.push_back(e->d_name);
            ::closedir(dir);
        }
        return names;
    }
    std::string folder_;
};

// Lets regular files grow to `bytes` only, so a write fails part-way with EFBIG.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        // Must come before the limit is lowered: the default action of SIGXFSZ ends the process,
        // while an ignored signal lets the write return EFBIG.
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        // Lowering just the soft limit lets the destructor raise it again without special rights;
        // a lowered hard limit could not be undone by an ordinary user.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Undoes the steps in reverse, so the signal stays ignored until the old limit is back.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    // The limit and the signal handler belong to the whole process, so an instance should live no
    // longer than the writes it is meant to break.
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

// ---- The export's lines --------------------------------------------------------------------

const std::string kEmptySpectrum = " \t \t \t \t \t \t ";
// An empty spectrum block holds six tabs and this one two, so a line has 6 + 6 + 2 = 14 tabs. Each
// empty block starts with a blank of its own, which makes two blanks where it follows another
// block.
const std::string kEmptyRatio = " \t \t ";

TEST(ExportText, LineStructureForCountsThreeFiveAndTwo) {
    const Plot plot(4097);
    const std::string text =
        ExportText(plot.sample, plot.reference, plot.ratio, EditionSettings::current(), '.');
    const std::vector<std::string> lines = Lines(text);
    ASSERT_EQ(lines.size(), 7u); // header and N + 1 = 6 data lines
    EXPECT_EQ(lines[0], "pixel number\twavelength\tIsample(red)\tIsample(green)\tIsample(blue)\t"
                        "Isample(total)\tpixel number\twavelength\tIref(red)\tIref(green)\t"
                        "Iref(blue)\tIref(total)\twavelength\tTransmittance\tAbsorbance");
    for (const std::string& line : lines)
        EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 14) << line;
    // Numbers carry at most 15 significant digits, as the absorbance shows, and each later block
    // starts with a blank after its tab.
    EXPECT_EQ(lines[1], "0\t400\t0\t0\t0\t0\t 0\t400\t1\t2\t3\t6\t 400\t2\t-0.301029995663981");
    // In a filled ratio block no cell starts with a blank, so the last tab and blank mark where
    // that block begins; + 2 steps over them.
    EXPECT_EQ(lines[2].substr(lines[2].rfind("\t ") + 2), "401.5\t0\t-0.12345");
    EXPECT_EQ(lines[3].substr(lines[3].size() - kEmptyRatio.size()), kEmptyRatio);
    // rfind with position 0 can match at the very start alone, which makes this a prefix test. The
    // totals are 255 + 7 + 1 = 263 and 1e-300 + 99 + 12 = 111.
    EXPECT_EQ(lines[3].rfind("2\t403\t255\t7\t1\t263\t 2\t401.6\t1E-300\t99\t12\t111\t ", 0), 0u);
    // Point 3 is past the sample's Count of 3 but within the reference's 5. Its total, stored as a
    // little over 0.6, prints as 0.6 at 15 digits.
    EXPECT_EQ(lines[4], kEmptySpectrum + "3\t402.4\t0.1\t0.2\t0.3\t0.6\t " + kEmptyRatio);
    // The total is 1e15 - 2 + 4 = 1000000000000002, whose sixteenth digit is rounded away.
    EXPECT_EQ(lines[5], kEmptySpectrum + "4\t403.2\t1E15\t-2\t4\t1E15\t " + kEmptyRatio);
    EXPECT_EQ(lines[6], kEmptySpectrum + kEmptySpectrum + kEmptyRatio);
}

TEST(ExportText, NothingExtractedGivesOneEmptyLine) {
    // With both Counts 0, N + 1 is still one data line.
    const TSpectrum none(4097);
    const RatioResults noRatio(4097);
    EXPECT_EQ(ExportText(none, none, noRatio, EditionSettings::current(), '.'),
              ExportFormatFor(EditionSettings::current()).header + "\r\n" + kEmptySpectrum +
                  kEmptySpectrum + kEmptyRatio + "\r\n");
    // In this format a comma and a blank part the cells, and the decimal comma passed in has no
    // effect because there is no number to write.
    EXPECT_EQ(ExportText(none, none, noRatio, EditionSettings::classic(), ','),
              "pixel number, wavelength, Isample(red), Isample(green), Isample(blue), "
              "Isample(total), pixel number, wavelength, Iref(red), Iref(green), Iref(blue), "
              "Iref(total), wavelength, Transmittance, Absorbance\r\n"
              " , , , , , , , , , , , , , , \r\n");
}

// Counts beyond the arrays are not trusted; a RatioCount above N writes no extra lines.
TEST(ExportText, CountsAreBoundedByTheArrays) {
    TSpectrum sample(4);
    // Cut to the array length 4, while the reference's -3 counts as 0. N is then 4, which gives
    // the header and five data lines.
    sample.Count = 1000;
    TSpectrum reference(4);
    reference.Count = -3;
    RatioResults ratio(4);
    ratio.RatioCount = 1000;
    const std::vector<std::string> lines =
        Lines(ExportText(sample, reference, ratio, EditionSettings::current(), '.'));
    ASSERT_EQ(lines.size(), 6u);
    // Point 3 is the last array entry; its zeros come from storage that was never filled. The
    // ratio block ends with it too.
    EXPECT_EQ(lines[4], "3\t0\t0\t0\t0\t0\t " + kEmptySpectrum + "0\t0\t0");
    EXPECT_EQ(lines[5], kEmptySpectrum + kEmptySpectrum + kEmptyRatio);
}

// ---- Committed reference files -------------------------------------------------------------
//
// Each file holds the exact bytes expected. To regenerate one on purpose, after checking the
// change by eye, run this test program with PRISMARA_REGENERATE_EXPORT=1 in the environment:
// the files are then rewritten from the current output and the tests report them as skipped.

struct ReferenceFile {
    const char* name;
    bool classic;
    // The decimal mark handed to ExportText. Rows that set csv go through CsvText, which takes
    // neither a mark nor an edition.
    char separator;
    bool csv;
};

void PrintTo(const ReferenceFile& c, std::ostream* os) {
    *os << c.name << " (" << (c.classic ? "Classic" : "current") << ", '" << c.separator << "')";
}

class ReferenceFiles : public ::testing::TestWithParam<ReferenceFile> {};

TEST_P(ReferenceFiles, MatchByteForByte) {
    const ReferenceFile& c = GetParam();
    const EditionSettings edition =
        c.classic ? EditionSettings::classic() : EditionSettings::current();
    // The arrays get the edition's own capacity, while the five points written are the same for
    // both editions.
    const Plot plot(edition.maxSpectrumPoints);
    const std::string text =
        c.csv ? CsvText(plot.sample, plot.reference, plot.ratio)
              : ExportText(plot.sample, plot.reference, plot.ratio, edition, c.separator);
    const std::string file = std::string(PRISMARA_TEST_DATA) + "/export/" + c.name;
    // Being set is enough, whatever the value. Two rows share classic.csv and two share plot.csv,
    // so in this mode the later row overwrites the earlier; a normal run afterwards is what shows
    // that both agree.
    if (std::getenv("PRISMARA_REGENERATE_EXPORT") != nullptr) {
        WriteBytes(file, text);
        GTEST_SKIP() << "rewrote " << file;
    }
    EXPECT_EQ(text, ReadBytes(file)) << file;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReferenceFiles,
    ::testing::Values(ReferenceFile{"current.txt", false, '.', false},
                      ReferenceFile{"current_decimal_comma.txt", false, ',', false},
                      // The comma-separated file keeps "." whatever the locale says.
                      ReferenceFile{"classic.csv", true, '.', false},
                      ReferenceFile{"classic.csv", true, ',', false},
                      // The standard CSV is the same in both editions and every locale.
                      ReferenceFile{"plot.csv", false, ',', true},
                      ReferenceFile{"plot.csv", true, '.', true}),
    [](const auto& info) {
        // The file name cannot serve as the test name: it repeats between rows and holds a dot,
        // which GoogleTest does not accept. The three fields together give a distinct name such as
        // export_classic_comma.
        const ReferenceFile& c = info.param;
        std::string name = std::string(c.csv ? "csv" : "export") +
                           (c.classic ? "_classic" : "_current") +
                           (c.separator == ',' ? "_comma" : "_point");
        return name;
    });

TEST(EditionTexts, AsEachEditionShowsThem) {
    const ExportFormat& current = ExportFormatFor(EditionSettings::current());
    const ExportFormat& classic = ExportFormatFor(EditionSettings::classic());
    EXPECT_EQ(current.defaultExtension, "TXT");
    EXPECT_EQ(current.offeredFileName, "TabDelimitedLUMData.txt");
    EXPECT_EQ(current.appendingMessage, "Appending new data to pre-existing file.");
    EXPECT_EQ(current.closingMessage, "TXT tab-delimited output data reflect most recent plot.");
    EXPECT_EQ(classic.defaultExtension, "CSV");
    EXPECT_EQ(classic.offeredFileName, "LumetraData.CSV");
    EXPECT_EQ(classic.appendingMessage, "");
    EXPECT_EQ(classic.closingMessage, "Output data reflect most recent plot.");
    EXPECT_EQ(ExportDecimalSeparator(EditionSettings::current(), ','), ',');
    // The classic format uses the comma between cells, so a decimal comma from the locale has to
    // give way to a point.
    EXPECT_EQ(ExportDecimalSeparator(EditionSettings::classic(), ','), '.');
}

// ---- The standard CSV ------------------------------------------------------------------------

TEST(CsvText, RowsWhileAnyCountLastsAndFifteenCellsEach) {
    TSpectrum sample = Spectrum({{400, 1, 2, 3}}, 8);
    TSpectrum none(8);
    RatioResults ratio(8);
    // Larger than the sample's Count of 1, and it decides the length: three rows plus the header.
    // ExportText, by contrast, takes its length from the spectra and adds an empty line.
    ratio.RatioCount = 3;
    const std::vector<std::string> lines = Lines(CsvText(sample, none, ratio));
    ASSERT_EQ(lines.size(), 4u);
    for (const std::string& line : lines)
        EXPECT_EQ(std::count(line.begin(), line.end(), ','), 14) << line;
    // Six sample cells, six empty reference cells, then the ratio's unset zeros. Cells past a
    // Count are left empty, without the blanks of the other format.
    EXPECT_EQ(lines[1], "0,400,1,2,3,6,,,,,,,0,0,0");
    EXPECT_EQ(lines[3], ",,,,,,,,,,,,0,0,0");
    EXPECT_EQ(Lines(CsvText(none, none, RatioResults(8))).size(), 1u); // the header only
}

// ---- Creating and appending ------------------------------------------------------------------

using ExportFile = TempFolder;

TEST_F(ExportFile, CreatesANewFile) {
    const std::string file = path("new.txt");
    CollectingSink sink;
    const FileResult result = WriteExportFile(file, "line\r\n", EditionSettings::current(), sink);
    EXPECT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(ReadBytes(file), "line\r\n");
    // A new file brings the closing message alone; there was nothing to append to.
    EXPECT_EQ(sink.lines,
              std::vector<std::string>{ExportFormatFor(EditionSettings::current()).closingMessage});
}

// The appending message comes before a byte is written, and the old bytes stay as they were.
TEST_F(ExportFile, AppendingKeepsEveryOldByte) {
    // The length is given because the text holds a NUL, at which a plain C string would end.
    const std::string old("old\r\nbytes\0\xff without line end", 28);
    for (const EditionSettings& edition :
         {EditionSettings::current(), EditionSettings::classic()}) {
        // A name per edition keeps the second round from appending to the first round's output.
        const std::string file = path(edition.programName + ".txt");
        WriteBytes(file, old);
        // Reads the file back at the moment of each message, so the test can tell whether bytes
        // were already written when the user was told.
        struct SizeAtMessage : MessageSink {
            std::string file;
            std::vector<std::pair<std::string, std::string>> seen;
            void showMessage(const std::string& text) override {
                seen.emplace_back(text, ReadBytes(file));
            }
        } sink;
        sink.file = file;
        const Plot plot(edition.maxSpectrumPoints);
        const std::string text = ExportText(plot.sample, plot.reference, plot.ratio, edition, '.');
        ASSERT_TRUE(WriteExportFile(file, text, edition, sink).ok());
        // The old text has no line end, yet the new text follows directly: appending puts nothing
        // in between.
        EXPECT_EQ(ReadBytes(file), old + text);
        const ExportFormat& f = ExportFormatFor(edition);
        if (edition.isClassic()) {
            // The classic appending text is empty, and an empty message is not shown, so the
            // closing one stands alone.
            ASSERT_EQ(sink.seen.size(), 1u);
        } else {
            ASSERT_EQ(sink.seen.size(), 2u);
            EXPECT_EQ(sink.seen[0].first, f.appendingMessage);
            EXPECT_EQ(sink.seen[0].second, old);
        }
        EXPECT_EQ(sink.seen.back().first, f.closingMessage);
    }
}

// A file that may be written but not read is still appended to.
TEST_F(ExportFile, WriteOnlyFileIsAppendedTo) {
    const std::string file = path("write-only.txt");
    WriteBytes(file, "old\r\n");
    // Write permission without read permission. It is changed back to 0600 below so that ReadBytes
    // can open the file.
    ASSERT_EQ(::chmod(file.c_str(), 0200), 0);
    const ExportTarget target = ExportTarget::Probe(file);
    EXPECT_TRUE(target.appending());
    EXPECT_TRUE(target.Write("new\r\n").ok());
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    EXPECT_EQ(ReadBytes(file), "old\r\nnew\r\n");
}

// ---- Targets that cannot be written ------------------------------------------------------------

struct Unwritable {
    const char* name;
    // A function rather than a string, because the folder's name is not known until SetUp has run.
    std::string (*target)(const std::string& folder);
    bool appending; // whether the appending message comes first
    // The errno value whose strerror text must end the message.
    int error;
};

void PrintTo(const Unwritable& c, std::ostream* os) {
    *os << c.name;
}

// TempFolder already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class UnwritableTarget : public TempFolder, public ::testing::WithParamInterface<Unwritable> {};

TEST_P(UnwritableTarget, ErrorNamesTheFileAndTheReason) {
    const Unwritable& c = GetParam();
    const std::string file = c.target(folder_);
    CollectingSink sink;
    const FileResult result = WriteExportFile(file, "data\r\n", EditionSettings::current(), sink);
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.error, "Could not write \"" + file + "\": " + std::strerror(c.error) + ".");
    const std::vector<std::string> expected =
        c.appending ? std::vector<std::string>{"Appending new data to pre-existing file."}
                    : std::vector<std::string>{};
    EXPECT_EQ(sink.lines, expected); // and no closing message

    // The failed export leaves the target as it was, so replacing meets the same obstacle and must
    // word it identically.
    const FileResult replaced = ReplaceFile(file, "data\r\n");
    EXPECT_FALSE(replaced.ok());
    EXPECT_EQ(replaced.error, result.error);
}

// /dev/full exists and can be opened, so the appending message appears before the write fails with
// ENOSPC. A folder and a path below a missing folder are turned down before any message.
INSTANTIATE_TEST_SUITE_P(
    Table, UnwritableTarget,
    ::testing::Values(
        Unwritable{"DevFull", [](const std::string&) { return std::string("/dev/full"); }, true,
                   ENOSPC},
        Unwritable{"Folder", [](const std::string& folder) { return folder; }, false, EISDIR},
        Unwritable{"MissingFolder",
                   [](const std::string& folder) { return folder + "/missing/out.txt"; }, false,
                   ENOENT}),
    [](const auto& info) { return std::string(info.param.name); });

// Replacing by rename would put a regular file where the device node was. The result is ignored
// here, since the failure has its own test; what counts is that the node is still a character
// device.
TEST(ReplaceFile, DevFullIsWrittenInPlaceNotReplaced) {
    ReplaceFile("/dev/full", "data");
    struct stat info {};
    ASSERT_EQ(::stat("/dev/full", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
}

TEST_F(ExportFile, ReadOnlyFileIsRefusedAndKept) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    const std::string file = path("read-only.txt");
    WriteBytes(file, "old\r\n");
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    CollectingSink sink;
    const FileResult result = WriteExportFile(file, "new\r\n", EditionSettings::current(), sink);
    EXPECT_EQ(result.error, "Could not write \"" + file + "\": " + std::strerror(EACCES) + ".");
    EXPECT_EQ(sink.lines, std::vector<std::string>{"Appending new data to pre-existing file."});
    // Renaming a new file over the old one needs rights on the folder alone, so ReplaceFile has to
    // respect the file's own read-only mode to give this error.
    EXPECT_EQ(ReplaceFile(file, "new\r\n").error, result.error);
    EXPECT_EQ(ReadBytes(file), "old\r\n");
}

// A write that fails part-way (here at a file size limit) leaves the old content exactly,
// and a file the export created is not left behind.
TEST_F(ExportFile, FailedWriteLeavesTheFileAsItWas) {
    const std::string old = "old content\r\n";
    const std::string text(4000, 'x');
    const std::string existing = path("existing.txt");
    const std::string fresh = path("fresh.txt");
    WriteBytes(existing, old);
    // Declared outside the block so the checks run after the limit is lifted; a test log
    // redirected to a file would fall under the same limit.
    FileResult append, create;
    {
        // The existing file holds 13 bytes, so 1011 of the 4000 new ones fit before the write
        // fails. These must be taken off again for the old content to match.
        FileSizeLimit limit(1024);
        append = ExportTarget::Probe(existing).Write(text);
        create = ExportTarget::Probe(fresh).Write(text);
    }
    EXPECT_EQ(append.error, "Could not write \"" + existing + "\": " + std::strerror(EFBIG) + ".");
    EXPECT_FALSE(create.ok());
    EXPECT_EQ(ReadBytes(existing), old);
    EXPECT_EQ(entries(), std::vector<std::string>{"existing.txt"});
}

// ---- Replacing ---------------------------------------------------------------------------------

using ReplacedFile = TempFolder;

TEST_F(ReplacedFile, ReplacesContentAndKeepsPermissions) {
    const std::string file = path("plot.csv");
    // Longer than the replacement, so a leftover tail of old bytes would show in the comparison.
    WriteBytes(file, std::string(5000, 'o'));
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    const FileResult result = ReplaceFile(file, "a,b\r\n");
    EXPECT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(ReadBytes(file), "a,b\r\n");
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permission bits to compare.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(entries(), std::vector<std::string>{"plot.csv"}); // no temporary file left
}

TEST_F(ReplacedFile, ThroughALinkTheLinkStays) {
    const std::string file = path("real.csv");
    const std::string link = path("link.csv");
    WriteBytes(file, "old");
    ASSERT_EQ(::symlink(file.c_str(), link.c_str()), 0);
    ASSERT_TRUE(ReplaceFile(link, "new").ok());
    struct stat info {};
    // lstat looks at the link itself, where stat would follow it and report on real.csv.
    ASSERT_EQ(::lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(ReadBytes(file), "new");
}

TEST_F(ReplacedFile, FailedWriteKeepsTheOldFile) {
    const std::string file = path("plot.csv");
    WriteBytes(file, "old\r\n");
    FileResult result;
    {
        FileSizeLimit limit(1024);
        result = ReplaceFile(file, std::string(4000, 'x'));
    }
    // The message names the file that was asked for, even if the bytes were going to a temporary
    // one.
    EXPECT_EQ(result.error, "Could not write \"" + file + "\": " + std::strerror(EFBIG) + ".");
    EXPECT_EQ(ReadBytes(file), "old\r\n");
    EXPECT_EQ(entries(), std::vector<std::string>{"plot.csv"});
}

} // namespace
} // namespace prismara
