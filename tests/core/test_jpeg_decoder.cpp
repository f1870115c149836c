// SPDX-License-Identifier: GPL-3.0-or-later
// The decoder against the fixtures of tests/data/jpeg (made by tests/make_jpeg_fixtures.sh):
// each file's outcome, and the exact pixels libjpeg-turbo's djpeg gives for it.
#include "jpeg_decoder.h"

#include "decoder_test_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <ostream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace prismara;

// Runs the decoder's two entry points, by path and by memory, over the JPEG fixtures and holds
// each outcome against a table row: status, warning flag, part of the message and, for accepted
// files, the pixels. The pixels land in a destination that counts requests for memory and marks
// its padding, and a PNM picture gives the values wanted. Separate tests cover destinations that
// give no memory, paths that cannot be read, and how a decoded picture keeps, aligns and gives
// back its buffer.
const std::string kData = std::string(PRISMARA_TEST_DATA) + "/jpeg/";

using namespace prismara::testing;
// One fixture and its defined outcome. Rows that are not Ok carry zeros and a null picture name,
// so the test must return before it touches those fields.
struct Case {
    const char* file;
    DecodeStatus status;
    int width, height, bitsPerPixel; // Ok only
    const char* expected;            // djpeg's picture of the file, for Ok
    bool warnings;
    const char* message; // part of the result's message
};

// GoogleTest prints a parameter through this operator, so a failure shows the file name instead of
// the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const Case& c) {
    return out << c.file;
}

constexpr DecodeStatus Ok = DecodeStatus::Ok, NotJpeg = DecodeStatus::NotJpeg,
                       Failed = DecodeStatus::Failed, TooLarge = DecodeStatus::TooLarge;
// Shared by the rows whose data stops early but still decodes; it is matched as a part of the
// message, not as the whole of it.
const char* const kEof = "Premature end of JPEG file";

// The size rows sit just past their bounds: 16384 x 12288 is exactly 201326592 pixels, so one more
// column is refused, and 8192 x 8192 is 67108864, so 8193 x 8192 is too large for a progressive
// file. truncated_before_end.jpg is compared with the picture of colour_420, which means its cut
// may cost no pixel at all.
const Case kCases[] = {
    {"colour_444.jpg", Ok, 37, 23, 24, "colour_444.ppm", false, ""},
    {"colour_420.jpg", Ok, 64, 48, 24, "colour_420.ppm", false, ""},
    {"rgb.jpg", Ok, 37, 23, 24, "rgb.ppm", false, ""},
    {"progressive.jpg", Ok, 64, 48, 24, "progressive.ppm", false, ""},
    {"one_pixel.jpg", Ok, 1, 1, 24, "one_pixel.ppm", false, ""},
    {"grey.jpg", Ok, 21, 13, 8, "grey.pgm", false, ""},
    // The orientation tag asks for a quarter turn; the stored 48 x 32 pixels come back.
    {"exif_rotated.jpg", Ok, 48, 32, 24, "exif_rotated.ppm", false, ""},
    {"cmyk_adobe.jpg", Ok, 24, 16, 24, "cmyk_adobe.ppm", false, ""},
    {"cmyk_plain.jpg", Ok, 24, 16, 24, "cmyk_plain.ppm", false, ""},
    {"ycck_adobe.jpg", Ok, 24, 16, 24, "ycck_adobe.ppm", false, ""},
    // Missing data is a warning: the rows that are missing come back grey.
    {"truncated_after_scan_header.jpg", Ok, 64, 48, 24, "truncated_after_scan_header.ppm", true,
     kEof},
    {"truncated_in_scan.jpg", Ok, 64, 48, 24, "truncated_in_scan.ppm", true, kEof},
    {"truncated_before_end.jpg", Ok, 64, 48, 24, "colour_420.ppm", true, kEof},
    {"progressive_truncated.jpg", Ok, 64, 48, 24, "progressive_truncated.ppm", true, kEof},
    {"truncated_soi.jpg", Failed, 0, 0, 0, nullptr, true, "JPEG datastream contains no image"},
    {"truncated_in_tables.jpg", Failed, 0, 0, 0, nullptr, true, "contains no image"},
    {"empty.jpg", Failed, 0, 0, 0, nullptr, false, "Empty input file"},
    {"random_bytes.jpg", NotJpeg, 0, 0, 0, nullptr, false, "Not a JPEG file: starts with 0x37"},
    {"two_components.jpg", Failed, 0, 0, 0, nullptr, false, "Unsupported color conversion"},
    {"claims_65535x65535.jpg", TooLarge, 0, 0, 0, nullptr, false, "65535 x 65535 pixels"},
    {"claims_16385x12288.jpg", TooLarge, 0, 0, 0, nullptr, false,
     "16385 x 12288 pixels, more than the 201326592 pixels (192 megapixels)"},
    // Its decoder would keep every coefficient: above 64 megapixels only baseline is decoded.
    {"progressive_claims_8193x8192.jpg", TooLarge, 0, 0, 0, nullptr, false,
     "8193 x 8192 pixels and a progressive JPEG, which is decoded only up to 67108864 pixels"},
    {"scan_flood.jpg", Failed, 0, 0, 0, nullptr, true, "more than 500 scans"},
};

