// SPDX-License-Identifier: GPL-3.0-or-later
// The program's windows with generated photographs set straight into their sides, for the
// Make Plot and export tests.
#pragma once

#include "program_windows.h"

#include <QImage>
#include <QProcess>

#include <functional>
#include <memory>

namespace prismara::ui::testing {

// A 24-bit picture whose every pixel is colour(x, y).
inline QImage GeneratedPicture(int width, int height,
                               const std::function<QRgb(int x, int y)>& colour) {
    QImage image(width, height, QImage::Format_BGR888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, colour(x, y));
    return image;
}

// Different in every pixel and channel, so every sum tells where it came from.
inline QImage GradientPicture(int width = 60, int height = 50) {
    return GeneratedPicture(width, height, [](int x, int y) {
        return qRgb((x * 4) % 256, (y * 5 + 3) % 256, (x + 2 * y) % 256);
    });
}

struct Calibration {
    QString blue = "400.0", red = "720.0";
    int blueX = 0, blueY = 0, redX = 0, redY = 0;
};

// The program's windows with the Make Plot and export buttons enabled, and helpers to give
// its sides generated photographs and calibrations.
struct PlotWindow : ProgramWindows {
    explicit PlotWindow(bool classic = false, char (*processSeparator)() = &PointSeparator)
        : ProgramWindows(classic, false, processSeparator) {
        MainWindowProbe(*window).ui().makePlotButton->setEnabled(true);
        MainWindowProbe(*window).ui().exportButton->setEnabled(true);
    }

    // Fields set and taken into the record, as leaving them does.
    void calibrate(int side, const Calibration& c) {
        const SideFields& e = MainWindowProbe(*window).fields(side);
        e.blueNm->setText(c.blue);
        e.redNm->setText(c.red);
        e.blueX->setText(QString::number(c.blueX));
        e.blueY->setText(QString::number(c.blueY));
        e.redX->setText(QString::number(c.redX));
        e.redY->setText(QString::number(c.redY));
        MainWindowProbe(*window).takeFields(side);
    }
    void setWidth(int width) {
        MainWindowProbe(*window).ui().bandWidthEdit->setText(QString::number(width));
        MainWindowProbe(*window).takeFields(0);
        MainWindowProbe(*window).takeFields(1);
    }

    void load(int side, const QImage& picture) {
        MainWindowProbe(*window).setWorkingPicture(side, picture);
    }
    void unload(int side) { MainWindowProbe(*window).unload(side); }

    // Both sides loaded and calibrated so that they overlap from 420 to 700 nm.
    void loadBoth() {
        load(0, GradientPicture());
        load(1, GradientPicture());
        calibrate(0, {"400.0", "700.0", 5, 5, 45, 35});  // 50 pixels: 51 points
        calibrate(1, {"420.0", "720.0", 10, 2, 10, 32}); // 30 pixels: 31 points
        setWidth(3);
    }

    void select(int trace, int abscissa) {
        MainWindowProbe(*window).ui().traceGroup->setItemIndex(trace);
        MainWindowProbe(*window).ui().abscissaGroup->setItemIndex(abscissa);
    }

    // Presses Make Plot as the user does: through the window's guard.
    void makePlot() {
        window->guarded([&] { window->makePlot(); });
    }
    void exportData() {
        window->guarded([&] { window->exportText(); });
    }

    SpectrumPlot& plot() { return *MainWindowProbe(*window).ui().plot; }
};

// The text of a PDF file's pages as poppler's pdftotext lays it out, one line a line of the
// page; empty when the file is not there.
inline QStringList PdfLines(const QString& pdf) {
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!text.waitForFinished() || text.exitCode() != 0)
        return {};
    QStringList lines;
    for (const QString& line : QString::fromUtf8(text.readAllStandardOutput()).split('\n'))
        lines << line.trimmed();
    return lines;
}

} // namespace prismara::ui::testing
