// SPDX-License-Identifier: GPL-3.0-or-later
// The PNG decoder against the fixtures of tests/data/png (made by tests/make_png_fixtures.py):
// each file's outcome, and the exact pixels worked out for it when the file was written. Then
// the choice of decoder by a file's name.
#include "jpeg_decoder.h"
#include "photo_file.h"
#include "png_decoder.h"

#include "decoder_test_support.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace prismara;

// Ends in a slash so that file names can be appended directly. One case below also passes it
// alone, as the path of a folder.
const std::string kData = std::string(PRISMARA_TEST_DATA) + "/png/";
const std::string kJpegData = std::string(PRISMARA_TEST_DATA) + "/jpeg/";

using namespace prismara::testing;
// One fixture and its whole expected outcome. The same row is run from a file and from memory, so
// the expectations must hold for both entry points.
struct Case {
    const char* file;
    DecodeStatus status;
    int width, height, bitsPerPixel; // Ok only
    // Null in the rows that do not expect Ok; the test returns before it would use it.
    const char* expected;            // the picture the file must give, for Ok
    // Searched for as a substring. An empty string is found in any message, so the test checks
    // separately that a successful result has none.
    const char* message;             // part of the result's message
    // Zero means the file was refused before any memory was asked for. One in a failing row means
    // the trouble came to light only after the destination had been prepared.
    int calls;                       // times the destination was asked for memory
};

// GoogleTest prints the parameters of a failing test through this, so a failure shows the file
// name.
std::ostream& operator<<(std::ostream& out, const Case& c) {
    return out << c.file;
}

constexpr DecodeStatus Ok = DecodeStatus::Ok, NotPng = DecodeStatus::NotPng,
                       Failed = DecodeStatus::Failed, TooLarge = DecodeStatus::TooLarge;
const char* const kCutShort = "The PNG data ends before the picture is complete.";
const char* const kDamaged = "The PNG data is damaged: ";

