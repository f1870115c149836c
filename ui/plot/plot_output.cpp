// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot_output.h"

#include "plot_notes.h"

#include "number_format.h"
#include "plot_notes.h"
#include "spectrum_plot.h"

#include <qcustomplot.h>

#include <QBuffer>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <QScrollArea>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace prismara::ui {

namespace {

// Settles the size of a picture in logical pixels: the requested one if both sides are above 0,
// else the widget's own, else 673 x 289 for a widget that has no extent yet. A default QSize()
// therefore means the plot's own size.
QSize RenderSize(const QCustomPlot& plot, QSize size) {
    if (size.isValid() && !size.isEmpty())
        return size;
    const QSize own = plot.size();
    return own.isEmpty() ? QSize(673, 289) : own;
}

// The plot's own size on screen takes in its notes' panel too: on a page the notes lie under
// the axes, in the room the panel has on screen.
QSize RenderSize(SpectrumPlot& plot, QSize size) {
    // A size asked for is the whole picture, notes included, so nothing is added to it.
    if (size.isValid() && !size.isEmpty())
        return size;
    const QScrollArea* panel = plot.notes().panel();
    // A plot of 800 x 400 with a visible panel 60 high gives 800 x 460. A hidden panel adds
    // nothing.
    return RenderSize(*plot.customPlot(), size) +
           QSize(0, panel->isVisible() ? panel->height() : 0);
}

// Draws the plot as vectors, laid out for size in logical pixels and multiplied by scale to reach
// device units. setMode() switches single flags on, so the second call keeps the first. The
// painter ends with the function, which completes a PDF or SVG before PictureOf() returns its
// bytes.
void Render(QCustomPlot& plot, QPaintDevice& device, QSize size, double scale) {
    QCPPainter painter(&device);
    painter.setMode(QCPPainter::pmVectorized);
    painter.setMode(QCPPainter::pmNoCaching);
    painter.scale(scale, scale);
    plot.toPainter(&painter, size.width(), size.height());
}

// A picture of the plot as drawn now: PNG, PDF or SVG; nothing for the other kinds.
QByteArray PictureOf(QCustomPlot& plot, PlotFileKind kind, QSize size, const QString& title) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    switch (kind) {
    case PlotFileKind::Png:
        // One image pixel for each logical pixel; PlotSheetPng() is the way to a finer PNG.
        plot.toPixmap(size.width(), size.height()).save(&buffer, "PNG");
        break;
    case PlotFileKind::Pdf: {
        QPdfWriter writer(&buffer);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Prismara"));
        writer.setResolution(72); // one point per logical pixel
        // The page is as large as the picture, 800 x 400 points for 800 x 400 pixels. With no
        // margins the drawing starts at the page's corner and needs no scaling.
        writer.setPageSize(QPageSize(QSizeF(size), QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        Render(plot, writer, size, 1.0);
        break;
    }
    case PlotFileKind::Svg: {
        QSvgGenerator generator;
        generator.setOutputDevice(&buffer);
        // Size and view box agree, so one SVG unit is one logical pixel and the scale stays 1.
        generator.setSize(size);
        generator.setViewBox(QRect(QPoint(0, 0), size));
        generator.setTitle(title);
        Render(plot, generator, size, 1.0);
        break;
    }
    case PlotFileKind::Text:
    case PlotFileKind::Unknown:
        break;
    }
    return bytes;
}

// The logical pixels of the layout per inch: what the window's plot is drawn at.
constexpr double kLogicalDpi = 96.0;
constexpr double kMmPerInch = 25.4;
constexpr double kPaperTraceWidthMm = 0.5;

} // namespace

// Turns a trace colour meant for a dark screen into one that shows on white paper. Near-white
// becomes black, strong yellow such as (255, 255, 0) becomes kPaperDarkOrange, and other colours
// are darkened only if they are brighter than kPaperMaxLuma.
QColor PaperTraceColor(const QColor& screen) {
    const int r = screen.red(), g = screen.green(), b = screen.blue();
    if (r >= 240 && g >= 240 && b >= 240)
        return QColor(Qt::black);
    if (r >= 200 && g >= 200 && b < 100)
        return kPaperDarkOrange;
    // Perceived brightness, in which green counts most: pure green gives about 150, pure blue
    // about 29.
    const double luma = 0.299 * r + 0.587 * g + 0.114 * b;
    if (luma <= kPaperMaxLuma)
        return screen;
    // One factor for all three parts keeps the hue. At twice the permitted luma f is 0.5, and (0,
    // 200, 100) becomes (0, 100, 50).
    const double f = kPaperMaxLuma / luma;
    return QColor(int(std::lround(r * f)), int(std::lround(g * f)), int(std::lround(b * f)),
                  screen.alpha());
}

// Everything the paper style changes, as it was on screen.
struct PaperStyleScope::Saved {
    QBrush axisRectBackground, legendBrush;
    std::vector<QPen> axisPens;     // base, tick, sub-tick and grid of each axis
    std::vector<QColor> axisColors; // tick label and label of each axis
    QColor titleColor, legendText;
    QPen legendBorder;
    std::vector<QPen> graphPens;
};

// Puts the plot in black on white for as long as the object lives, noting each old pen, brush and
// colour in Saved before replacing it. The destructor writes them back, so the plot must outlive
// the scope.
PaperStyleScope::PaperStyleScope(SpectrumPlot& plot) : plot_(plot), saved_(new Saved) {
    QCustomPlot& qcp = *plot.customPlot();
    Saved& s = *saved_;
    // Read before white is set, since the destructor uses this brush for the whole widget as well.
    s.axisRectBackground = qcp.axisRect()->backgroundBrush();
    qcp.setBackground(QBrush(Qt::white));
    qcp.axisRect()->setBackground(QBrush(Qt::white));
    const QPen black(Qt::black, 1);
    for (QCPAxis* axis : {qcp.xAxis, qcp.yAxis}) {
        // The destructor reads these lists back by position, so the order here and there must
        // match.
        s.axisPens.insert(s.axisPens.end(), {axis->basePen(), axis->tickPen(), axis->subTickPen(),
                                             axis->grid()->pen()});
        s.axisColors.insert(s.axisColors.end(), {axis->tickLabelColor(), axis->labelColor()});
        axis->setBasePen(black);
        axis->setTickPen(black);
        axis->setSubTickPen(black);
        // Only the colour changes; the grid keeps its line width and dash style.
        QPen grid = axis->grid()->pen();
        grid.setColor(kPaperGrid);
        axis->grid()->setPen(grid);
        axis->setTickLabelColor(Qt::black);
        axis->setLabelColor(Qt::black);
    }
    for (int i = 0; i < qcp.plotLayout()->elementCount(); ++i)
        if (auto* title = qobject_cast<QCPTextElement*>(qcp.plotLayout()->elementAt(i))) {
            s.titleColor = title->textColor();
            title->setTextColor(Qt::black);
        }
    s.legendBrush = qcp.legend->brush();
    s.legendBorder = qcp.legend->borderPen();
    s.legendText = qcp.legend->textColor();
    qcp.legend->setBrush(QBrush(Qt::white));
    qcp.legend->setBorderPen(QPen(Qt::black));
    qcp.legend->setTextColor(Qt::black);
    for (int i = 0; i < qcp.graphCount(); ++i) {
        QPen pen = qcp.graph(i)->pen();
        // The pen is stored as it was on screen, before colour and width are adapted.
        s.graphPens.push_back(pen);
        pen.setColor(PaperTraceColor(pen.color()));
        // At least half a millimetre on paper whatever its resolution: a trace thinner than
        // the grid is lost on a printed page.
        pen.setCosmetic(false);
        // 0.5 mm is 0.5 / 25.4 * 96, about 1.89 logical pixels. A pen already wider keeps its
        // width.
        pen.setWidthF(std::max(pen.widthF(), kPaperTraceWidthMm / kMmPerInch * kLogicalDpi));
        qcp.graph(i)->setPen(pen);
    }
}

// Undoes the constructor's changes and frees the saved state. It does not redraw the plot.
PaperStyleScope::~PaperStyleScope() {
    QCustomPlot& qcp = *plot_.customPlot();
    const Saved& s = *saved_;
    // QCustomPlot tells no one its own background brush; the window paints it as the axis
    // rectangle's.
    qcp.setBackground(s.axisRectBackground);
    qcp.axisRect()->setBackground(s.axisRectBackground);
    // Running positions in the saved lists: the X axis takes pens 0 to 3 and colours 0 and 1, the
    // Y axis pens 4 to 7 and colours 2 and 3.
    size_t pen = 0, color = 0;
    for (QCPAxis* axis : {qcp.xAxis, qcp.yAxis}) {
        axis->setBasePen(s.axisPens[pen++]);
        axis->setTickPen(s.axisPens[pen++]);
        axis->setSubTickPen(s.axisPens[pen++]);
        axis->grid()->setPen(s.axisPens[pen++]);
        axis->setTickLabelColor(s.axisColors[color++]);
        axis->setLabelColor(s.axisColors[color++]);
    }
    for (int i = 0; i < qcp.plotLayout()->elementCount(); ++i)
        if (auto* title = qobject_cast<QCPTextElement*>(qcp.plotLayout()->elementAt(i)))
            title->setTextColor(s.titleColor);
    qcp.legend->setBrush(s.legendBrush);
    qcp.legend->setBorderPen(s.legendBorder);
    qcp.legend->setTextColor(s.legendText);
    // A graph added while the style was on has no saved pen and keeps the one it has.
    for (int i = 0; i < qcp.graphCount() && size_t(i) < s.graphPens.size(); ++i)
        qcp.graph(i)->setPen(s.graphPens[size_t(i)]);
    delete saved_;
}

// Millimetres to dots by way of inches: 254 mm at 300 dots per inch are 10 inches, so 3000 pixels.
QSize SheetPixels(const PngSheet& sheet) {
    return QSize(int(std::lround(sheet.sheetMm.width() / kMmPerInch * sheet.dotsPerInch)),
                 int(std::lround(sheet.sheetMm.height() / kMmPerInch * sheet.dotsPerInch)));
}

// Draws the plot as a PNG of a given paper size and resolution. The layout is made at 96 pixels
// per inch and then scaled up, so a higher resolution sharpens the picture without shrinking its
// text.
QByteArray PlotSheetPng(SpectrumPlot& plot, const PngSheet& sheet, PlotStyle style) {
    // The notes join the layout before the paper style goes on, because that style blackens the
    // text elements it finds there. In the other order they would keep their screen colour on
    // white.
    const PlotNotes::OnPage notes(plot.notes());
    std::optional<PaperStyleScope> paper;
    if (style == PlotStyle::Paper)
        paper.emplace(plot);
    const QSize pixels = SheetPixels(sheet);
    // At 300 dots per inch the scale is 3.125, so a sheet 3000 pixels wide is laid out 960 wide.
    const double scale = sheet.dotsPerInch / kLogicalDpi;
    const QSize logical(int(std::lround(pixels.width() / scale)),
                        int(std::lround(pixels.height() / scale)));
    QImage image(pixels, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, and rounding the logical size can leave a strip at the
    // edge undrawn. The brush is read after the style is set, so it is white on paper.
    image.fill(plot.customPlot()->axisRect()->backgroundBrush().color());
    // PNG records its resolution per metre: 300 dots per inch become 11811. This lets the picture
    // open at its size in millimetres.
    const int dotsPerMetre = int(std::lround(sheet.dotsPerInch / 0.0254));
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    {
        // The block ends the painter before the image is saved.
        QCPPainter painter(&image);
        painter.scale(scale, scale);
        plot.customPlot()->toPainter(&painter, logical.width(), logical.height());
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Goes by the last suffix in any letter case, so "run.1.PNG" is a PNG. A name without a suffix is
// Unknown.
PlotFileKind PlotFileKindOf(const QString& fileName) {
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

// Writes the visible channels that have points as a tab-separated table: a heading line, then an X
// and a Y column for each channel, with lines ending in CR LF. With nothing to show, the result is
// a single line end.
QByteArray PlotDataText(const SpectrumPlot& plot) {
    std::vector<const PlotChannel*> plotted;
    for (int c = 0; c < plot.channelCount(); ++c)
        if (plot.channel(c).visible() && plot.channel(c).count() > 0)
            plotted.push_back(&plot.channel(c));
    QByteArray text;
    int rows = 0;
    for (const PlotChannel* channel : plotted) {
        if (!text.isEmpty())
            text += '\t';
        const QByteArray title = channel->titleText().toUtf8();
        text += title + " X\t" + title + " Y";
        // The longest channel sets the number of rows.
        rows = std::max(rows, channel->count());
    }
    text += "\r\n";
    for (int i = 0; i < rows; ++i) {
        for (size_t c = 0; c < plotted.size(); ++c) {
            if (c > 0)
                text += '\t';
            // A channel that has run out still fills its two columns with empty cells, so those to
            // its right stay aligned. With 3 and 2 points, the third row is x, tab, y, tab, tab.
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

// Text is just the channels' data, so it returns before notes or style are put on. For a picture
// both are in place while PictureOf() draws and are taken off again on return.
QByteArray PlotPicture(SpectrumPlot& plot, PlotFileKind kind, QSize size, PlotStyle style) {
    size = RenderSize(plot, size);
    if (kind == PlotFileKind::Text)
        return PlotDataText(plot);
    // Notes first, then the style, for the same reason as in PlotSheetPng().
    const PlotNotes::OnPage notes(plot.notes());
    std::optional<PaperStyleScope> paper;
    if (style == PlotStyle::Paper)
        paper.emplace(plot);
    return PictureOf(*plot.customPlot(), kind, size, kPlotTitle);
}

// Returns an empty string on success, otherwise a message for the user.
QString WritePlotFile(const QString& fileName, const QByteArray& bytes) {
    // Written aside and then renamed, so a failure leaves an existing file as it was.
    QSaveFile file(fileName);
    // The steps run in order and stop at the first failure. commit() is reached only after all
    // bytes were accepted, and it alone replaces the target; without it QSaveFile discards what it
    // wrote.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return QStringLiteral("Could not save \"%1\": %2.").arg(fileName, file.errorString());
    return {};
}

// For a bare QCustomPlot, which has no notes, paper style or data table; hence only PNG and PDF,
// at the widget's own size. The name is checked before anything is drawn.
QString SaveCustomPlot(QCustomPlot& plot, const QString& fileName, const QString& title) {
    const PlotFileKind kind = PlotFileKindOf(fileName);
    if (kind != PlotFileKind::Png && kind != PlotFileKind::Pdf)
        return QStringLiteral("Could not save \"%1\": the name must end in .png or .pdf.")
            .arg(fileName);
    return WritePlotFile(fileName, PictureOf(plot, kind, RenderSize(plot, {}), title));
}

// The file name's suffix decides the format. A sheet counts only for PNG and then replaces size;
// for the other kinds it is ignored. Returns an empty string on success, like WritePlotFile().
QString SavePlot(SpectrumPlot& plot, const QString& fileName, QSize size, PlotStyle style,
                 const PngSheet* sheet) {
    const PlotFileKind kind = PlotFileKindOf(fileName);
    if (kind == PlotFileKind::Unknown)
        return QStringLiteral("Could not save \"%1\": the name must end in .png, .pdf, .svg or "
                              ".txt.")
            .arg(fileName);
    const QByteArray bytes = sheet && kind == PlotFileKind::Png
                                 ? PlotSheetPng(plot, *sheet, style)
                                 : PlotPicture(plot, kind, size, style);
    return WritePlotFile(fileName, bytes);
}

// Prints on one landscape page with margins of an inch, borrowing the caller's printer: its page
// layout and job name are noted first and put back at the end. Returns an empty string on success,
// otherwise a message.
QString PrintCustomPlot(QCustomPlot& plot, QPrinter& printer, const QString& jobName) {
    const QPageLayout savedLayout = printer.pageLayout();
    const QString savedName = printer.docName();
    printer.setDocName(jobName);
    // Orientation and margins must be set before the paint rectangle is read below, as it depends
    // on both.
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setPageMargins(QMarginsF(1, 1, 1, 1), QPageLayout::Inch);
    QString failure;
    {
        // Drawn at the plot's screen width and scaled up: rendering at the printer's resolution
        // would keep fonts at their pixel sizes and make them tiny, or blow them up. The height
        // is the page's at that width, so that the axes fill what the notes leave of it.
        const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
        // For a printable area of 5400 x 3900 dots and a plot 900 wide, the height becomes 900 *
        // 3900 / 5400 = 650 and the scale 6. The lower bounds of 1 prevent a division by zero.
        const int width = RenderSize(plot, {}).width();
        const QSize size(width, std::max(1, int(std::lround(double(width) * page.height() /
                                                            std::max(1, page.width())))));
        // The smaller ratio is used, so a rounded height cannot push the drawing off the page.
        const double scale =
            std::min(page.width() / double(size.width()), page.height() / double(size.height()));
        QCPPainter painter;
        // begin() is called separately because its result tells whether the printer accepted the
        // job.
        if (!painter.begin(&printer)) {
            // Names the printer if there is one, else the output file; if both are empty, nothing
            // was chosen.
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
            // Finishes the job here, so that the printer is no longer active when its name is put
            // back.
            painter.end();
        }
    }
    printer.setPageLayout(savedLayout);
    // A job that could not start leaves the printer active, refusing its name with a warning;
    // the window replaces such a printer before its next job.
    if (printer.printerState() != QPrinter::Active)
        printer.setDocName(savedName);
    return failure;
}

// Notes and paper style stay on until PrintCustomPlot() has finished drawing, then come off in
// reverse order.
QString PrintPlot(SpectrumPlot& plot, QPrinter& printer, PlotStyle style) {
    const PlotNotes::OnPage notes(plot.notes());
    std::optional<PaperStyleScope> paper;
    if (style == PlotStyle::Paper)
        paper.emplace(plot);
    return PrintCustomPlot(*plot.customPlot(), printer, kPlotTitle);
}

// Copies the plot in its screen colours with the notes under the axes, in the size that plot and
// panel take up on screen.
void CopyPlot(SpectrumPlot& plot) {
    const QSize size = RenderSize(plot, {});
    const PlotNotes::OnPage notes(plot.notes());
    QGuiApplication::clipboard()->setImage(
        plot.customPlot()->toPixmap(size.width(), size.height()).toImage());
}

} // namespace prismara::ui
