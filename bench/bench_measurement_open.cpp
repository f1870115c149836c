// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a measurement of two 12-megapixel photographs against loading the two photographs:
// the file, the photographs' SHA-256 and the restored values should cost next to nothing
// beside the decoding (at most 1.1 times the loads).
#include "bench_photo.h"
#include "measurement_session.h"
#include "session_measurement.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

using namespace prismara;

// The two photographs and a measurement of them, beside each other in the temporary folder.
struct Files {
    std::string sample, reference, measurement;
};

const Files& TheFiles() {
    static const Files files = [] {
        const std::filesystem::path dir = std::filesystem::temp_directory_path();
        Files f{(dir / "prismara_bench_sample.jpg").string(),
                (dir / "prismara_bench_reference.jpg").string(),
                (dir / "prismara_bench_measurement.json").string()};
        WriteBenchPhoto(f.sample, 2463534242u);
        WriteBenchPhoto(f.reference, 88675123u);
        MeasurementSession session(EditionSettings::current());
        session.loadPhotograph(Side::Sample, f.sample);
        session.loadPhotograph(Side::Reference, f.reference);
        session.setEnds(Side::Sample, 500, 1500, 3500, 1500);
        session.setEnds(Side::Reference, 500, 1500, 3500, 1500);
        session.setBandWidth(41);
        WriteMeasurementFile(f.measurement, MeasurementOfSession(session, f.measurement));
        return f;
    }();
    return files;
}

void Check(const DecodeResult& result, benchmark::State& state) {
    if (result.status != DecodeStatus::Ok)
        state.SkipWithError(("decode failed: " + result.message).c_str());
}

// What the window does for File > Load Sample and Load Reference, into a fresh session.
void LoadTwoPhotographs(benchmark::State& state) {
    const Files& f = TheFiles();
    for (auto _ : state) {
        MeasurementSession session(EditionSettings::current());
        Check(session.loadPhotograph(Side::Sample, f.sample), state);
        Check(session.loadPhotograph(Side::Reference, f.reference), state);
        benchmark::DoNotOptimize(session.picture(Side::Reference).data);
        state.PauseTiming(); // giving the memory back is not part of a load
        { MeasurementSession gone = std::move(session); }
        state.ResumeTiming();
    }
}

// File > Open Measurement: the file read and checked, both photographs loaded and checked by
// their bytes, everything else restored.
void OpenMeasurement(benchmark::State& state) {
    const Files& f = TheFiles();
    for (auto _ : state) {
        MeasurementSession session(EditionSettings::current());
        const MeasurementReading reading = ReadMeasurementFile(f.measurement);
        if (!reading.ok()) {
            state.SkipWithError(reading.error.c_str());
            break;
        }
        const MeasurementRestore restored =
            RestoreMeasurement(session, *reading.measurement, f.measurement);
        if (!restored.ok()) {
            state.SkipWithError(restored.error.c_str());
            break;
        }
        benchmark::DoNotOptimize(session.picture(Side::Reference).data);
        state.PauseTiming();
        { MeasurementSession gone = std::move(session); }
        state.ResumeTiming();
    }
}

BENCHMARK(LoadTwoPhotographs)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(OpenMeasurement)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