// The size limits are probed just past their edge: 16385 x 12288 is 12288 pixels over the bound of
// 201326592, and 8193 x 8192 is 8192 over the lower bound for interlaced files. 65536 x 1 has few
// pixels and is refused for its side alone. Files that store the same picture in different ways,
// such as with alpha, interlaced or with the data in pieces, share one expected picture.
const Case kCases[] = {
    {"rgb8.png", Ok, 37, 23, 24, "rgb8.ppm", "", 1},
    // Alpha is dropped, not composited: the colour of a transparent pixel comes back.
    {"rgba8.png", Ok, 37, 23, 24, "rgb8.ppm", "", 1},
    {"rgb16.png", Ok, 37, 23, 24, "rgb16.ppm", "", 1},
    {"rgba16.png", Ok, 37, 23, 24, "rgb16.ppm", "", 1},
    {"grey8.png", Ok, 21, 13, 8, "grey8.pgm", "", 1},
    {"grey_alpha8.png", Ok, 21, 13, 8, "grey8.pgm", "", 1},
    {"grey_alpha16.png", Ok, 21, 13, 8, "grey_alpha16.pgm", "", 1},
    {"grey16_every_value.png", Ok, 256, 256, 8, "grey16_every_value.pgm", "", 1},
    {"grey1.png", Ok, 13, 7, 8, "grey1.pgm", "", 1},
    {"grey2.png", Ok, 13, 7, 8, "grey2.pgm", "", 1},
    {"grey4.png", Ok, 13, 7, 8, "grey4.pgm", "", 1},
    {"palette8.png", Ok, 37, 23, 24, "palette8.ppm", "", 1},
    {"palette1.png", Ok, 13, 7, 24, "palette1.ppm", "", 1},
    {"palette2.png", Ok, 13, 7, 24, "palette2.ppm", "", 1},
    {"palette4.png", Ok, 13, 7, 24, "palette4.ppm", "", 1},
    {"palette_trns.png", Ok, 13, 7, 24, "palette4.ppm", "", 1},
    {"grey_trns.png", Ok, 21, 13, 8, "grey8.pgm", "", 1},
    {"rgb8_interlaced.png", Ok, 37, 23, 24, "rgb8.ppm", "", 1},
    {"rgba16_interlaced.png", Ok, 37, 23, 24, "rgb16.ppm", "", 1},
    {"grey2_interlaced.png", Ok, 13, 7, 8, "grey2.pgm", "", 1},
    {"palette1_interlaced.png", Ok, 13, 7, 24, "palette1.ppm", "", 1},
    {"interlaced_3x2.png", Ok, 3, 2, 24, "interlaced_3x2.ppm", "", 1},
    // Gamma, chromaticities and the colour profile are not applied: the stored values come back.
    {"gama_iccp.png", Ok, 37, 23, 24, "rgb8.ppm", "", 1},
    {"idat_in_pieces.png", Ok, 37, 23, 24, "rgb8.ppm", "", 1},
    {"one_pixel.png", Ok, 1, 1, 24, "one_pixel.ppm", "", 1},
    // The end chunk may be missing, and 64 MiB of deflated zeros after the picture are never
    // unpacked.
    {"missing_iend.png", Ok, 37, 23, 24, "rgb8.ppm", "", 1},
    {"text_after_data.png", Ok, 37, 23, 24, "rgb8.ppm", "", 1},
    {"idat_bomb.png", Ok, 16, 16, 8, "idat_bomb.pgm", "", 1},
    {"bad_crc_ancillary.png", Ok, 37, 23, 24, "rgb8.ppm", "", 1},
    {"palette_index_past_end.png", Ok, 13, 7, 24, "palette_index_past_end.ppm", "", 1},
    {"from_jpeg_colour_420.png", Ok, 64, 48, 24, "../jpeg/colour_420.ppm", "", 1},
    {"from_jpeg_grey.png", Ok, 21, 13, 8, "../jpeg/grey.pgm", "", 1},

    {"claims_16385x12288.png", TooLarge, 0, 0, 0, nullptr,
     "16385 x 12288 pixels, more than the 201326592 pixels", 0},
    // Complete only at its last pass: above 64 megapixels only a plain PNG is decoded.
    {"interlaced_claims_8193x8192.png", TooLarge, 0, 0, 0, nullptr,
     "8193 x 8192 pixels and an interlaced PNG, which is decoded only up to 67108864 pixels", 0},
    {"claims_65536x1.png", TooLarge, 0, 0, 0, nullptr, "65536 x 1 pixels, wider or taller", 0},
    {"claims_2147483647x2147483647.png", TooLarge, 0, 0, 0, nullptr, "2147483647 x 2147483647", 0},
    {"claims_4294967295x1.png", TooLarge, 0, 0, 0, nullptr, "4294967295 x 1 pixels", 0},
    {"claims_4294967295x4294967295.png", TooLarge, 0, 0, 0, nullptr,
     "4294967295 x 4294967295 pixels, more than", 0},

    {"empty.png", Failed, 0, 0, 0, nullptr, "Empty input file", 0},
    {"random_bytes.png", NotPng, 0, 0, 0, nullptr, "is not a PNG picture (it starts with 0x37", 0},
    {"jpeg_named.png", NotPng, 0, 0, 0, nullptr, "(it starts with 0xFF 0xD8 0xFF", 0},
    {"signature_only.png", Failed, 0, 0, 0, nullptr, kCutShort, 0},
    {"truncated_in_header.png", Failed, 0, 0, 0, nullptr, kCutShort, 0},
    {"truncated_in_data.png", Failed, 0, 0, 0, nullptr, kCutShort, 0},
    {"truncated_interlaced.png", Failed, 0, 0, 0, nullptr, kCutShort, 0},
    {"short_idat_stream.png", Failed, 0, 0, 0, nullptr, kCutShort, 1},
    {"huge_chunk_length.png", Failed, 0, 0, 0, nullptr, kCutShort, 0},
    {"bad_crc_idat.png", Failed, 0, 0, 0, nullptr, "damaged: invalid chunk checksum", 1},
    {"bad_deflate.png", Failed, 0, 0, 0, nullptr, kDamaged, 1},
    {"bad_filter.png", Failed, 0, 0, 0, nullptr, "damaged: invalid scanline filter", 1},
    {"no_idat.png", Failed, 0, 0, 0, nullptr, "damaged: invalid chunk position", 0},
    {"palette_without_plte.png", Failed, 0, 0, 0, nullptr, "missing PLTE", 0},
    {"bad_bit_depth.png", Failed, 0, 0, 0, nullptr, "damaged: invalid bit depth", 0},
    {"unknown_critical_chunk.png", Failed, 0, 0, 0, nullptr, "damaged: unknown critical chunk", 0},
    {"zero_width.png", Failed, 0, 0, 0, nullptr, "damaged: invalid image width", 0},
    {"chunk_length_over_limit.png", Failed, 0, 0, 0, nullptr, "maximum standard length", 0},
    {"huge_text_chunk.png", Failed, 0, 0, 0, nullptr, "more than 16 MiB of text", 0},
    {"iccp_bomb.png", Failed, 0, 0, 0, nullptr, "more than 16 MiB of text", 0},
};

