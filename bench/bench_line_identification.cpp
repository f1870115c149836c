// SPDX-License-Identifier: GPL-3.0-or-later
// Identifying a fluorescent lamp's lines with no guess, on a band of 4000 points (a grating
// photographed across most of a 12-megapixel picture), and on the classroom band of about 500.
#include "line_identification.h"
#include "modelled_colour_band.h"
#include "modelled_grating_lamp.h"
#include "spectral_lines.h"

#include <benchmark/benchmark.h>

namespace {

using namespace prismara;

std::vector<double> LampBand(double focalPixels) {
    model::GratingCamera camera;
    camera.linesPerMm = 600;
    camera.focalPixels = focalPixels;
    camera.halfWidth = focalPixels / 3;
    camera.blueEnd = 395, camera.redEnd = 660, camera.resolution = 0.8;
    return model::GratingLamp(camera).series();
}

void Identify(benchmark::State& state, const std::vector<double>& band) {
    const LineSet* set = FindLineSet("fluorescent");
    for (auto _ : state) {
        const LineIdentification id = IdentifyLines({band, set->kind, set->lines, 2, std::nullopt});
        benchmark::DoNotOptimize(id.score);
        if (!id.ok())
            state.SkipWithError(id.refusal.c_str());
    }
    state.counters["points"] = static_cast<double>(band.size());
}

void BM_IdentifyFourThousandPoints(benchmark::State& state) {
    static const std::vector<double> band = LampBand(22500);
    Identify(state, band);
}
BENCHMARK(BM_IdentifyFourThousandPoints)->Unit(benchmark::kMillisecond);

// The same band as a colour camera records it, its colours witnessing each reading.
void IdentifyWithColours(benchmark::State& state, int degree) {
    model::ColourBandSettings settings;
    settings.grating.linesPerMm = 600;
    settings.grating.focalPixels = 22500;
    settings.grating.halfWidth = 22500.0 / 3;
    settings.grating.blueEnd = 395, settings.grating.redEnd = 660;
    settings.grating.resolution = 0.8;
    static const model::PhotographedColourBand band = model::ColourBand(settings).photograph();
    const LineSet* set = FindLineSet("fluorescent");
    for (auto _ : state) {
        IdentificationRequest request{band.total, set->kind, set->lines, degree, std::nullopt};
        request.colours = &band.colours;
        const LineIdentification id = IdentifyLines(request);
        benchmark::DoNotOptimize(id.score);
        if (!id.ok())
            state.SkipWithError(id.refusal.c_str());
    }
    state.counters["points"] = static_cast<double>(band.total.size());
}

void BM_IdentifyFourThousandPointsWithColours(benchmark::State& state) {
    IdentifyWithColours(state, 2);
}
BENCHMARK(BM_IdentifyFourThousandPointsWithColours)->Unit(benchmark::kMillisecond);

// The same with the degree left to the lines: the second pass for weak lines and the choice
// of degree on top.
void BM_IdentifyFourThousandPointsAutoDegree(benchmark::State& state) {
    IdentifyWithColours(state, kAutoDegree);
}
BENCHMARK(BM_IdentifyFourThousandPointsAutoDegree)->Unit(benchmark::kMillisecond);

void BM_IdentifyClassroomBand(benchmark::State& state) {
    static const std::vector<double> band = LampBand(3000);
    Identify(state, band);
}
BENCHMARK(BM_IdentifyClassroomBand)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
