// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab_report.h"

#include "band_markers.h"
#include "beer_lambert.h"
#include "number_format.h"
#include "peak_marks.h"
#include "picture_image.h"
#include "plot_description_view.h"
#include "plot_notes.h"
#include "plot_output.h"
#include "series_figures.h"
#include "session_summary.h"
#include "spectrum_peaks.h"
#include "spectrum_plot.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPdfWriter>
#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

namespace prismara::ui {

namespace {

// Lays out a lab report as a paged document: title, photographs, calibration and plot, then peaks
// and a concentration series where the session has them, and the options. SaveLabReport refuses
// without a current plot, has PaintLabReport build the PDF in memory, and passes the bytes on to
// be written. The sections write through one shared ReportFlow, which holds the position down the
// page and starts new pages, so the order of the calls is the order on paper. They also share one
// painter, so a pen left set by one section carries over to the next.
constexpr double kReportMarginMm = 15;
// With these margins A4 leaves 180 mm across, about 2126 dots at this resolution.
constexpr int kReportResolution = 300;
constexpr double kBodyPoints = 9;
constexpr std::size_t kMostPeaks = 12;
// The plots are laid out at this width in pixels, as on screen, then scaled to the page.
constexpr int kPlotLayoutWidth = 720;

QString Qs(const std::string& text) {
    return QString::fromStdString(text);
}

// Writes the report down the page, starting a new page when the next piece does not fit.
class ReportFlow {
public:
    // Keeps references, so both must outlive the flow, and the painter must already be painting on
    // the device.
    ReportFlow(QPagedPaintDevice& device, QCPPainter& painter) : device_(device), p_(painter) {}

    // At 300 dots per inch, 15 mm is 15 * 300 / 25.4, about 177 units. The horizontal resolution
    // serves for heights too.
    double mm(double millimetres) const { return millimetres * device_.logicalDpiX() / 25.4; }
    double width() const { return device_.width(); }
    QCPPainter& painter() { return p_; }

    // Room for `height` below; a new page when there is not.
    void ensure(double height) {
        // The y_ > 0 test keeps a piece taller than a page from leaving a blank page before it; at
        // the top of a page it is drawn where it is. Pieces are not split here, so the height has
        // to cover the whole of what is drawn next.
        if (y_ > 0 && y_ + height > device_.height()) {
            device_.newPage();
            y_ = 0;
        }
    }
    // Moves down without checking for room. If the space runs past the bottom, the next ensure
    // starts a new page, and the space is dropped as y_ restarts at 0.
    void skip(double millimetres) { y_ += mm(millimetres); }