enum class Source { File, Memory };

void PrintTo(Source source, std::ostream* os) {
    *os << (source == Source::File ? "File" : "Memory");
}

// Pairs each row of kCases with each way of handing the data to the decoder.
class PngDecodeFixture : public ::testing::TestWithParam<std::tuple<Case, Source>> {};

TEST_P(PngDecodeFixture, GivesTheDefinedOutcomeAndTheStoredPixels) {
    const auto& [c, source] = GetParam();
    GuardedDestination out;
    DecodeResult result;
    if (source == Source::File) {
        result = DecodePngFile(kData + c.file, out);
    } else {
        // The bytes stay alive in this vector until the call has returned, as the decoder is given
        // only a pointer and a size.
        const std::vector<std::uint8_t> bytes = ReadBytes(kData + c.file);
        result = DecodePngMemory(bytes.data(), bytes.size(), out);
    }
    // Fatal, because the checks on the picture make sense only when the outcome is the expected
    // one.
    ASSERT_EQ(result.status, c.status) << result.message;
    EXPECT_FALSE(result.warnings);
    EXPECT_NE(result.message.find(c.message), std::string::npos) << result.message;
    // A decoder that asked again, or asked before it had rejected a bad header, would fail here
    // even with the right status.
    EXPECT_EQ(out.calls, c.calls) << "times memory was asked for";
    // A refused file has no picture to compare, and c.expected is null there.
    if (c.status != Ok)
        return;
    EXPECT_EQ(result.message, "");
    ASSERT_EQ(out.width, c.width);
    ASSERT_EQ(out.height, c.height);
    ASSERT_EQ(out.bitsPerPixel, c.bitsPerPixel);
    // The fixture folder holds the expected pictures too. Some rows point to the JPEG folder
    // through a relative path.
    const Pnm expected = ReadPnm(kData + c.expected);
    ASSERT_EQ(expected.width, c.width);
    ASSERT_EQ(expected.height, c.height);
    // Ties the expected file to the row: one channel goes with 8 bits per pixel and three with 24.
    ASSERT_EQ(expected.channels * 8, c.bitsPerPixel);
    // Differences are counted and reported once, so a wholly wrong picture does not print a
    // failure for every pixel.
    int wrong = 0;
    for (int y = 0; y < c.height; ++y) {
        const std::uint8_t* got = out.row(y);
        // The expected rows follow one another without padding, so row 2 of a 37 pixel wide colour
        // picture starts at byte 2 * 37 * 3 = 222. The decoded rows are reached through row(), as
        // their stride may be larger.
        const std::uint8_t* want =
            expected.pixels.data() + std::size_t(y) * c.width * expected.channels;
        for (int x = 0; x < c.width; ++x) {
            if (expected.channels == 1)
                wrong += got[x] != want[x];
            else // blue, green, red against the picture's red, green, blue
                wrong += got[3 * x] != want[3 * x + 2] || got[3 * x + 1] != want[3 * x + 1] ||
                         got[3 * x + 2] != want[3 * x];
        }
        // The bytes between the end of the pixels and the stride must still hold the guard value,
        // so a decoder that writes past a row's end is caught.
        for (int i = out.rowBytes; i < out.stride; ++i)
            wrong += got[i] != GuardedDestination::kGuard;
    }
    EXPECT_EQ(wrong, 0) << "pixels differ from the expected picture, or padding was written";
}

INSTANTIATE_TEST_SUITE_P(Fixtures, PngDecodeFixture,
                         ::testing::Combine(::testing::ValuesIn(kCases),
                                            ::testing::Values(Source::File, Source::Memory)),
                         [](const auto& info) {
                             const std::string file = std::get<0>(info.param).file;
                             // The name is cut at the first dot, giving for example rgb8_file and
                             // rgb8_memory. Two fixtures that differ only after that dot would
                             // collide, and GoogleTest requires unique names.
                             return file.substr(0, file.find('.')) +
                                    (std::get<1>(info.param) == Source::File ? "_file" : "_memory");
                         });

