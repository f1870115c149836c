// SPDX-License-Identifier: GPL-3.0-or-later
// Make Plot of absorbance over two 12-megapixel photographs, the trust checks off and on, and
// with both extraction options: the notes, the measurable range and the cautions should cost
// next to nothing beside the extraction itself.
#include "bench_photo.h"
#include "measurement_session.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

using namespace prismara;

MeasurementSession& Loaded() {
    static MeasurementSession session = [] {
        const std::filesystem::path dir = std::filesystem::temp_directory_path();
        const std::string sample = (dir / "prismara_bench_plot_sample.jpg").string();
        const std::string reference = (dir / "prismara_bench_plot_reference.jpg").string();
        WriteBenchPhoto(sample, 2463534242u);
        WriteBenchPhoto(reference, 88675123u);
        MeasurementSession s(EditionSettings::current());
        s.loadPhotograph(Side::Sample, sample);
        s.loadPhotograph(Side::Reference, reference);
        for (Side side : kBothSides) {
            s.setEnds(side, 500, 1500, 3500, 1500);
            s.setWavelengths(side, 400, 700);
        }
        s.setBandWidth(41);
        return s;
    }();
    return session;
}

void MakePlot(benchmark::State& state, bool trustChecks, bool options) {
    MeasurementSession& session = Loaded();
    session.setTrustChecks(trustChecks);
    session.setExtractionOptions({.linearise = options, .subtractBackground = options});
    for (auto _ : state)
        benchmark::DoNotOptimize(session.makePlot(Trace::Absorbance, Abscissa::Wavelength));
}

BENCHMARK_CAPTURE(MakePlot, Plain, false, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MakePlot, TrustChecks, true, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MakePlot, BothOptions, true, true)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