    void heading(const QString& text) {
        skip(3);
        const QFont font = Font(11, true);
        ensure(Height(text, font, width()) + mm(12)); // kept with what follows
        write(text, font);
        skip(1);
    }
    void paragraph(const QString& text, double points = kBodyPoints, bool bold = false) {
        const QFont font = Font(points, bold);
        ensure(Height(text, font, width()));
        write(text, font);
    }
    // Rows of cells; the first row is the header. Columns in millimetres.
    void table(const std::vector<QStringList>& rows, const std::vector<double>& columnsMm) {
        // Each row is measured, given room and drawn in turn, so a page may break between rows but
        // not inside one, and the header is not repeated on the next page. Cells beyond the listed
        // columns are left out.
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const QFont font = Font(kBodyPoints, r == 0);
            double height = 0;
            for (int c = 0; c < rows[r].size() && c < int(columnsMm.size()); ++c)
                height = std::max(height, Height(rows[r][c], font, mm(columnsMm[c]) - mm(1)));
            ensure(height);
            p_.setFont(font);
            double x = 0;
            for (int c = 0; c < rows[r].size() && c < int(columnsMm.size()); ++c) {
                p_.drawText(QRectF(x, y_, mm(columnsMm[c]) - mm(1), height),
                            Qt::TextWordWrap | Qt::AlignLeft, rows[r][c]);
                x += mm(columnsMm[c]);
            }
            y_ += height;
            if (r == 0)
                p_.drawLine(QPointF(0, y_), QPointF(x, y_));
        }
    }
    // A plot laid out at `layout` pixels and drawn `fraction` of the page's width, vector.
    void plot(QCustomPlot& plot, QSize layout, double fraction = 1.0) {
        // A 720 pixel layout over a page width of 2126 units gives a scale of about 2.95, used in
        // both directions so that the proportions hold.
        const double scale = width() * fraction / layout.width();
        // Must come before translate, because it can start a new page and reset y_.
        ensure(layout.height() * scale);
        p_.save();
        p_.translate(0, y_);
        p_.scale(scale, scale);
        plot.toPainter(&p_, layout.width(), layout.height());
        p_.restore();
        y_ += layout.height() * scale;
    }
    // Takes `height` for the caller to draw in; returns where it starts.
    double take(double height) {
        ensure(height);
        const double at = y_;
        y_ += height;
        return at;
    }

private:
    static QFont Font(double points, bool bold) {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(points);
        font.setBold(bold);
        return font;
    }
    // Also leaves the font set on the painter. The rectangle is far taller than a page, so that
    // the measured height depends on wrapping at the width alone.
    double Height(const QString& text, const QFont& font, double width) const {
        p_.setFont(font);
        return p_.boundingRect(QRectF(0, 0, width, 1e7), Qt::TextWordWrap | Qt::AlignLeft, text)
            .height();
    }
    // Does not check for room, so callers run ensure with at least this height first.
    void write(const QString& text, const QFont& font) {
        const double height = Height(text, font, width());
        p_.setFont(font);
        p_.drawText(QRectF(0, y_, width(), height), Qt::TextWordWrap | Qt::AlignLeft, text);
        y_ += height;
    }

    QPagedPaintDevice& device_;
    QCPPainter& p_;
    // Distance from the top of the current page to the next free spot, in device units.
    double y_ = 0;
};

QString SettingsText(const PhotographSettings& s) {
    QStringList parts;
    // Exposures between 0 and 1 second read as a fraction with a rounded divisor: 0.008 gives
    // "1/125 s", while 2 gives "2 s". A zero is kept out of the division and prints as "0 s".
    if (s.exposureTime)
        parts << (*s.exposureTime < 1 && *s.exposureTime > 0
                      ? QStringLiteral("1/%1 s").arg(std::lround(1.0 / *s.exposureTime))
                      : QStringLiteral("%1 s").arg(*s.exposureTime));
    if (s.fNumber)
        parts << QStringLiteral("f/%1").arg(*s.fNumber);
    if (s.isoSpeed)
        parts << QStringLiteral("ISO %1").arg(*s.isoSpeed);
    return parts.isEmpty() ? QStringLiteral("no camera settings recorded") : parts.join(", ");
}

QString FileNameOf(const MeasurementSession& session, Side side) {
    const auto& identity = session.photograph(side);
    return identity ? QFileInfo(Qs(identity->path)).fileName() : QStringLiteral("(no file)");
}

// The photograph scaled into `box` with its band, ends and background strips drawn over it.
void DrawPhotograph(ReportFlow& flow, QRectF box, const MeasurementSession& session, Side side) {
    QCPPainter& p = flow.painter();
    const QImage picture = PictureViewImage(session.picture(side));
    if (picture.isNull()) {
        p.drawText(box, Qt::AlignCenter | Qt::TextWordWrap, QStringLiteral("(no photograph)"));
        return;
    }
    // The box already has the picture's proportions, from ThumbnailSize, so ignoring the ratio
    // when scaling just absorbs the rounding to whole units.
    const QSize fitted = box.size().toSize();
    // Scaled here, so that the file holds a thumbnail and not the whole photograph.
    const QImage thumbnail = picture.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                 .convertToFormat(QImage::Format_RGB888);
    const QPointF origin = box.topLeft();
    p.drawImage(origin, thumbnail);
    const double s = double(fitted.width()) / picture.width();
    // Maps a pixel of the photograph to the page. One scale, taken from the widths, serves both
    // axes because the proportions match. In the stroke loop below the name s means a stroke,
    // while this function keeps using the scale it captured.
    auto at = [&](double x, double y) { return origin + QPointF(x * s, y * s); };

    // The markers the picture pane draws, at the thumbnail's scale: lines a pen's width wide,
    // the end squares a size that stays visible however far the photograph is reduced.
    const BandMarkers markers = BandMarkersOf(session.spectrum(side), picture.size(),
                                              session.extractionOptions().subtractBackground);
    if (!markers.fitsPicture)
        return;
    for (const BandMarkers::Stroke& s : markers.strokes) {
        if (s.kind == BandMarkers::Kind::EndSquare)
            continue;
        p.setPen(QPen(s.stroke.colour, flow.mm(0.3)));
        p.drawLine(at(s.stroke.line.x1(), s.stroke.line.y1()),
                   at(s.stroke.line.x2(), s.stroke.line.y2()));
    }
    const double end = flow.mm(1.6);
    for (const auto& [point, colour] : {std::pair{markers.blueEnd, markers.blueColour},
                                        std::pair{markers.redEnd, markers.redColour}}) {
        p.setPen(QPen(colour, flow.mm(0.4)));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(at(point.x(), point.y()) - QPointF(end / 2, end / 2), QSizeF(end, end)));
    }
}