// A JPEG's decoded pixels stored as a PNG decode to exactly the same picture, row for row, so
// everything computed from it (and exported) is the same.
TEST(PngDecoder, PixelsOfADecodedJpegComeBackIdentical) {
    for (const char* name : {"colour_420", "grey"}) {
        DecodedPicture fromJpeg, fromPng;
        // Fatal checks, so that the views below are taken only from pictures that were decoded.
        ASSERT_EQ(DecodeJpegFile(kJpegData + name + ".jpg", fromJpeg).status, Ok) << name;
        ASSERT_EQ(DecodePngFile(kData + "from_jpeg_" + name + ".png", fromPng).status, Ok) << name;
        const PictureView a = fromJpeg.view(), b = fromPng.view();
        ASSERT_EQ(a.width, b.width);
        ASSERT_EQ(a.height, b.height);
        ASSERT_EQ(a.bitsPerPixel, b.bitsPerPixel);
        // Compares only the bytes that hold pixels, 64 * 24 / 8 = 192 for a colour row of 64,
        // because padding after them need not agree.
        for (int y = 0; y < a.height; ++y)
            ASSERT_EQ(std::memcmp(a.row(y), b.row(y), std::size_t(a.width) * a.bitsPerPixel / 8), 0)
                << name << " row " << y;
    }
}

// Every 16-bit value v gives the nearest 8-bit value to v / 257. 257 is odd, so v / 257 is never
// halfway between two integers: rounding half up and half to even agree for every v.
TEST(PngDecoder, SixteenBitValuesBecomeTheNearestEightBitValue) {
    DecodedPicture picture;
    ASSERT_EQ(DecodePngFile(kData + "grey16_every_value.png", picture).status, Ok);
    const PictureView view = picture.view();
    // The fixture is 256 x 256 and stores each value at row v / 256, column v % 256. Value 1000 is
    // at row 3, column 232, and 1000 / 257 is about 3.89, so it must come back as 4.
    for (int v = 0; v < 65536; ++v) {
        const double exact = v / 257.0;
        // Checks the claim above about ties: nearbyint rounds half to even in the default mode,
        // the other side rounds half up, and both must agree before either serves as the expected
        // value.
        ASSERT_EQ(std::nearbyint(exact), std::floor(exact + 0.5)) << v;
        ASSERT_EQ(view.row(v / 256)[v % 256], std::nearbyint(exact)) << v;
    }
}

// Exactly at the bound the file is accepted: the decoder asks for the memory (which this
// destination refuses, as a machine short of memory would), and with memory it decodes.
TEST(PngDecoder, AcceptsThePixelBoundAndReportsMemoryRefusal) {
    // Records the size it was asked for, which shows that the decoder got as far as requesting
    // memory instead of refusing the picture as too large.
    RefusingDestination refusing;
    const DecodeResult refused = DecodePngFile(kData + "at_bound_8192x8192.png", refusing);
    EXPECT_EQ(refusing.asked, "8192x8192x8");
    // A lack of memory is Failed, not TooLarge: the picture is within the bound, and the same file
    // decodes just below.
    EXPECT_EQ(refused.status, Failed);
    EXPECT_EQ(refused.message, "Not enough memory for a picture of 8192 x 8192 pixels.");

    DecodedPicture picture;
    ASSERT_EQ(DecodePngFile(kData + "at_bound_8192x8192.png", picture).status, Ok);
    EXPECT_EQ(picture.width(), 8192);
    // The last pixel of the last row, the farthest from the start of the picture.
    EXPECT_EQ(picture.view().row(8191)[8191], 0);
}

// A null pointer with size zero must give the same answer as the empty file in the table, not
// NotPng: there are no first bytes by which to call it another format.
TEST(PngDecoder, EmptyMemoryIsAnEmptyInputNotAMissingPng) {
    GuardedDestination out;
    const DecodeResult result = DecodePngMemory(nullptr, 0, out);
    EXPECT_EQ(result.status, Failed);
    EXPECT_EQ(result.message, "Empty input file");
}

class NoRoom : public PixelDestination {
public:
    // Refuses by returning null. The stride is set as well, so the caller does not get an unset
    // value back.
    std::uint8_t* prepare(int, int, int, std::ptrdiff_t& stride) override {
        stride = 0;
        return nullptr;
    }
};

