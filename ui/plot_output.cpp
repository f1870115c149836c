// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot_output.h"

#include "number_format.h"
#include "spectrum_plot.h"

#include <qcustomplot.h>

#include <QBuffer>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <QSvgGenerator>

#include <algorithm>
#include <vector>

namespace prismara::ui {

namespace {

// Turns a plot into bytes for a file, a page on a printer or an image on the clipboard. For a
// file, the name's ending picks the kind, the plot is drawn or written out as numbers in memory,
// and the finished bytes then go to disk together. Pictures and prints settle their size the same
// way: the size asked for, else the plot's own, else a fixed fallback. Saving and printing report
// a detected failure as text, where an empty text means success.
const QString kPlotTitle = QStringLiteral("Lumetra Spectrum");

// A default QSize is -1 by -1 and fails the first test, as does one with a zero side, so passing
// {} asks for the plot's own size. The fixed fallback keeps the result non-empty, which
// PrintCustomPlot needs because it divides by both sides.
QSize RenderSize(const QCustomPlot& plot, QSize size) {
    if (size.isValid() && !size.isEmpty())
        return size;
    const QSize own = plot.size();
    return own.isEmpty() ? QSize(673, 289) : own;
}

QSize RenderSize(const SpectrumPlot& plot, QSize size) {
    return RenderSize(*plot.customPlot(), size);
}

// The two setMode calls add up, since each switches on one more flag. The painter is ended by its
// destructor on return, so the device has the whole drawing before the caller goes on.
void Render(SpectrumPlot& plot, QPaintDevice& device, QSize size, double scale) {
    QCPPainter painter(&device);
    painter.setMode(QCPPainter::pmVectorized);
    painter.setMode(QCPPainter::pmNoCaching);
    painter.scale(scale, scale);
    plot.customPlot()->toPainter(&painter, size.width(), size.height());
}

} // namespace

PlotFileKind PlotFileKindOf(const QString& fileName) {
    // Takes what follows the last dot, in lower case, so "run.v2.PNG" counts as png.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("png"))
        return PlotFileKind::Png;
    if (suffix == QLatin1String("pdf"))
        return PlotFileKind::Pdf;
    if (suffix == QLatin1String("svg"))
        return PlotFileKind::Svg;
    if (suffix == QLatin1String("txt") || suffix == QLatin1String("tsv") ||
        suffix == QLatin1String("tab"))
        return PlotFileKind::Text;
    return PlotFileKind::Unknown;
}

QByteArray PlotDataText(const SpectrumPlot& plot) {
    std::vector<const PlotChannel*> plotted;
    for (int c = 0; c < plot.ChannelCount(); ++c)
        if (plot.Channel(c).visible() && plot.Channel(c).count() > 0)
            plotted.push_back(&plot.Channel(c));
    QByteArray text;
    int rows = 0;
    for (const PlotChannel* channel : plotted) {
        if (!text.isEmpty())
            text += '\t';
        const QByteArray title = channel->titleText().toUtf8();
        text += title + " X\t" + title + " Y";
        rows = std::max(rows, channel->count());
    }
    text += "\r\n";
    for (int i = 0; i < rows; ++i) {
        // With channels of 3 and 1 points, the second row is x, tab, y, tab, tab: one tab
        // separates the channels and the other stands for the short channel's two empty cells, so
        // the columns stay aligned.
        for (size_t c = 0; c < plotted.size(); ++c) {
            if (c > 0)
                text += '\t';
            if (i < plotted[c]->count())
                text += QByteArray::fromStdString(FormatGeneral15(plotted[c]->x(i), '.') + "\t" +
                                                  FormatGeneral15(plotted[c]->y(i), '.'));
            else
                text += '\t';
        }
        text += "\r\n";
    }
    return text;
}

QByteArray PlotPicture(SpectrumPlot& plot, PlotFileKind kind, QSize size) {
    size = RenderSize(plot, size);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    switch (kind) {
    case PlotFileKind::Png:
        plot.customPlot()->toPixmap(size.width(), size.height()).save(&buffer, "PNG");
        break;
    case PlotFileKind::Pdf: {
        QPdfWriter writer(&buffer);
        writer.setTitle(kPlotTitle);
        writer.setCreator(QStringLiteral("Prismara"));
        writer.setResolution(72); // one point per logical pixel
        // At 72 dots per inch the page in points has the same numbers as the drawing in pixels:
        // 1200 by 700 pixels fill a page of 1200 by 700 points. With no margins the drawing starts
        // at the page corner, hence the scale of 1.
        writer.setPageSize(QPageSize(QSizeF(size), QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        Render(plot, writer, size, 1.0);
        break;
    }
    case PlotFileKind::Svg: {
        QSvgGenerator generator;
        generator.setOutputDevice(&buffer);
        generator.setSize(size);
        generator.setViewBox(QRect(QPoint(0, 0), size));
        generator.setTitle(kPlotTitle);
        Render(plot, generator, size, 1.0);
        break;
    }
    case PlotFileKind::Text:
        bytes = PlotDataText(plot);
        break;
    case PlotFileKind::Unknown:
        break;
    }
    return bytes;
}

QString SavePlot(SpectrumPlot& plot, const QString& fileName, QSize size) {
    const PlotFileKind kind = PlotFileKindOf(fileName);
    if (kind == PlotFileKind::Unknown)
        return QStringLiteral("Could not save \"%1\": the name must end in .png, .pdf, .svg or "
                              ".txt.")
            .arg(fileName);
    const QByteArray bytes = PlotPicture(plot, kind, size);
    // Written aside and then renamed, so a failure leaves an existing file as it was.
    QSaveFile file(fileName);
    // A short write counts as a failure and stops the chain before commit, which is the step that
    // replaces the target.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return QStringLiteral("Could not save \"%1\": %2.").arg(fileName, file.errorString());
    return {};
}

QString PrintCustomPlot(QCustomPlot& plot, QPrinter& printer, const QString& jobName) {
    const QPageLayout savedLayout = printer.pageLayout();
    const QString savedName = printer.docName();
    printer.setDocName(jobName);
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setPageMargins(QMarginsF(1, 1, 1, 1), QPageLayout::Inch);
    QString failure;
    {
        // Drawn at the plot's screen size and scaled up: rendering at the printer's resolution
        // would keep fonts at their pixel sizes and make them tiny, or blow them up.
        const QSize size = RenderSize(plot, {});
        const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
        // The smaller ratio fits the whole plot on the page in proportion: 673 by 289 pixels on
        // 2700 by 1950 gives min(4.01, 6.75) = 4.01, so the width is filled and the height takes
        // about 1159.
        const double scale =
            std::min(page.width() / double(size.width()), page.height() / double(size.height()));
        QCPPainter painter;
        // The painter is made without a device so that a failed start shows in begin's result and
        // can be reported.
        if (!painter.begin(&printer)) {
            const QString target =
                printer.printerName().isEmpty() ? printer.outputFileName() : printer.printerName();
            failure = target.isEmpty()
                          ? QStringLiteral("Could not print the plot: no printer or file is "
                                           "chosen.  Choose one in the print dialog.")
                          : QStringLiteral("Could not print the plot on \"%1\".").arg(target);
        } else {
            painter.setMode(QCPPainter::pmVectorized);
            painter.setMode(QCPPainter::pmNoCaching);
            painter.scale(scale, scale);
            plot.toPainter(&painter, size.width(), size.height());
            painter.end();
        }
    }
    // Reached whether or not printing started, and after the painter has ended, so the caller's
    // printer gets its layout and job name back either way.
    printer.setPageLayout(savedLayout);
    printer.setDocName(savedName);
    return failure;
}

QString PrintPlot(SpectrumPlot& plot, QPrinter& printer) {
    return PrintCustomPlot(*plot.customPlot(), printer, kPlotTitle);
}

void CopyPlot(SpectrumPlot& plot) {
    const QSize size = RenderSize(plot, {});
    QGuiApplication::clipboard()->setImage(
        plot.customPlot()->toPixmap(size.width(), size.height()).toImage());
}

} // namespace prismara::ui
