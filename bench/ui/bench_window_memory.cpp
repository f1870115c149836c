// SPDX-License-Identifier: GPL-3.0-or-later
// Peak resident memory of the window with a photograph loaded into each side and both panes
// painted at fit, as a student first sees them; then zoomed out and in once. Run by
// scripts/bench-window-memory.sh, which makes the photographs:
//   bench_window_memory SAMPLE.jpg REFERENCE.jpg
#include "main_window.h"
#include "main_window_probe.h"
#include "picture_pane.h"
#include "window_bench_support.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

using namespace prismara;
using namespace prismara::ui;

// A field of /proc/self/status, in MiB.
double StatusMiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::stod(line.substr(line.find(':') + 1)) / 1024.0;
    return -1.0;
}

void Report(const char* step, const QElapsedTimer& timer) {
    std::printf("%-34s %8lld ms   resident %7.1f MiB   peak %7.1f MiB\n", step,
                static_cast<long long>(timer.elapsed()), StatusMiB("VmRSS"), StatusMiB("VmHWM"));
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SAMPLE.jpg REFERENCE.jpg\n", argv[0]);
        return 2;
    }
    QApplication application(argc, argv);
    bench::SilentDialogs dialogs;
    MainWindow window(EditionSettings::current(), dialogs);
    window.resize(1400, 900);
    window.show();
    QApplication::processEvents();
    MainWindowProbe probe(window);
    // Markers as a student leaves them: a band across the middle, 41 pixels wide.
    probe.ui().sampleFields.blueX->setText("600");
    probe.ui().sampleFields.blueY->setText("4500");
    probe.ui().sampleFields.redX->setText("11400");
    probe.ui().sampleFields.redY->setText("4400");
    probe.ui().bandWidthEdit->setText("41");
    QElapsedTimer timer;
    timer.start();
    Report("window shown", timer);
    for (int side = 0; side < 2; ++side) {
        timer.restart();
        window.guarded(
            [&] { probe.loadSpectrumImage(QString::fromLocal8Bit(argv[1 + side]), side); });
        if (dialogs.shown != 0 || !probe.loaded(side)) {
            std::fprintf(stderr, "the photograph did not load: %s\n", qPrintable(dialogs.last));
            return 1;
        }
        (void)window.grab(); // every pane painted, the reduced views made
        Report(side == 0 ? "sample loaded and painted" : "reference loaded and painted", timer);
    }
    for (int direction : {-1, +1}) {
        timer.restart();
        for (int side = 0; side < 2; ++side)
            if (auto* pane = qobject_cast<PicturePane*>(probe.scroll(side)))
                pane->zoomStep(direction);
        (void)window.grab();
        Report(direction < 0 ? "both zoomed out a step" : "both zoomed in a step", timer);
    }
    return 0;
}
