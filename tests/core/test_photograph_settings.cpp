// SPDX-License-Identifier: GPL-3.0-or-later
#include "photograph_settings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace prismara {
namespace {

using Bytes = std::vector<uint8_t>;

// One EXIF field: tag, type (3 SHORT, 4 LONG, 5 RATIONAL, 2 ASCII), count and raw value bytes
// in the block's byte order.
struct Field {
    // The type is written as given and never checked against the value, so a test can declare a
    // type the reader does not expect, such as an exposure time stored as ASCII.
    uint16_t tag, type;
    // The count is of values, not bytes: a rational has count 1 and 8 bytes. Nothing derives one
    // from the other, so whoever fills in a field keeps them consistent.
    uint32_t count;
    Bytes value;
};

// Builds EXIF bytes in one byte order, fixed at construction. Field values are copied into a block
// unchanged, so they must come from a Writer of the same order as the one that assembles the
// block.
class Writer {
public:
    explicit Writer(bool motorola) : motorola_(motorola) {}
    // Keeps only the low 16 bits of v. 0x8769 becomes 87 69 in Motorola order and 69 87 in Intel
    // order.
    void u16(Bytes& b, unsigned v) const {
        if (motorola_)
            b.insert(b.end(), {uint8_t(v >> 8), uint8_t(v)});
        else
            b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8)});
    }
    void u32(Bytes& b, uint32_t v) const {
        if (motorola_) {
            // The comma operator runs the left call first, so the high half lands before the low
            // half: 26 is written 00 00 00 1A.
            u16(b, v >> 16), u16(b, v & 0xffff);
        } else {
            u16(b, v & 0xffff), u16(b, v >> 16);
        }
    }
    // Eight bytes, the numerator first, so a rational never fits inside a directory entry. A zero
    // denominator is written as it is, for the case that tests one.
    Bytes rational(uint32_t numerator, uint32_t denominator) const {
        Bytes b;
        u32(b, numerator), u32(b, denominator);
        return b;
    }
    Bytes shortValue(unsigned v) const {
        Bytes b;
        u16(b, v);
        return b;
    }

    // "Exif\0\0", a TIFF header, IFD 0 pointing to the EXIF IFD, and the fields there.
    Bytes block(const std::vector<Field>& fields, uint32_t exifOffsetShift = 0) const {
        // Kept apart from the "Exif" prefix because the offsets in a TIFF count from its byte
        // order mark, not from the start of the block.
        Bytes tiff;
        tiff.insert(tiff.end(), motorola_ ? std::initializer_list<uint8_t>{'M', 'M'}
                                          : std::initializer_list<uint8_t>{'I', 'I'});
        u16(tiff, 42), u32(tiff, 8);
        // The header takes 8 bytes and IFD 0 takes 18: a count of 2, one entry of 12 and a link of
        // 4. The EXIF IFD therefore starts at 26.
        const uint32_t exifIfd = 8 + 18;
        u16(tiff, 1);
        // The shift changes only the pointer, while the IFD stays at 26. A shift of 5000 makes the
        // pointer 5026, far outside a block of this size.
        u16(tiff, 0x8769), u16(tiff, 4), u32(tiff, 1), u32(tiff, exifIfd + exifOffsetShift);
        u32(tiff, 0);
        // First byte after the entries and the closing link, where long values go. With three
        // fields it is 26 + 2 + 36 + 4 = 68.
        uint32_t data = exifIfd + 2 + 12 * uint32_t(fields.size()) + 4;
        Bytes values;
        u16(tiff, unsigned(fields.size()));
        for (const Field& f : fields) {
            u16(tiff, f.tag), u16(tiff, f.type), u32(tiff, f.count);
            Bytes inline4 = f.value;
            // A value longer than four bytes goes to the area behind the directory and the entry
            // holds its offset. In AllThree the exposure time lands at 68 and the f-number at 76,
            // while the ISO speed stays in its entry.
            if (f.value.size() > 4) {
                u32(tiff, data + uint32_t(values.size()));
                values.insert(values.end(), f.value.begin(), f.value.end());
            } else {
                // Padding follows the value in both byte orders: a Motorola short of 400 fills the
                // entry as 01 90 00 00.
                inline4.resize(4, 0);
                tiff.insert(tiff.end(), inline4.begin(), inline4.end());
            }
        }
        // The link to a next directory, zero for none. Its four bytes are already counted in data,
        // so leaving it out would shift every stored value away from its offset.
        u32(tiff, 0);
        tiff.insert(tiff.end(), values.begin(), values.end());
        Bytes block = {'E', 'x', 'i', 'f', 0, 0};
        block.insert(block.end(), tiff.begin(), tiff.end());
        return block;
    }

    // "Exif\0\0", a TIFF header and IFD 0 holding only the orientation, where cameras write it.
    Bytes orientationBlock(unsigned orientation) const {
        Bytes block = {'E', 'x', 'i', 'f', 0, 0};
        block.insert(block.end(), motorola_ ? std::initializer_list<uint8_t>{'M', 'M'}
                                            : std::initializer_list<uint8_t>{'I', 'I'});
        u16(block, 42), u32(block, 8);
        u16(block, 1);
        // The trailing zero short fills the entry's value cell up to four bytes.
        u16(block, 0x0112), u16(block, 3), u32(block, 1), u16(block, orientation), u16(block, 0);
        u32(block, 0);
        return block;
    }