enum class Source { File, Memory };

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Source.
void PrintTo(Source source, std::ostream* os) {
    *os << (source == Source::File ? "File" : "Memory");
}

class JpegDecodeFixture : public ::testing::TestWithParam<std::tuple<Case, Source>> {};

// Each row runs once from disk and once from memory, and both must give the same result. The
// checks go from status to size to pixels, because each step relies on the one before.
TEST_P(JpegDecodeFixture, GivesTheDefinedOutcomeAndDjpegsPixels) {
    const auto& [c, source] = GetParam();
    GuardedDestination out;
    DecodeResult result;
    if (source == Source::File) {
        result = DecodeJpegFile(kData + c.file, out);
    } else {
        const std::vector<std::uint8_t> bytes = ReadBytes(kData + c.file);
        result = DecodeJpegMemory(bytes.data(), bytes.size(), out);
    }
    // Stops here on a mismatch, since the later checks choose what to expect by the row's status.
    ASSERT_EQ(result.status, c.status) << result.message;
    EXPECT_EQ(result.warnings, c.warnings) << result.message;
    // An empty expected text is found at position 0, so rows with "" accept any message.
    EXPECT_NE(result.message.find(c.message), std::string::npos) << result.message;
    // Both refusals must come before the destination is asked for memory. Failed rows are not held
    // to this.
    if (c.status == NotJpeg || c.status == TooLarge) {
        EXPECT_EQ(out.calls, 0) << "memory asked for a refused file";
    }
    if (c.status != Ok)
        return;
    ASSERT_EQ(out.calls, 1);
    ASSERT_EQ(out.width, c.width);
    ASSERT_EQ(out.height, c.height);
    ASSERT_EQ(out.bitsPerPixel, c.bitsPerPixel);
    const Pnm expected = ReadPnm(kData + c.expected);
    ASSERT_EQ(expected.width, c.width);
    ASSERT_EQ(expected.height, c.height);
    // One channel stands for 8 bits per pixel and three for 24, which also settles the comparison
    // used below.
    ASSERT_EQ(expected.channels * 8, c.bitsPerPixel);
    // Counts wrong pixels and wrong padding bytes together, so a bad picture gives one failure
    // instead of thousands.
    int wrong = 0;
    for (int y = 0; y < c.height; ++y) {
        const std::uint8_t* got = out.row(y);
        // The cast comes first so that the whole product is computed in std::size_t rather than
        // int.
        const std::uint8_t* want =
            expected.pixels.data() + std::size_t(y) * c.width * expected.channels;
        for (int x = 0; x < c.width; ++x) {
            if (expected.channels == 1)
                wrong += got[x] != want[x];
            else // blue, green, red against djpeg's red, green, blue
                wrong += got[3 * x] != want[3 * x + 2] || got[3 * x + 1] != want[3 * x + 1] ||
                         got[3 * x + 2] != want[3 * x];
        }
        // The bytes between the end of the pixels and the next row must still hold the guard
        // value.
        for (int i = out.rowBytes; i < out.stride; ++i)
            wrong += got[i] != GuardedDestination::kGuard;
    }
    EXPECT_EQ(wrong, 0) << "pixels differ from djpeg's, or padding was written";
}

// Combine pairs the 23 rows with the 2 sources, which makes 46 tests.
INSTANTIATE_TEST_SUITE_P(Fixtures, JpegDecodeFixture,
                         ::testing::Combine(::testing::ValuesIn(kCases),
                                            ::testing::Values(Source::File, Source::Memory)),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // name is cut at the first dot: "grey.jpg" from memory becomes
                             // "grey_memory".
                             const std::string file = std::get<0>(info.param).file;
                             return file.substr(0, file.find('.')) +
                                    (std::get<1>(info.param) == Source::File ? "_file" : "_memory");
                         });

// The last row lies past the cut, so all three bytes of each of its pixels must be 128, the middle
// of the 8-bit range.
TEST(JpegDecoder, MissingDataOfABaselineFileComesBackGrey) {
    DecodedPicture picture;
    ASSERT_EQ(DecodeJpegFile(kData + "truncated_in_scan.jpg", picture).status, Ok);
    const std::uint8_t* last = picture.view().row(picture.height() - 1);
    for (int i = 0; i < picture.width() * 3; ++i)
        ASSERT_EQ(last[i], 128) << i;
}

// Exactly at the bound the file is accepted: the decoder asks for the memory (which this
// destination refuses, as a machine short of memory would).
TEST(JpegDecoder, AcceptsThePixelBoundAndReportsMemoryRefusal) {
    // The recorded request proves that the size check let the file through, so the failure comes
    // from the refused memory and not from the bound.
    RefusingDestination out;
    const DecodeResult result = DecodeJpegFile(kData + "claims_16384x12288.jpg", out);
    EXPECT_EQ(out.asked, "16384x12288x24");
    EXPECT_EQ(result.status, Failed);
    EXPECT_NE(result.message.find("16384 x 12288 pixels"), std::string::npos) << result.message;
}

