// SPDX-License-Identifier: GPL-3.0-or-later
// A window with generated photographs set straight into its sides, for the Make Plot and
// export tests.
#pragma once

#include "form1.h"
#include "scripted_dialogs.h"

#include <QImage>

#include <functional>
#include <memory>

namespace prismara::ui::testing {

inline char PointSeparator() {
    return '.';
}
inline char CommaSeparator() {
    return ',';
}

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

struct PlotWindow {
    ScriptedDialogs dialogs;
    std::unique_ptr<TForm1> form;

    explicit PlotWindow(bool classic = false) {
        TForm1::SystemDecimalSeparator = &PointSeparator;
        TForm1::ProcessDecimalSeparator = &PointSeparator;
        form = std::make_unique<TForm1>(
            classic ? EditionSettings::classic() : EditionSettings::current(), dialogs);
        form->Button1->setEnabled(true);
        form->Button2->setEnabled(true);
    }

    // Fields set and taken into the record, as leaving them does.
    void calibrate(int side, const Calibration& c) {
        const SideEdits& e = form->EditsOf(side);
        e.BlueWavelengthEdit->setText(c.blue);
        e.RedWavelengthEdit->setText(c.red);
        e.BlueXEdit->setText(QString::number(c.blueX));
        e.BlueYEdit->setText(QString::number(c.blueY));
        e.RedXEdit->setText(QString::number(c.redX));
        e.RedYEdit->setText(QString::number(c.redY));
        form->ReadSpectrumParameters(side);
    }
    void setWidth(int width) {
        form->Edit7->setText(QString::number(width));
        form->ReadSpectrumParameters(0);
        form->ReadSpectrumParameters(1);
    }

    void load(int side, const QImage& picture) {
        form->BitmapOf(side) = picture;
        form->LoadedOf(side) = true;
    }
    void unload(int side) { form->LoadedOf(side) = false; }

    // Both sides loaded and calibrated so that they overlap from 420 to 700 nm.
    void loadBoth() {
        load(0, GradientPicture());
        load(1, GradientPicture());
        calibrate(0, {"400.0", "700.0", 5, 5, 45, 35});  // 50 pixels: 51 points
        calibrate(1, {"420.0", "720.0", 10, 2, 10, 32}); // 30 pixels: 31 points
        setWidth(3);
    }

    void select(int trace, int abscissa) {
        form->RadioGroup1->setItemIndex(trace);
        form->RadioGroup2->setItemIndex(abscissa);
    }

    // Presses Make Plot as the user does: through the window's guard.
    void makePlot() {
        form->Guarded([&] { form->Button1Click(); });
    }
    void exportData() {
        form->Guarded([&] { form->Button2Click(); });
    }

    TiXYPlot& plot() { return *form->iXYPlot1; }
};

} // namespace prismara::ui::testing