void WriteTitle(ReportFlow& flow, const ReportRequest& request, const EditionSettings& edition) {
    flow.paragraph(
        QStringLiteral("%1 %2 \u2014 lab report \u2014 %3")
            .arg(Qs(edition.programName), QStringLiteral(PRISMARA_VERSION), Qs(request.date)),
        13, true);
    if (!request.title.empty())
        flow.paragraph(Qs(request.title), 11);
}

// The size a photograph's thumbnail takes within `box`; the box's width and a third of its
// height without one.
QSizeF ThumbnailSize(const PictureView& view, QSizeF box) {
    // Without a photograph the space holds the "(no photograph)" text, and the check also keeps
    // zero sizes out of the scaling.
    if (view.data == nullptr || view.width <= 0 || view.height <= 0)
        return {box.width(), box.height() / 3};
    // An 87 by 60 mm box takes a 4000 by 3000 picture at 80 by 60 mm; a small picture is enlarged
    // to fit.
    return QSizeF(view.width, view.height).scaled(box, Qt::KeepAspectRatio);
}

void WritePhotographs(ReportFlow& flow, const MeasurementSession& session) {
    flow.heading(QStringLiteral("Photographs"));
    const double gap = flow.mm(6);
    const QSizeF box((flow.width() - gap) / 2, flow.mm(60));
    double height = 0;
    for (Side side : kBothSides)
        height = std::max(height, ThumbnailSize(session.picture(side), box).height());
    const double captionHeight = flow.mm(9);
    // Pictures and captions are reserved in one piece, so no page break can fall between them.
    const double top = flow.take(height + flow.mm(1) + captionHeight);
    for (Side side : kBothSides) {
        const double left = side == Side::Sample ? 0 : box.width() + gap;
        const PictureView view = session.picture(side);
        DrawPhotograph(flow, QRectF(QPointF(left, top), ThumbnailSize(view, box)), session, side);
        QCPPainter& p = flow.painter();
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(8);
        p.setFont(font);
        // DrawPhotograph can leave its marker pen on the painter. Black is set for the caption and
        // for the sections after it, because ReportFlow sets fonts but no pen.
        p.setPen(Qt::black);
        const QString caption =
            QStringLiteral("%1: %2").arg(QString::fromLatin1(SideTitle(side)),
                                         FileNameOf(session, side)) +
            (view.data ? QStringLiteral("\n%1 \u00d7 %2 pixels, %3")
                             .arg(view.width)
                             .arg(view.height)
                             .arg(SettingsText(session.photographSettings(side)))
                       : QString());
        p.drawText(QRectF(left, top + height + flow.mm(1), box.width(), captionHeight),
                   Qt::TextWordWrap | Qt::AlignLeft, caption);
    }
}

