// SPDX-License-Identifier: GPL-3.0-or-later
// Loading a photograph into a side, the whole way: decode, working bitmap, displayed copy and
// markers. Run by scripts/bench-load.sh, which makes the photograph and times djpeg on it too:
//   bench_ui_load [benchmark flags] PHOTO.jpg
#include "form1.h"
#include "window_bench_support.h"
#include "jpeg_decoder.h"

#include <QApplication>
#include <QDialog>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

using namespace prismara;
using namespace prismara::ui;

using bench::SilentDialogs;

// Markers as a student leaves them: a band across the picture, 11 pixels wide.
void SetCalibration(TForm1& form) {
    form.Edit2->setText("300");
    form.Edit3->setText("1500");
    form.Edit5->setText("3700");
    form.Edit6->setText("1400");
    form.Edit7->setText("11");
}

bool LoadOnce(TForm1& form, SilentDialogs& dialogs, benchmark::State& state) {
    form.Guarded([&] { form.LoadSpectrumImage(QString::fromStdString(bench::PhotoPath()), 0); });
    if (dialogs.shown != 0 || !form.SampleLoaded) {
        state.SkipWithError("the photograph did not load");
        return false;
    }
    return true;
}

// A side reloaded with a photograph of the same size: its bitmaps' memory is reused.
void BM_ReloadSameSize(benchmark::State& state) {
    SilentDialogs dialogs;
    TForm1 form(EditionSettings::current(), dialogs);
    SetCalibration(form);
    if (!LoadOnce(form, dialogs, state) || !LoadOnce(form, dialogs, state))
        return;
    for (auto _ : state)
        if (!LoadOnce(form, dialogs, state))
            break;
}
BENCHMARK(BM_ReloadSameSize)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first load into a fresh window: every buffer is taken from the system.
void BM_FirstLoad(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        SilentDialogs dialogs;
        auto form = std::make_unique<TForm1>(EditionSettings::current(), dialogs);
        SetCalibration(*form);
        state.ResumeTiming();
        const bool loaded = LoadOnce(*form, dialogs, state);
        state.PauseTiming();
        form.reset();
        state.ResumeTiming();
        if (!loaded)
            break;
    }
}
BENCHMARK(BM_FirstLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

// The decoder alone into reused memory: the floor under the two above.
BENCHMARK(bench::DecodeIntoReusedMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

// Redrawing the displayed copy and its markers from the working bitmap.
void BM_RedrawMarkers(benchmark::State& state) {
    SilentDialogs dialogs;
    TForm1 form(EditionSettings::current(), dialogs);
    SetCalibration(form);
    if (!LoadOnce(form, dialogs, state))
        return;
    for (auto _ : state)
        form.UpdateSpectrumView(0);
}
BENCHMARK(BM_RedrawMarkers)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s [benchmark flags] PHOTO.jpg\n", argv[0]);
        return 2;
    }
    bench::PhotoPath() = argv[1];
    QApplication application(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
