// SPDX-License-Identifier: GPL-3.0-or-later
// Make Plot with two 4000 x 3000 photographs, each with a diagonal band 41 pixels wide: both
// extractions, the ratio, emptying, filling and redrawing the eight channels, with the
// intensity options off and on. Measured
// against decoding one such photograph in the same run; the counter "per_decode" is Make
// Plot's time as a fraction of one decode (the goal is at most 0.25).
//   bench_make_plot [benchmark flags] [PHOTO.jpg]
// Without a photograph one is generated (smooth scene, rainbow band, sensor-like noise).
#include "jpeg_decoder.h"
#include "main_window.h"
#include "main_window_probe.h"
#include "window_bench_support.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QImage>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

using namespace prismara;
using namespace prismara::ui;

using bench::SilentDialogs;

std::string GeneratePhoto() {
    const int width = 4000, height = 3000;
    QImage image(width, height, QImage::Format_RGB888);
    uint32_t random = 2463534242u;
    auto noise = [&random] {
        random ^= random << 13;
        random ^= random >> 17;
        random ^= random << 5;
        return int(random % 17) - 8;
    };
    auto clamp = [](double v) { return uchar(v < 0 ? 0 : v > 255 ? 255 : v); };
    for (int y = 0; y < height; ++y) {
        uchar* p = image.scanLine(y);
        for (int x = 0; x < width; ++x, p += 3) {
            const double t = std::sin(x * 0.013) * std::cos(y * 0.021);
            double r = 60 + 30 * t, g = 55 + 25 * t, b = 70 + 20 * t;
            // A rainbow band from top left to bottom right, about 60 pixels across.
            const double across = std::fabs(0.6 * (x - 200) - 0.8 * (y - 300));
            if (across < 30) {
                const double along = (0.8 * (x - 200) + 0.6 * (y - 300)) / 4000.0;
                const double hue = 6.0 * std::clamp(along, 0.0, 1.0);
                r = 255 * std::clamp(std::fabs(hue - 3) - 1, 0.0, 1.0);
                g = 255 * std::clamp(2 - std::fabs(hue - 2), 0.0, 1.0);
                b = 255 * std::clamp(2 - std::fabs(hue - 4), 0.0, 1.0);
            }
            p[0] = clamp(r + noise());
            p[1] = clamp(g + noise());
            p[2] = clamp(b + noise());
        }
    }
    const QString path = QDir::temp().filePath(QStringLiteral("prismara_bench_make_plot.jpg"));
    if (!image.save(path, "JPG", 92))
        return {};
    return path.toStdString();
}

QImage DecodeToBitmap(benchmark::State& state) {
    DecodedPicture picture;
    const DecodeResult result = DecodeJpegFile(bench::PhotoPath(), picture);
    if (result.status != DecodeStatus::Ok || picture.bitsPerPixel() != 24) {
        state.SkipWithError("the photograph did not decode to 24 bits");
        return {};
    }
    QImage bitmap(picture.width(), picture.height(), QImage::Format_BGR888);
    for (int y = 0; y < picture.height(); ++y)
        std::memcpy(bitmap.scanLine(y), picture.data() + y * picture.stride(),
                    size_t(picture.width()) * 3);
    return bitmap;
}

double SecondsPerDecode() {
    DecodedPicture picture;
    DecodeJpegFile(bench::PhotoPath(), picture); // memory taken once, as a reload does
    const int runs = 3;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i)
        DecodeJpegFile(bench::PhotoPath(), picture);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / runs;
}

void Calibrate(MainWindow& window, int side, const char* blue, const char* red, int bx, int by,
               int rx, int ry) {
    const SideFields& e = MainWindowProbe(window).fields(side);
    e.blueNm->setText(blue);
    e.redNm->setText(red);
    e.blueX->setText(QString::number(bx));
    e.blueY->setText(QString::number(by));
    e.redX->setText(QString::number(rx));
    e.redY->setText(QString::number(ry));
}

// The decoder alone, into reused memory.
BENCHMARK(bench::DecodeIntoReusedMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

// Args: the trace selection (2 "Intensity (Both)" fills all eight channels, 3 "Transmittance"),
// and the Measure menu's two intensity options (0 both off, 1 both on): what the options cost
// is the ratio of the two times.
void BM_MakePlot(benchmark::State& state) {
    SilentDialogs dialogs;
    MainWindow window(EditionSettings::current(), dialogs);
    window.show(); // the plot draws at its real size
    const QImage picture = DecodeToBitmap(state);
    if (picture.isNull())
        return;
    MainWindowProbe(window).setWorkingPicture(0, picture);
    MainWindowProbe(window).setWorkingPicture(1, picture);
    // Diagonal bands of 4000 pixels, 41 wide, on the same band 50 pixels apart along it and
    // calibrated a little differently.
    Calibrate(window, 0, "400.0", "720.0", 200, 300, 3400, 2700);
    Calibrate(window, 1, "410.0", "710.0", 240, 330, 3440, 2730);
    MainWindowProbe(window).ui().bandWidthEdit->setText("41");
    MainWindowProbe(window).ui().traceGroup->setItemIndex(int(state.range(0)));
    MainWindowProbe(window).ui().abscissaGroup->setItemIndex(1);
    MainWindowProbe(window).ui().lineariseAction->setChecked(state.range(1) != 0);
    MainWindowProbe(window).ui().backgroundAction->setChecked(state.range(1) != 0);

    auto makePlot = [&] {
        window.guarded([&] { window.makePlot(); });
        MainWindowProbe(window).ui().plot->replotNow();
    };
    makePlot();
    if (dialogs.shown != 0 || MainWindowProbe(window).sample().Count != 4001 ||
        MainWindowProbe(window).ratio().RatioCount == 0) {
        const std::string why =
            "Make Plot did not plot both bands: " + dialogs.last.toStdString() + " (" +
            std::to_string(MainWindowProbe(window).sample().Count) + " points, " +
            std::to_string(MainWindowProbe(window).ratio().RatioCount) + " in the ratio)";
        state.SkipWithError(why.c_str());
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        makePlot();
    const double perPlot =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
        double(state.iterations());
    const double decode = SecondsPerDecode();
    state.counters["decode_ms"] = decode * 1e3;
    state.counters["per_decode"] = perPlot / decode;
}
BENCHMARK(BM_MakePlot)
    ->ArgNames({"trace", "options"})
    ->ArgsProduct({{2, 3}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    if (argc > 2) {
        std::fprintf(stderr, "usage: %s [benchmark flags] [PHOTO.jpg]\n", argv[0]);
        return 2;
    }
    QApplication application(argc, argv);
    bench::PhotoPath() = argc == 2 ? argv[1] : GeneratePhoto();
    if (bench::PhotoPath().empty()) {
        std::fprintf(stderr, "could not write the generated photograph\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