private:
    bool motorola_;
};

// A JPEG file: start of image, an APP1 block with the EXIF data when given, then the rest of a
// real one-pixel photograph.
Bytes Jpeg(const Bytes& exif) {
    std::ifstream in(std::string(PRISMARA_TEST_DATA) + "/jpeg/one_pixel.jpg", std::ios::binary);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    const Bytes photo((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Bytes out = {0xFF, 0xD8};
    if (!exif.empty()) {
        // The segment length counts its own two bytes but not the marker. It is stored high byte
        // first whatever order the EXIF block uses.
        const size_t length = exif.size() + 2;
        out.insert(out.end(), {0xFF, 0xE1, uint8_t(length >> 8), uint8_t(length)});
        out.insert(out.end(), exif.begin(), exif.end());
    }
    // Skips the photograph's own start-of-image marker, since out already begins with one.
    out.insert(out.end(), photo.begin() + 2, photo.end());
    return out;
}

// The aperture comes in tenths, so 28 is stored as 28/10 and read as 2.8.
std::vector<Field> AllThree(const Writer& w, uint32_t exposureDenominator, uint32_t fTenths,
                            unsigned iso) {
    return {{0x829A, 5, 1, w.rational(1, exposureDenominator)},
            {0x829D, 5, 1, w.rational(fTenths, 10)},
            {0x8827, 3, 1, w.shortValue(iso)}};
}

struct ReadCase {
    const char* name;
    Bytes file;
    // An empty optional means that the reader must leave the setting unset, not report zero.
    std::optional<double> exposureTime, fNumber, isoSpeed;
};

void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<ReadCase> ReadCases() {
    const Writer intel(false), motorola(true);
    Bytes truncated = Jpeg(intel.block(AllThree(intel, 60, 28, 100)));
    // 12 bytes of markers and prefix leave 28 of the TIFF, so the data stops just after the EXIF
    // IFD's field count, before its first entry.
    truncated.resize(40); // inside the EXIF IFD, the APP1 length promising more
    // A bare block whose IFD 0 offset is 0x7fffffff, though only ten TIFF bytes are there.
    Bytes garbage = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 0xff, 0xff, 0xff, 0x7f, 1, 2};
    // BlockOnly and GarbageTiff are passed without a JPEG around them, so the reader has to take
    // both forms.
    return {
        {"AllThree", Jpeg(intel.block(AllThree(intel, 60, 28, 100))), 1.0 / 60, 2.8, 100},
        {"Motorola", Jpeg(motorola.block(AllThree(motorola, 125, 56, 400))), 1.0 / 125, 5.6, 400},
        {"NoExif", Jpeg({}), {}, {}, {}},
        {"OnlyExposure",
         Jpeg(intel.block({{0x829A, 5, 1, intel.rational(1, 30)}})),
         1.0 / 30,
         {},
         {}},
        {"IsoAsLong", Jpeg(intel.block({{0x8827, 4, 1, {200, 0, 0, 0}}})), {}, {}, 200},
        {"ZeroDenominator", Jpeg(intel.block({{0x829A, 5, 1, intel.rational(1, 0)}})), {}, {}, {}},
        {"ZeroIso", Jpeg(intel.block({{0x8827, 3, 1, intel.shortValue(0)}})), {}, {}, {}},
        {"ExposureAsText",
         Jpeg(intel.block({{0x829A, 2, 8, {'1', '/', '6', '0', 's', 0, 0, 0}}})),
         {},
         {},
         {}},
        {"ExifIfdBeyondTheBlock",
         Jpeg(intel.block(AllThree(intel, 60, 28, 100), 5000)),
         {},
         {},
         {}},
        {"Truncated", truncated, {}, {}, {}},
        {"BlockOnly", intel.block(AllThree(intel, 4, 80, 800)), 0.25, 8.0, 800},
        {"GarbageTiff", garbage, {}, {}, {}},
        {"Empty", {}, {}, {}, {}},
    };
}

class ReadSettings : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadSettings, FromMemory) {
    const ReadCase& c = GetParam();
    const PhotographSettings s = ReadPhotographSettings(c.file.data(), c.file.size());
    auto same = [](std::optional<double> a, std::optional<double> b) {
        // Equal presence is checked first, so once a is known to be set, b can be dereferenced
        // too.
        return a.has_value() == b.has_value() && (!a || std::abs(*a - *b) < 1e-12);
    };
    EXPECT_TRUE(same(s.exposureTime, c.exposureTime)) << s.exposureTime.value_or(-1);
    EXPECT_TRUE(same(s.fNumber, c.fNumber)) << s.fNumber.value_or(-1);
    EXPECT_TRUE(same(s.isoSpeed, c.isoSpeed)) << s.isoSpeed.value_or(-1);
}