TEST(PngDecoder, RefusesADestinationWithoutRoom) {
    NoRoom out;
    // The decoder has to look at the returned pointer before it writes a row. Only the status is
    // checked here; the wording for a refusal is pinned in the test at the pixel bound.
    EXPECT_EQ(DecodePngFile(kData + "rgb8.png", out).status, Failed);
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

class UnreadablePng : public ::testing::TestWithParam<FileCase> {};

TEST_P(UnreadablePng, FailsWithTheSystemsReasonAndThePath) {
    const FileCase& c = GetParam();
    GuardedDestination out;
    const DecodeResult result = DecodePngFile(c.path, out);
    EXPECT_EQ(result.status, Failed);
    // The path must appear in quotes, so for the empty name the search is for a bare pair of
    // quotes.
    EXPECT_NE(result.message.find("\"" + c.path + "\""), std::string::npos) << result.message;
    // Asks the system for the text instead of spelling it out, as the wording of strerror differs
    // between systems.
    EXPECT_NE(result.message.find(std::strerror(c.error)), std::string::npos) << result.message;
    EXPECT_EQ(out.calls, 0);
}

// On Linux a folder can be opened for reading and only the read itself fails, so the folder case
// covers an error that comes after a successful open.
INSTANTIATE_TEST_SUITE_P(Files, UnreadablePng,
                         ::testing::Values(FileCase{"missing", kData + "no_such_file.png", ENOENT},
                                           FileCase{"empty_name", "", ENOENT},
                                           FileCase{"folder", kData, EISDIR}),
                         [](const auto& info) { return std::string(info.param.name); });

struct KindCase {
    const char* path;
    PhotoKind kind;
};

TEST(PhotoKindOf, ChoosesByTheExtensionInAnyCase) {
    // Only the part after the last dot of the file name counts: a.png.jpg is a JPEG, and the dot
    // in x.png/a belongs to a folder. The extension must match whole, so a.pngx and a.jpe are
    // unknown.
    const KindCase cases[] = {
        {"a.jpg", PhotoKind::Jpeg},     {"A.JPG", PhotoKind::Jpeg},
        {"a.Jpeg", PhotoKind::Jpeg},    {"a.png", PhotoKind::Png},
        {"/x/A.PNG", PhotoKind::Png},   {"a.png.jpg", PhotoKind::Jpeg},
        {"a.jpg.png", PhotoKind::Png},  {"a.jpe", PhotoKind::Unknown},
        {"a.bmp", PhotoKind::Unknown},  {"a", PhotoKind::Unknown},
        {"a.", PhotoKind::Unknown},     {"x.png/a", PhotoKind::Unknown},
        {"a.pngx", PhotoKind::Unknown}, {"", PhotoKind::Unknown},
    };
    for (const KindCase& c : cases)
        EXPECT_EQ(PhotoKindOf(c.path), c.kind) << c.path;
}

// The paths and messages are strings, not literals, because they are put together from the data
// folders.
struct PhotoCase {
    std::string path;
    DecodeStatus status;
    std::string message; // part of the result's message
    int calls;
};

// The file's name without its folder, as the name generator below has it.
void PrintTo(const PhotoCase& c, std::ostream* os) {
    *os << c.path.substr(c.path.find_last_of('/') + 1);
}

class DecodePhoto : public ::testing::TestWithParam<PhotoCase> {};

// The name chooses the decoder; contents of another kind are refused by that decoder.
TEST_P(DecodePhoto, UsesTheDecoderTheNameAsksFor) {
    const PhotoCase& c = GetParam();
    GuardedDestination out;
    const DecodeResult result = DecodePhotoFile(c.path, out);
    EXPECT_EQ(result.status, c.status) << result.message;
    // The rows that succeed give an empty text here, which any message contains, so for them the
    // status and the call count decide.
    EXPECT_NE(result.message.find(c.message), std::string::npos) << result.message;
    EXPECT_EQ(out.calls, c.calls);
}

// A name with neither kind of extension is refused as NotJpeg, with a message of its own. That
// holds both for rgb8.ppm, which the decoder tests read, and for a file that does not exist, so
// the result depends on the name and not on the contents.
INSTANTIATE_TEST_SUITE_P(
    Names, DecodePhoto,
    ::testing::Values(
        PhotoCase{kData + "rgb8.png", Ok, "", 1}, PhotoCase{kData + "upper_case.PNG", Ok, "", 1},
        PhotoCase{kJpegData + "colour_444.jpg", Ok, "", 1},
        PhotoCase{kData + "png_named.jpg", DecodeStatus::NotJpeg, "Not a JPEG file", 0},
        PhotoCase{kData + "jpeg_named.png", NotPng,
                  "\"" + kData + "jpeg_named.png\" is not a PNG picture", 0},
        PhotoCase{kData + "rgb8.ppm", DecodeStatus::NotJpeg, "neither a JPEG", 0},
        PhotoCase{kData + "no_such_file.bmp", DecodeStatus::NotJpeg, "neither a JPEG", 0}),
    [](const auto& info) {
        // Without a slash find_last_of returns npos, and adding 1 wraps to 0, which keeps the
        // whole name.
        std::string name = info.param.path.substr(info.param.path.find_last_of('/') + 1);
        // GoogleTest accepts only letters, digits and underscores in test names, so rgb8.png
        // becomes rgb8_png. The cast matters because isalnum is undefined for negative values.
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

} // namespace
