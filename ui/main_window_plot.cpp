// SPDX-License-Identifier: GPL-3.0-or-later
// Make Plot: the fields into the session, the session's ui_.plot onto the ui_.plot view.
#include "main_window.h"

#include "plot_description_view.h"
#include "spectrum_plot.h"

#include <QSysInfo>

namespace prismara::ui {

namespace {

// The extraction reads the working bitmap in place where its layout is one the extraction
// knows; other layouts (none of which the loader makes) are converted to 24 bits first so
// the sums stay right. Grey pictures go through as 8 bits, which the extraction refuses.
PictureView ViewOf(const QImage& image, QImage& converted) {
    int bits = 0;
    switch (image.format()) {
    case QImage::Format_BGR888:
        bits = 24;
        break;
    case QImage::Format_Grayscale8:
        bits = 8;
        break;
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
        // Stored as 0xAARRGGBB words: blue, green, red, unused bytes on a little-endian machine.
        bits = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? 32 : 0;
        break;
    case QImage::Format_RGB16:
        bits = 16;
        break;
    case QImage::Format_RGB555:
        bits = 15;
        break;
    default:
        break;
    }
    const QImage* source = &image;
    if (bits == 0 && !image.isNull()) {
        converted = image.convertToFormat(QImage::Format_BGR888);
        source = &converted;
        bits = 24;
    }
    return PictureView{source->width(), source->height(), bits, source->bytesPerLine(),
                       source->constBits()};
}

} // namespace

void MainWindow::makePlot() {
    // One item of each group is always chosen.
    const Trace trace = TraceAt(ui_.traceGroup->itemIndex()).value_or(Trace::SampleIntensity);
    const Abscissa abscissa = AbscissaAt(ui_.abscissaGroup->itemIndex());

    // The fields are the calibration; a field that is not a number ends the command here.
    for (Side side : kBothSides)
        if (TraceUsesSide(trace, side))
            ReadSpectrumParameters(side);

    std::array<QImage, 2> converted;
    for (Side side : kBothSides) {
        if (LoadedOf(side))
            session_.setPicture(side, ViewOf(BitmapOf(side), converted[size_t(IndexOf(side))]));
        else
            session_.clearPicture(side);
    }
    ForgetPlottedTrace();
    const PlotDescription description = session_.makePlot(trace, abscissa);
    for (Side side : kBothSides)
        session_.releasePixels(side); // the views lapse with this command
    for (const std::string& message : description.messages)
        ShowMessage(QString::fromStdString(message));
    ApplyPlotDescription(*ui_.plot, description);
    if (description.content)
        NotePlottedTrace(trace, abscissa);
}

} // namespace prismara::ui
