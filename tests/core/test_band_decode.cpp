// SPDX-License-Identifier: GPL-3.0-or-later
// Decoding only the part of a photograph that a band and its background strips read gives
// exactly the pixels, and so the sums, of decoding it whole. The photographs are encoded here,
// in every layout the part decode treats differently.
#include "decoded_picture.h"
#include "extraction.h"
#include "jpeg_decoder.h"
#include "message_sink.h"
#include "png_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio> // jpeglib.h needs FILE and size_t declared first
#include <cstdlib>
#include <cstring>
#include <jpeglib.h>
#include <ostream>
#include <spng.h>
#include <vector>

namespace {

using namespace prismara;

enum class Format { Baseline, Progressive, Png, InterlacedPng };

struct Case {
    const char* name;
    int width, height;
    Format format;
    int hSampling, vSampling; // of luma against chroma: 2 2 is 4:2:0, 2 1 4:2:2, 1 1 4:4:4
    int restartRows;          // restart markers every this many MCU rows; 0 for none
    int blueX, blueY, redX, redY, bandWidth;
};

std::ostream& operator<<(std::ostream& out, const Case& c) {
    return out << c.name;
}

constexpr Format Baseline = Format::Baseline, Progressive = Format::Progressive, Png = Format::Png,
                 InterlacedPng = Format::InterlacedPng;

const Case kCases[] = {
    {"horizontal_420", 320, 240, Baseline, 2, 2, 0, 20, 120, 300, 120, 41},
    {"horizontal_422_restarts", 320, 240, Baseline, 2, 1, 1, 20, 117, 300, 117, 9},
    {"horizontal_444_odd_size", 203, 157, Baseline, 1, 1, 0, 5, 77, 190, 77, 15},
    {"vertical_420_restarts", 240, 320, Baseline, 2, 2, 2, 121, 10, 121, 300, 21},
    {"diagonal_420", 301, 211, Baseline, 2, 2, 0, 30, 40, 260, 170, 41},
    {"steep_reversed_422", 257, 199, Baseline, 2, 1, 0, 150, 190, 110, 20, 13},
    {"shallow_red_left_444_restarts", 330, 170, Baseline, 1, 1, 3, 310, 60, 25, 95, 7},
    {"bottom_edge_420", 160, 120, Baseline, 2, 2, 0, 10, 117, 150, 119, 5},
    {"top_edge_422", 160, 120, Baseline, 2, 1, 0, 10, 1, 150, 0, 5},
    {"partly_outside_420", 180, 140, Baseline, 2, 2, 0, -20, 100, 150, 160, 31},
    {"one_row_wide_444", 150, 100, Baseline, 1, 1, 0, 3, 50, 140, 50, 1},
    {"progressive_horizontal_420", 320, 240, Progressive, 2, 2, 0, 20, 120, 300, 120, 41},
    {"progressive_diagonal_422_restarts", 301, 211, Progressive, 2, 1, 1, 30, 170, 260, 40, 21},
    {"progressive_vertical_444", 203, 157, Progressive, 1, 1, 0, 100, 150, 104, 3, 11},
    {"png_horizontal", 203, 157, Png, 1, 1, 0, 5, 70, 190, 75, 15},
    {"png_interlaced_diagonal", 203, 157, InterlacedPng, 1, 1, 0, 20, 20, 180, 140, 9},
};

// Smooth colour with noise, so that chroma upsampling and block edges show in every pixel.
std::vector<std::uint8_t> TestPicture(int width, int height) {
    std::vector<std::uint8_t> rgb(std::size_t(width) * height * 3);
    unsigned seed = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &rgb[(std::size_t(y) * width + x) * 3];
            const int base[3] = {255 * x / width, 255 * y / height, 128 + (x - y) % 100};
            for (int c = 0; c < 3; ++c) {
                seed = seed * 1103515245 + 12345;
                p[c] = std::uint8_t(std::clamp(base[c] + int((seed >> 16) % 61) - 30, 0, 255));
            }
        }
    return rgb;
}

std::vector<std::uint8_t> EncodeJpeg(const Case& c, const std::vector<std::uint8_t>& rgb) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(c.width);
    cinfo.image_height = JDIMENSION(c.height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 85, TRUE);
    cinfo.comp_info[0].h_samp_factor = c.hSampling;
    cinfo.comp_info[0].v_samp_factor = c.vSampling;
    cinfo.restart_in_rows = c.restartRows;
    if (c.format == Progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(&rgb[std::size_t(cinfo.next_scanline) * c.width * 3]);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<std::uint8_t> file(buffer, buffer + size);
    std::free(buffer);
    return file;
}

std::vector<std::uint8_t> EncodePng(const Case& c, const std::vector<std::uint8_t>& rgb) {
    spng_ctx* context = spng_ctx_new(SPNG_CTX_ENCODER);
    spng_set_option(context, SPNG_ENCODE_TO_BUFFER, 1);
    spng_ihdr header{};
    header.width = std::uint32_t(c.width);
    header.height = std::uint32_t(c.height);
    header.bit_depth = 8;
    header.color_type = SPNG_COLOR_TYPE_TRUECOLOR;
    header.interlace_method =
        c.format == InterlacedPng ? SPNG_INTERLACE_ADAM7 : SPNG_INTERLACE_NONE;
    spng_set_ihdr(context, &header);
    EXPECT_EQ(
        spng_encode_image(context, rgb.data(), rgb.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE), 0);
    std::size_t size = 0;
    int error = 0;
    auto* buffer = static_cast<std::uint8_t*>(spng_get_png_buffer(context, &size, &error));
    std::vector<std::uint8_t> file(buffer, buffer + size);
    std::free(buffer);
    spng_ctx_free(context);
    return file;
}

