// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench_photo.h"

#include <algorithm>
#include <cmath>
#include <cstdio> // before jpeglib.h
#include <jpeglib.h>
#include <stdexcept>
#include <vector>

namespace prismara {

namespace {

// A scene with large smooth areas, edges and a rainbow band, plus noise of about 8 levels.
std::vector<std::uint8_t> PhotoPixels(std::uint32_t seed) {
    std::vector<std::uint8_t> rgb(std::size_t(kBenchPhotoWidth) * kBenchPhotoHeight * 3);
    std::uint32_t random = seed;
    auto noise = [&random] {
        int sum = 0;
        for (int i = 0; i < 3; ++i) {
            random ^= random << 13;
            random ^= random >> 17;
            random ^= random << 5;
            sum += int(random % 17) - 8;
        }
        return sum;
    };
    auto clamp = [](int v) { return std::uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); };
    std::uint8_t* p = rgb.data();
    for (int y = 0; y < kBenchPhotoHeight; ++y) {
        for (int x = 0; x < kBenchPhotoWidth; ++x, p += 3) {
            double r, g, b;
            if (y < kBenchPhotoHeight / 2) { // sky
                r = 90 + 60.0 * y / kBenchPhotoHeight;
                g = 140 + 50.0 * y / kBenchPhotoHeight;
                b = 230 - 30.0 * x / kBenchPhotoWidth;
            } else { // ground with a soft texture
                const double t = std::sin(x * 0.013) * std::cos(y * 0.021);
                r = 110 + 40 * t;
                g = 95 + 30 * t;
                b = 60 + 20 * t;
            }
            const double dx = x - 2600.0, dy = y - 900.0;
            if (dx * dx + dy * dy < 400.0 * 400.0) { // a bright disc
                r = 250;
                g = 235;
                b = 180;
            }
            if (y > 1300 && y < 1700 && x > 500 && x < 3500) { // the spectrum band
                const double hue = (x - 500) / 3000.0 * 5.0;
                r = 255 * std::max(0.0, 1 - std::abs(hue - 4.0) / 1.5);
                g = 255 * std::max(0.0, 1 - std::abs(hue - 2.5) / 1.5);
                b = 255 * std::max(0.0, 1 - std::abs(hue - 1.0) / 1.5);
            }
            p[0] = clamp(int(r) + noise());
            p[1] = clamp(int(g) + noise());
            p[2] = clamp(int(b) + noise());
        }
    }
    return rgb;
}

} // namespace

void WriteBenchPhoto(const std::string& path, std::uint32_t seed) {
    const std::vector<std::uint8_t> rgb = PhotoPixels(seed);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        throw std::runtime_error("cannot write " + path);
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = kBenchPhotoWidth;
    cinfo.image_height = kBenchPhotoHeight;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo); // 4:2:0, like a camera
    jpeg_set_quality(&cinfo, 92, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb.data() + std::size_t(cinfo.next_scanline) *
                                                             kBenchPhotoWidth * 3);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::fclose(file);
}

} // namespace prismara