void WriteCalibrations(ReportFlow& flow, const MeasurementSession& session) {
    flow.heading(QStringLiteral("Calibration"));
    for (Side side : kBothSides) {
        flow.paragraph(QStringLiteral("%1: %2").arg(QString::fromLatin1(SideTitle(side)),
                                                    Qs(SideCalibrationSummary(session, side))));
        // A side that is not fitted has its summary line alone; the calibration is dereferenced
        // below once this test has passed.
        if (!session.isFitted(side))
            continue;
        // The residual signed, known minus fitted, as the line calibration window shows it.
        std::vector<QStringList> rows = {{QStringLiteral("Line"), QStringLiteral("Wavelength (nm)"),
                                          QStringLiteral("Peak (point)"),
                                          QStringLiteral("Residual (nm)")}};
        for (const CalibrationFileLine& line : session.calibration(side)->lines)
            rows.push_back({Qs(line.label), Qs(FormatFixed(line.wavelength, 3)),
                            Qs(FormatFixed(line.position, 2)),
                            QString::asprintf("%+.3f", line.residual)});
        flow.table(rows, {40, 35, 25, 30});
    }
}

void WritePlot(ReportFlow& flow, const PlotDescription& description) {
    flow.heading(QStringLiteral("Plot"));
    // The order of these objects matters: the description fills the view before the notes and the
    // paper style are applied to it. Those two stay alive while the plot is drawn and are
    // destroyed before the view they refer to.
    SpectrumPlot view;
    ApplyPlotDescription(view, description);
    const PlotNotes::OnPage notes(view.notes());
    const PaperStyleScope paper(view);
    // A width of 720 pixels gives 720 * 5 / 9 = 400 in height, plus the room the notes need at
    // that width.
    const QSize layout(kPlotLayoutWidth,
                       kPlotLayoutWidth * 5 / 9 + view.notes().pageHeight(kPlotLayoutWidth));
    flow.plot(*view.customPlot(), layout);
}

void WritePeaks(ReportFlow& flow, const MeasurementSession& session, const TracePlan& plan) {
    const Trace trace = plan.trace;
    const std::vector<SpectrumPeak> peaks =
        PeaksOfTrace(session.spectrum(Side::Sample), session.spectrum(Side::Reference),
                     session.ratio(), trace, plan.drawn, &session.measurableRange());
    flow.heading(QStringLiteral("Peaks"));
    const bool pixels = plan.byPixel();
    // The columns and figures of the window's Peaks table.
    std::vector<QStringList> rows = {PeakTableHeadings(pixels)};
    // With 30 peaks this lists the first 12 in the order PeaksOfTrace returns them. The sentence
    // below calls them the strongest, so it depends on that order.
    for (std::size_t i = 0; i < peaks.size() && i < kMostPeaks; ++i)
        rows.push_back(PeakTableCells(peaks[i], trace == Trace::Transmittance));
    if (peaks.empty())
        flow.paragraph(QStringLiteral("No peaks found."));
    else
        flow.table(rows, {35, 35, 30});
    // The table lists the strongest; the window lists them all.
    if (peaks.size() > kMostPeaks)
        flow.paragraph(QStringLiteral("The %1 strongest of %2 peaks; the Peaks window lists all.")
                           .arg(kMostPeaks)
                           .arg(peaks.size()));
}