DecodeResult Decode(const Case& c, const std::vector<std::uint8_t>& file, DecodedPicture& picture,
                    RegionRequest* region) {
    const bool png = c.format == Png || c.format == InterlacedPng;
    return png ? DecodePngMemory(file.data(), file.size(), picture, region)
               : DecodeJpegMemory(file.data(), file.size(), picture, region);
}

TSpectrum Band(const Case& c) {
    TSpectrum band(4096);
    band.BlueX = c.blueX, band.BlueY = c.blueY, band.RedX = c.redX, band.RedY = c.redY;
    band.SpectrumWidth = c.bandWidth;
    return band;
}

class BandDecode : public ::testing::TestWithParam<Case> {};

TEST_P(BandDecode, GivesThePixelsAndSumsOfAWholeDecode) {
    const Case& c = GetParam();
    const std::vector<std::uint8_t> rgb = TestPicture(c.width, c.height);
    const bool png = c.format == Png || c.format == InterlacedPng;
    const std::vector<std::uint8_t> file = png ? EncodePng(c, rgb) : EncodeJpeg(c, rgb);
    DecodedPicture whole, part;
    ASSERT_EQ(Decode(c, file, whole, nullptr).status, DecodeStatus::Ok);

    const TSpectrum band = Band(c);
    RegionRequest request;
    request.wanted = [&](int width, int height) { return BandReadRegion(width, height, band); };
    const DecodeResult result = Decode(c, file, part, &request);
    ASSERT_EQ(result.status, DecodeStatus::Ok) << result.message;
    EXPECT_FALSE(result.warnings) << result.message;
    part.place(request.width, request.height, request.delivered);
    ASSERT_EQ(part.width(), c.width);
    ASSERT_EQ(part.height(), c.height);

    const PictureRegion wanted = BandReadRegion(c.width, c.height, band);
    ASSERT_FALSE(wanted.empty());
    ASSERT_TRUE(part.held().contains(wanted));
    if (!png) { // the rows below the band are not decoded
        EXPECT_EQ(part.held().top + part.held().height, wanted.top + wanted.height);
    }
    const PictureView a = whole.view(), b = part.view();
    for (int y = wanted.top; y < wanted.top + wanted.height; ++y)
        ASSERT_EQ(std::memcmp(a.row(y) + wanted.left * 3, b.row(y) + (wanted.left - b.left) * 3,
                              std::size_t(wanted.width) * 3),
                  0)
            << "row " << y;

    TSpectrum fromWhole = band, fromPart = band;
    ExtractionDetails wholeDetails, partDetails;
    CollectingSink messages;
    const ExtractionOptions background{.linearise = false, .subtractBackground = true};
    ExtractSpectrum(a, fromWhole, messages, background, &wholeDetails);
    ExtractSpectrum(b, fromPart, messages, background, &partDetails);
    ASSERT_GT(fromWhole.Count, 0);
    ASSERT_EQ(fromPart.Count, fromWhole.Count);
    for (int i = 0; i < fromWhole.Count; ++i) {
        ASSERT_EQ(fromPart.Red[i], fromWhole.Red[i]) << i;
        ASSERT_EQ(fromPart.Green[i], fromWhole.Green[i]) << i;
        ASSERT_EQ(fromPart.Blue[i], fromWhole.Blue[i]) << i;
    }
    ASSERT_TRUE(wholeDetails.light && partDetails.light);
    EXPECT_EQ(partDetails.light->stripTotal, wholeDetails.light->stripTotal);
    EXPECT_EQ(partDetails.light->stripPixels, wholeDetails.light->stripPixels);
}

INSTANTIATE_TEST_SUITE_P(Layouts, BandDecode, ::testing::ValuesIn(kCases));

// A file cut short below the band, or just before its end marker, warns as the whole decode
// does, though the rows there are not decoded.
TEST(BandDecode, FileCutShortBelowTheBandWarnsAsAWholeDecode) {
    const Case c = kCases[0];
    const std::vector<std::uint8_t> file = EncodeJpeg(c, TestPicture(c.width, c.height));
    const TSpectrum band = Band(kCases[8]); // across the top rows
    for (const std::size_t cut : {file.size() - 2, file.size() * 3 / 4}) {
        const std::vector<std::uint8_t> shortFile(file.begin(), file.begin() + long(cut));
        DecodedPicture whole, part;
        const DecodeResult expected = Decode(c, shortFile, whole, nullptr);
        RegionRequest request;
        request.wanted = [&](int width, int height) { return BandReadRegion(width, height, band); };
        const DecodeResult got = Decode(c, shortFile, part, &request);
        EXPECT_EQ(got.status, expected.status) << cut;
        EXPECT_TRUE(got.warnings) << cut;
        EXPECT_EQ(got.message, expected.message) << cut;
        EXPECT_LT(request.delivered.top + request.delivered.height, c.height) << cut;
    }
}

} // namespace
