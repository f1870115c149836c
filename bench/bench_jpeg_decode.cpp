// SPDX-License-Identifier: GPL-3.0-or-later
// Decoding a 4000 x 3000 photograph, quality 92, 4:2:0, with sensor-like noise. Set-up writes it
// to $PRISMARA_BENCH_PHOTO (default: the temporary folder), where scripts/bench-decode.sh times
// djpeg on the very same file.
#include "bench_photo.h"
#include "jpeg_decoder.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace prismara;

constexpr int kWidth = kBenchPhotoWidth;
constexpr int kHeight = kBenchPhotoHeight;

std::string PhotoPath() {
    if (const char* path = std::getenv("PRISMARA_BENCH_PHOTO"))
        return path;
    return (std::filesystem::temp_directory_path() / "prismara_bench_photo.jpg").string();
}

const std::string& Photo() {
    static const std::string path = [] {
        const std::string p = PhotoPath();
        WriteBenchPhoto(p);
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