// A null pointer with length 0 must give the same status and text as empty.jpg, not NotJpeg.
TEST(JpegDecoder, EmptyMemoryIsAnEmptyInputNotAMissingJpeg) {
    GuardedDestination out;
    const DecodeResult result = DecodeJpegMemory(nullptr, 0, out);
    EXPECT_EQ(result.status, Failed);
    EXPECT_EQ(result.message, "Empty input file");
}

// Answers each request with a null pointer and a zero stride.
class NoRoom : public PixelDestination {
public:
    std::uint8_t* prepare(int, int, int, std::ptrdiff_t& stride) override {
        stride = 0;
        return nullptr;
    }
};

// The fixture decodes elsewhere in these tests, so only the destination can cause this failure.
TEST(JpegDecoder, RefusesADestinationWithoutRoom) {
    NoRoom out;
    EXPECT_EQ(DecodeJpegFile(kData + "colour_444.jpg", out).status, Failed);
}

// A file that cannot be read fails with the system's reason and the path.
struct FileCase {
    const char* name;
    std::string path;
    int error; // errno whose text the message carries
};

void PrintTo(const FileCase& c, std::ostream* os) {
    *os << c.name;
}

class UnreadableFile : public ::testing::TestWithParam<FileCase> {};

// The path must stand in double quotes, and the reason must be the strerror text of the expected
// errno. No memory may be asked for.
TEST_P(UnreadableFile, FailsWithTheSystemsReasonAndThePath) {
    const FileCase& c = GetParam();
    GuardedDestination out;
    const DecodeResult result = DecodeJpegFile(c.path, out);
    EXPECT_EQ(result.status, Failed);
    EXPECT_NE(result.message.find("\"" + c.path + "\""), std::string::npos) << result.message;
    EXPECT_NE(result.message.find(std::strerror(c.error)), std::string::npos) << result.message;
    EXPECT_EQ(out.calls, 0);
}

// On Linux a folder can be opened for reading and fails only when read, so EISDIR covers a failing
// read while ENOENT covers a failing open.
INSTANTIATE_TEST_SUITE_P(Files, UnreadableFile,
                         ::testing::Values(FileCase{"missing", kData + "no_such_file.jpg", ENOENT},
                                           FileCase{"empty_name", "", ENOENT},
                                           FileCase{"folder", kData, EISDIR}),
                         [](const auto& info) { return std::string(info.param.name); });

// Run as root, the read happens as "nobody", for whom a file of mode 000 is unreadable.
TEST(JpegDecoder, FileWithoutReadPermissionFailsWithTheSystemsReason) {
    // The process id keeps test processes running at the same time from sharing a file.
    const auto path = std::filesystem::temp_directory_path() /
                      ("prismara_unreadable_" + std::to_string(getpid()) + ".jpg");
    std::filesystem::copy_file(kData + "colour_444.jpg", path,
                               std::filesystem::copy_options::overwrite_existing);
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    const bool root = geteuid() == 0;
    // Root passes over permission bits, so the effective user changes for the read. The saved user
    // id stays root, which is what allows the change back.
    if (root) {
        ASSERT_EQ(seteuid(65534), 0);
    }
    GuardedDestination out;
    const DecodeResult result = DecodeJpegFile(path.string(), out);
    if (root) {
        // Root must be back before the removal, as another user may not delete root's file from a
        // sticky temporary folder, and later tests run in this same process.
        ASSERT_EQ(seteuid(0), 0);
    }
    std::filesystem::remove(path);
    EXPECT_EQ(result.status, Failed);
    const std::string quoted = std::string(1, '"').append(path.string()).append(1, '"');
    EXPECT_NE(result.message.find(quoted), std::string::npos) << result.message;
    EXPECT_NE(result.message.find(std::strerror(EACCES)), std::string::npos) << result.message;
}

TEST(DecodedPicture, ReusesItsMemoryForTheSameSizeAndAlignsRows) {
    DecodedPicture picture;
    ASSERT_EQ(DecodeJpegFile(kData + "colour_444.jpg", picture).status, Ok);
    EXPECT_EQ(picture.stride(), 112); // 37 * 3 = 111, rounded up to whole 4-byte words
    // Kept only to compare addresses: a second picture of equal size must not move the buffer.
    const std::uint8_t* first = picture.data();
    ASSERT_EQ(DecodeJpegFile(kData + "rgb.jpg", picture).status, Ok); // also 37 x 23
    EXPECT_EQ(picture.data(), first);

    // The need falls from 112 * 23 = 2576 bytes to 24 * 13 = 312, as 21 grey bytes round up to a
    // stride of 24.
    ASSERT_EQ(DecodeJpegFile(kData + "grey.jpg", picture).status, Ok);
    const PictureView view = picture.view();
    EXPECT_EQ(view.width, 21);
    EXPECT_EQ(view.height, 13);
    EXPECT_EQ(view.bitsPerPixel, 8);
    EXPECT_EQ(view.stride, 24);
    EXPECT_EQ(picture.capacity(), 24u * 13); // a much smaller picture gives memory back
}

} // namespace
