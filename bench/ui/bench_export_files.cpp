// SPDX-License-Identifier: GPL-3.0-or-later
// File > Export JCAMP-DX… and File > Save Lab Report… from the window on the README's example
// (the blue dye against white light, both sides 400-700 nm, width 11): building the file from
// the session and replacing it on disk. The goal is at most 0.3 s a file; the counter
// "seconds" is one file's time.
//   bench_export_files [benchmark flags]
#include "main_window.h"
#include "main_window_probe.h"
#include "window_bench_support.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

using namespace prismara;
using namespace prismara::ui;

// Every save dialog chooses the same file; the lab report's title line is given.
class SavingDialogs : public bench::SilentDialogs {
public:
    QString path;
    std::optional<QString> getSaveFileName(QWidget*, const SaveFileRequest&) override {
        return path;
    }
    int execModal(QDialog& dialog) override {
        if (auto* line = dialog.findChild<QLineEdit*>(QStringLiteral("reportTitleEdit")))
            line->setText(QStringLiteral("A student, blue dye"));
        return QDialog::Accepted;
    }
};

// The README's example plotted in a window; false after saying why not.
bool PlotTheExample(MainWindow& window, SavingDialogs& dialogs, int trace,
                    benchmark::State& state) {
    MainWindowProbe probe(window);
    for (int side : {0, 1}) {
        probe.loadSpectrumImage(QStringLiteral(PRISMARA_EXAMPLES "/") +
                                    (side == 0 ? QStringLiteral("sample-blue-dye.jpg")
                                               : QStringLiteral("reference-white-light.jpg")),
                                side);
        const SideFields& e = probe.fields(side);
        e.blueNm->setText("400.0");
        e.redNm->setText("700.0");
        e.blueX->setText("80");
        e.blueY->setText("190");
        e.redX->setText("820");
        e.redY->setText("172");
    }
    probe.ui().bandWidthEdit->setText("11");
    probe.ui().traceGroup->setItemIndex(trace);
    probe.ui().abscissaGroup->setItemIndex(1);
    window.guarded([&] { window.makePlot(); });
    if (dialogs.shown == 0 && probe.ratio().RatioCount > 0)
        return true;
    const std::string why = "the example was not plotted: " + dialogs.last.toStdString();
    state.SkipWithError(why.c_str());
    return false;
}

// Writes the file `save` writes `state.iterations()` times; the counter "seconds" is one.
template <typename Save>
void TimeSaving(benchmark::State& state, SavingDialogs& dialogs, Save save) {
    save(); // the first one asks the report's title line
    if (dialogs.shown != 0) {
        const std::string why = "the file was not written: " + dialogs.last.toStdString();
        state.SkipWithError(why.c_str());
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        save();
    state.counters["seconds"] =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
        double(state.iterations());
    QFile::remove(dialogs.path);
}

// Args: the trace selection (2 "Intensity (Both)": a link file of two blocks, 4 "Absorbance").
void BM_ExportJcamp(benchmark::State& state) {
    SavingDialogs dialogs;
    dialogs.path = QDir::temp().filePath(QStringLiteral("prismara_bench_export.jdx"));
    MainWindow window(EditionSettings::current(), dialogs);
    if (PlotTheExample(window, dialogs, int(state.range(0)), state))
        TimeSaving(state, dialogs, [&] { window.guarded([&] { window.exportJcamp(); }); });
}
BENCHMARK(BM_ExportJcamp)
    ->ArgName("trace")
    ->Arg(2)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The absorbance's report: photographs, calibration, plot and peaks.
void BM_SaveLabReport(benchmark::State& state) {
    SavingDialogs dialogs;
    dialogs.path = QDir::temp().filePath(QStringLiteral("prismara_bench_report.pdf"));
    MainWindow window(EditionSettings::current(), dialogs);
    if (PlotTheExample(window, dialogs, 4, state))
        TimeSaving(state, dialogs, [&] { window.guarded([&] { window.saveLabReport(); }); });
}
BENCHMARK(BM_SaveLabReport)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    QApplication application(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
