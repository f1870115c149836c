// SPDX-License-Identifier: GPL-3.0-or-later
// Decoding a 4000 x 3000 photograph, quality 92, 4:2:0, with sensor-like noise. Set-up writes it
// to $PRISMARA_BENCH_PHOTO (default: the temporary folder), where scripts/bench-decode.sh times
// djpeg on the very same file.
#include "jpeg_decoder.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio> // before jpeglib.h
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <jpeglib.h>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace prismara;

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

std::string PhotoPath() {
    if (const char* path = std::getenv("PRISMARA_BENCH_PHOTO"))
        return path;
    return (std::filesystem::temp_directory_path() / "prismara_bench_photo.jpg").string();
}

// A scene with large smooth areas, edges and a rainbow band, plus noise of about 8 levels.
std::vector<std::uint8_t> PhotoPixels() {
    std::vector<std::uint8_t> rgb(std::size_t(kWidth) * kHeight * 3);
    std::uint32_t random = 2463534242u;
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
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x, p += 3) {
            double r, g, b;
            if (y < kHeight / 2) { // sky
                r = 90 + 60.0 * y / kHeight;
                g = 140 + 50.0 * y / kHeight;
                b = 230 - 30.0 * x / kWidth;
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

void WritePhoto(const std::string& path) {
    const std::vector<std::uint8_t> rgb = PhotoPixels();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        throw std::runtime_error("cannot write " + path);
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = kWidth;
    cinfo.image_height = kHeight;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo); // 4:2:0, like a camera
    jpeg_set_quality(&cinfo, 92, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row =
            const_cast<JSAMPROW>(rgb.data() + std::size_t(cinfo.next_scanline) * kWidth * 3);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::fclose(file);
}

const std::string& Photo() {
    static const std::string path = [] {
        const std::string p = PhotoPath();
        WritePhoto(p);
        return p;
    }();
    return path;
}

void Check(const DecodeResult& result, benchmark::State& state) {
    if (result.status != DecodeStatus::Ok || result.warnings)
        state.SkipWithError(("decode failed: " + result.message).c_str());
}

// The window's case: a bitmap of the right size already exists.
void DecodeFileReused(benchmark::State& state) {
    DecodedPicture picture;
    Check(DecodeJpegFile(Photo(), picture), state);
    for (auto _ : state) {
        Check(DecodeJpegFile(Photo(), picture), state);
        benchmark::DoNotOptimize(picture.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kWidth * kHeight * 3);
}

// The first load: fresh memory, every page faulted in while the rows are written.
void DecodeFileFresh(benchmark::State& state) {
    std::optional<DecodedPicture> picture;
    for (auto _ : state) {
        picture.emplace();
        Check(DecodeJpegFile(Photo(), *picture), state);
        benchmark::DoNotOptimize(picture->data());
        state.PauseTiming();
        picture.reset(); // giving the memory back is not part of a first load
        state.ResumeTiming();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kWidth * kHeight * 3);
}

// Without the file reads, for comparison.
void DecodeMemoryReused(benchmark::State& state) {
    std::ifstream in(Photo(), std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    DecodedPicture picture;
    Check(DecodeJpegMemory(bytes.data(), bytes.size(), picture), state);
    for (auto _ : state) {
        Check(DecodeJpegMemory(bytes.data(), bytes.size(), picture), state);
        benchmark::DoNotOptimize(picture.data());
    }
}

BENCHMARK(DecodeFileReused)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(DecodeFileFresh)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(DecodeMemoryReused)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    std::fprintf(stderr, "photograph: %s\n", Photo().c_str());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