void DrawSeriesPlot(ReportFlow& flow, const BeerLambertSeries& series, const CalibrationFit& fit,
                    const std::vector<UnknownResult>& unknowns) {
    QCustomPlot plot;
    QVector<double> c, a;
    // Covers the standards and the unknowns that could be read, so that the line and the x axis
    // reach an unknown beyond the highest standard.
    double largest = 0;
    for (const Standard& s : series.standards) {
        c << s.concentration;
        a << s.absorbance;
        largest = std::max(largest, s.concentration);
    }
    QCPGraph* standards = plot.addGraph();
    standards->setData(c, a);
    standards->setLineStyle(QCPGraph::lsNone);
    standards->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, Qt::black, 7));
    standards->setName(QStringLiteral("standards"));
    QVector<double> uc, ua;
    for (const UnknownResult& u : unknowns)
        if (u.ok()) {
            uc << u.concentration;
            ua << u.meanAbsorbance;
            largest = std::max(largest, u.concentration);
        }
    QCPGraph* line = plot.addGraph();
    // A largest concentration of 0.2 puts the end at 0.21; with slope 2 and intercept 0.01 the
    // line then runs from (0, 0.01) to (0.21, 0.43).
    const double end = largest * 1.05;
    line->setData({0.0, end}, {fit.intercept, fit.intercept + fit.slope * end});
    line->setPen(QPen(QColor(0, 90, 200), 1.5));
    line->setName(QStringLiteral("fitted line"));
    if (!uc.isEmpty()) {
        QCPGraph* read = plot.addGraph();
        read->setData(uc, ua);
        read->setLineStyle(QCPGraph::lsNone);
        read->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCross, QColor(200, 0, 0), 9));
        read->setName(QStringLiteral("unknowns"));
    }
    // The axes named as in the series window.
    plot.xAxis->setLabel(QStringLiteral("Concentration (%1)").arg(SeriesUnit(series)));
    plot.yAxis->setLabel(
        series.wavelengthNm > 0
            ? QStringLiteral("Absorbance at %1 nm").arg(SeriesWavelength(series.wavelengthNm))
            : QStringLiteral("Absorbance"));
    plot.legend->setVisible(true);
    plot.axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignLeft);
    // The order matters: rescaleAxes fits both axes to the data, then x is made to start at 0 and
    // y is widened by a tenth about its middle. Run last, rescaleAxes would undo both.
    plot.rescaleAxes();
    plot.xAxis->setRange(0, end);
    plot.yAxis->scaleRange(1.1);
    // A 540 by 270 layout at 0.75 of the page width has the same scale as the main plot's 720
    // pixels across the full width, so a given font size comes out equal in both.
    flow.plot(plot, QSize(kPlotLayoutWidth * 3 / 4, kPlotLayoutWidth * 3 / 8), 0.75);
}

// The series' tables and figures as its window writes them (series_figures.h).
void WriteSeries(ReportFlow& flow, const BeerLambertWork& work) {
    const BeerLambertSeries& series = work.series();
    const QString unit = SeriesUnit(series);
    flow.heading(QStringLiteral("Beer\u2013Lambert series"));
    std::vector<QStringList> standards = {StandardTableHeadings(unit)};
    for (const Standard& s : series.standards)
        standards.push_back(StandardTableCells(s));
    flow.table(standards, {40, 45, 35});
    const CalibrationFit& fit = work.fit();
    // Without a fit there is no line to read unknowns from, so the error takes the place of the
    // equation, the unknowns and the plot. DrawSeriesPlot is therefore reached with a usable fit.
    if (!fit.ok()) {
        flow.paragraph(Qs(fit.error));
        return;
    }
    flow.skip(2);
    // The equation and the lines under it kept on one page.
    QStringList lines = SeriesFitLines(series, fit);
    lines.prepend(SeriesEquation(fit));
    flow.paragraph(lines.join(QLatin1Char('\n')));
    const std::vector<UnknownResult>& results = work.unknownResults();
    if (!series.unknowns.empty()) {
        flow.skip(2);
        std::vector<QStringList> unknowns = {UnknownTableHeadings(unit)};
        // Each unknown gets a row even if there are fewer results; a missing result is passed as
        // null.
        for (std::size_t i = 0; i < series.unknowns.size(); ++i)
            unknowns.push_back(
                UnknownTableCells(series.unknowns[i], i < results.size() ? &results[i] : nullptr));
        // These widths add up to 180 mm, the full text width of A4 inside its 15 mm margins, so a
        // wider column would run into the margin.
        flow.table(unknowns, {25, 45, 30, 25, 55});
    }
    flow.skip(2);
    DrawSeriesPlot(flow, series, fit, results);
}