INSTANTIATE_TEST_SUITE_P(Files, ReadSettings, ::testing::ValuesIn(ReadCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReadSettings, TheOrientationWhenItIsOneOfTheEight) {
    const Writer intel(false);
    // Only the first entry names its type; the braces after it are converted to that pair.
    for (const auto& [value, kept] : {std::pair<unsigned, std::optional<int>>{6, 6},
                                      {1, 1},
                                      {8, 8},
                                      {0, std::nullopt},
                                      {9, std::nullopt}}) {
        const Bytes file = Jpeg(intel.orientationBlock(value));
        EXPECT_EQ(ReadPhotographSettings(file.data(), file.size()).orientation, kept) << value;
    }
    // The other settings compare as before, whatever the orientation.
    PhotographSettings turned;
    turned.orientation = 6;
    EXPECT_TRUE(SettingsMismatchNotes(turned, PhotographSettings{}).empty());
}

TEST(ReadSettings, FromAFileAndFromNoFile) {
    const Writer intel(false);
    const Bytes file = Jpeg(intel.block(AllThree(intel, 60, 28, 100)));
    const std::string path = ::testing::TempDir() + "prismara_exif_settings.jpg";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    const PhotographSettings s = ReadPhotographSettings(path);
    std::remove(path.c_str());
    ASSERT_TRUE(s.exposureTime && s.fNumber && s.isoSpeed);
    EXPECT_DOUBLE_EQ(*s.exposureTime, 1.0 / 60);
    EXPECT_DOUBLE_EQ(*s.fNumber, 2.8);
    EXPECT_DOUBLE_EQ(*s.isoSpeed, 100);
    // The file was removed above, so the same path now stands for a missing one, which must give
    // empty settings.
    const PhotographSettings none = ReadPhotographSettings(path);
    EXPECT_FALSE(none.exposureTime || none.fNumber || none.isoSpeed);
}

struct CompareCase {
    const char* name;
    PhotographSettings sample, reference;
    std::vector<std::string> notes;
};

void PrintTo(const CompareCase& c, std::ostream* os) {
    *os << c.name;
}

class CompareSettings : public ::testing::TestWithParam<CompareCase> {};

TEST_P(CompareSettings, NotesWhatDiffers) {
    const CompareCase& c = GetParam();
    // Compares the whole list, so the number of notes, their order and their exact wording are all
    // pinned.
    EXPECT_EQ(SettingsMismatchNotes(c.sample, c.reference), c.notes);
}

const PhotographSettings kUsual{1.0 / 60, 2.8, 100};

// WithinOnePercent differs by about 0.8 % in exposure and 0.9 % in ISO speed and must stay silent.
// A setting that agrees, or that neither photograph records, is not named in a note.
INSTANTIATE_TEST_SUITE_P(
    Pairs, CompareSettings,
    ::testing::Values(
        CompareCase{"Equal", kUsual, kUsual, {}},
        CompareCase{"WithinOnePercent", kUsual, {1.0 / 60.5, 2.8, 100.9}, {}},
        CompareCase{"NeitherRecords", {}, {}, {}},
        CompareCase{"Different",
                    kUsual,
                    {1.0 / 125, 2.8, 400},
                    {"The sample and reference photographs were taken with different settings "
                     "(exposure time 1/60 s and 1/125 s and ISO speed 100 and 400), so their "
                     "intensities do not compare and the absorbance is wrong. Take both with "
                     "the same settings."}},
        CompareCase{"LongExposureAndAperture",
                    {2.5, 4, {}},
                    {2.0, 5.6, {}},
                    {"The sample and reference photographs were taken with different settings "
                     "(exposure time 2.5 s and 2 s and f-number f/4 and f/5.6), so their "
                     "intensities do not compare and the absorbance is wrong. Take both with "
                     "the same settings."}},
        CompareCase{"OnlySampleRecords",
                    kUsual,
                    {},
                    {"The camera settings could not be compared: the photographs record "
                     "exposure time, f-number and ISO speed only for the sample."}},
        CompareCase{"EachRecordsSome",
                    {1.0 / 60, {}, 100},
                    {1.0 / 60, 2.8, {}},
                    {"The camera settings could not be compared: the photographs record ISO "
                     "speed only for the sample and f-number only for the reference."}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace prismara
