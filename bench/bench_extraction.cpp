// SPDX-License-Identifier: GPL-3.0-or-later
// Band-only extraction against the whole-picture reference on a 4000 x 3000 photograph, and
// the extraction with its options (sRGB-linearised sums, background beside the band) on and off.
#include "extraction.h"
#include "reference_extraction.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

using namespace prismara;

class NullSink : public MessageSink {
public:
    void showMessage(const std::string&) override {}
};

const std::vector<uint8_t>& Photograph() {
    static const std::vector<uint8_t> bytes = [] {
        std::vector<uint8_t> b(size_t(4000) * 3000 * 3);
        std::mt19937 random(7);
        for (auto& v : b)
            v = uint8_t(random());
        return b;
    }();
    return bytes;
}

TSpectrum DiagonalBand(int width) {
    TSpectrum s(4097);
    s.BlueX = 300;
    s.BlueY = 200;
    s.RedX = 3600;
    s.RedY = 2700;
    s.SpectrumWidth = width;
    return s;
}

template <bool BandOnly> void Extraction(benchmark::State& state) {
    const PictureView picture{4000, 3000, 24, 4000 * 3, Photograph().data()};
    TSpectrum s = DiagonalBand(int(state.range(0)));
    NullSink sink;
    for (auto _ : state) {
        if constexpr (BandOnly)
            ExtractSpectrum(picture, s, sink);
        else
            testing::ReferenceExtractSpectrum(picture, s, sink);
        benchmark::DoNotOptimize(s.Total.data());
    }
}

// Options off and on, through the same call with a details record, as a measurement session
// makes it; the ratio of the two is what the options cost.
void ExtractionWithOptions(benchmark::State& state) {
    const PictureView picture{4000, 3000, 24, 4000 * 3, Photograph().data()};
    TSpectrum s = DiagonalBand(int(state.range(0)));
    const bool on = state.range(1) != 0;
    const ExtractionOptions options{on, on};
    ExtractionDetails details;
    NullSink sink;
    for (auto _ : state) {
        ExtractSpectrum(picture, s, sink, options, &details);
        benchmark::DoNotOptimize(s.Total.data());
    }
}

BENCHMARK(ExtractionWithOptions)
    ->ArgNames({"width", "options"})
    ->Args({11, 0})
    ->Args({11, 1})
    ->Args({99, 0})
    ->Args({99, 1})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_TEMPLATE(Extraction, true)->Arg(11)->Arg(99)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(Extraction, false)
    ->Arg(11)
    ->Arg(99)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

} // namespace

BENCHMARK_MAIN();