void WriteOptions(ReportFlow& flow, const MeasurementSession& session, const MadePlot& made) {
    flow.heading(QStringLiteral("Options"));
    flow.paragraph(QStringLiteral("Intensities: %1; notes on what cannot be trusted: %2; band "
                                  "width %3 pixels.")
                       .arg(Qs(ExtractionOptionsSummary(session.extractionOptions())),
                            session.trustChecks() ? QStringLiteral("on") : QStringLiteral("off"))
                       .arg(session.bandWidth()));
    // The file written last holds this plot's numbers as the student last saw them.
    if (!made.exports.empty())
        flow.paragraph(QStringLiteral("Numbers exported to %1.")
                           .arg(QFileInfo(Qs(made.exports.back().path)).fileName()));
}

} // namespace

// Letter goes to locales with US measures; the UK's imperial system gets A4, like the metric ones.
QPageSize ReportPageSize(const QLocale& locale) {
    return QPageSize(locale.measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter
                                                                             : QPageSize::A4);
}

QString LabReportRefusal(const MeasurementSession& session) {
    // A non-null madePlot is the one condition for a report. After that, plotMade tells a plot
    // that was never made from one that is out of date.
    if (session.madePlot())
        return {};
    if (!session.plotMade())
        return QStringLiteral("Make a plot first: the lab report shows the plot.");
    return QStringLiteral("Make the plot again first: the lab report shows the plot, and the "
                          "measurement has changed since it was made.");
}

QString PaintLabReport(QPagedPaintDevice& device, const MeasurementSession& session,
                       const ReportRequest& request) {
    const MadePlot* made = session.madePlot();
    if (!made)
        return LabReportRefusal(session);
    QCPPainter painter(&device);
    painter.setMode(QCPPainter::pmVectorized);
    painter.setMode(QCPPainter::pmNoCaching);
    painter.setRenderHint(QPainter::Antialiasing);
    ReportFlow flow(device, painter);
    WriteTitle(flow, request, session.edition());
    WritePhotographs(flow, session);
    WriteCalibrations(flow, session);
    WritePlot(flow, made->description);
    if (made->peaksUsed)
        WritePeaks(flow, session, made->plan);
    if (!session.beerLambert().series().standards.empty())
        WriteSeries(flow, session.beerLambert());
    WriteOptions(flow, session, *made);
    return {};
}

QString SaveLabReport(const QString& file, const MeasurementSession& session,
                      const ReportRequest& request) {
    // Refused before the file is touched.
    if (QString refusal = LabReportRefusal(session); !refusal.isEmpty())
        return refusal;
    QByteArray bytes;
    {
        // The inner block destroys the writer and the buffer before bytes is used. The painter
        // inside PaintLabReport has ended by then too, which completes the PDF.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setTitle(QStringLiteral("Lab report"));
        writer.setCreator(Qs(session.edition().programName));
        writer.setResolution(kReportResolution);
        // Page size and margins are set before painting starts, since ReportFlow lays out within
        // the width and height that remain inside them.
        writer.setPageSize(ReportPageSize());
        writer.setPageMargins(
            QMarginsF(kReportMarginMm, kReportMarginMm, kReportMarginMm, kReportMarginMm),
            QPageLayout::Millimeter);
        PaintLabReport(writer, session, request);
    }
    return WritePlotFile(file, bytes);
}

} // namespace prismara::ui
