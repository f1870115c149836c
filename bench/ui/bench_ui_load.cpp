// SPDX-License-Identifier: GPL-3.0-or-later
// Loading a photograph into a side, the whole way: decode, working bitmap and the markers laid
// over it. Run by scripts/bench-load.sh, which makes the photograph and times djpeg on it too:
//   bench_ui_load [benchmark flags] PHOTO.jpg
#include "jpeg_decoder.h"
#include "main_window.h"
#include "main_window_probe.h"
#include "window_bench_support.h"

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
void SetCalibration(MainWindow& window) {
    MainWindowProbe(window).ui().sampleFields.blueX->setText("300");
    MainWindowProbe(window).ui().sampleFields.blueY->setText("1500");
    MainWindowProbe(window).ui().sampleFields.redX->setText("3700");
    MainWindowProbe(window).ui().sampleFields.redY->setText("1400");
    MainWindowProbe(window).ui().bandWidthEdit->setText("11");
}

bool LoadOnce(MainWindow& window, SilentDialogs& dialogs, benchmark::State& state) {
    window.guarded([&] {
        MainWindowProbe(window).loadSpectrumImage(QString::fromStdString(bench::PhotoPath()), 0);
    });
    if (dialogs.shown != 0 || !MainWindowProbe(window).loaded(0)) {
        state.SkipWithError("the photograph did not load");
        return false;
    }
    return true;
}

// A side reloaded with a photograph of the same size: the new one is decoded beside the old.
void BM_ReloadSameSize(benchmark::State& state) {
    SilentDialogs dialogs;
    MainWindow window(EditionSettings::current(), dialogs);
    SetCalibration(window);
    if (!LoadOnce(window, dialogs, state) || !LoadOnce(window, dialogs, state))
        return;
    for (auto _ : state)
        if (!LoadOnce(window, dialogs, state))
            break;
}
BENCHMARK(BM_ReloadSameSize)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first load into a fresh window: every buffer is taken from the system.
void BM_FirstLoad(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        SilentDialogs dialogs;
        auto window = std::make_unique<MainWindow>(EditionSettings::current(), dialogs);
        SetCalibration(*window);
        state.ResumeTiming();
        const bool loaded = LoadOnce(*window, dialogs, state);
        state.PauseTiming();
        window.reset();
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
    MainWindow window(EditionSettings::current(), dialogs);
    SetCalibration(window);
    if (!LoadOnce(window, dialogs, state))
        return;
    for (auto _ : state)
        MainWindowProbe(window).takeFields(0);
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
