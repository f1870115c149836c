// SPDX-License-Identifier: GPL-3.0-or-later
#include "peak_marks.h"

#include "spectrum_plot.h"

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

namespace prismara::ui {

namespace {

// The plot's items are shared with the data cursor; the marks are told apart by name.
const QString kMarkName = QStringLiteral("peakMark");
const QString kLabelName = QStringLiteral("peakLabel");
// No channel is drawn in this colour, so the marks stand out on any trace.
const QColor kMarkColour(0, 230, 230);

// A peak's position written above its cross (below a minimum's), moved in just enough to lie
// whole inside the axes: centred over a peak near an edge it would be cut there ("08.5 nm").
// Measured as it is drawn, on screen or on paper, whatever the axes show by then.
class PeakLabel : public QCPItemText {
public:
    PeakLabel(QCustomPlot* plot, QCPItemTracer& cross, bool below)
        : QCPItemText(plot), below_(below) {
        setPositionAlignment(below ? Qt::AlignTop | Qt::AlignHCenter
                                   : Qt::AlignBottom | Qt::AlignHCenter);
        position->setType(QCPItemPosition::ptAbsolute);
        position->setParentAnchor(cross.position);
        position->setCoords(0, offset());
    }

protected:
    void draw(QCPPainter* painter) override {
        painter->setFont(mainFont());
        keepInside(painter->fontMetrics());
        QCPItemText::draw(painter);
    }

private:
    double offset() const { return below_ ? 6 : -6; } // pixels from the cross

    void keepInside(const QFontMetrics& metrics) {
        position->setCoords(0, offset());
        // The box as QCPItemText places it: centred on the position, its top or bottom there.
        const QRect text =
            metrics.boundingRect(0, 0, 0, 0, Qt::TextDontClip | textAlignment(), this->text());
        const QSizeF box = text.marginsAdded(padding()).size();
        const QPointF at = position->pixelPosition();
        const double left = at.x() + qRound(-box.width() / 2);
        const double top = below_ ? at.y() : at.y() - box.height();
        const QRectF room(clipRect());
        const auto shift = [](double from, double size, double low, double high) {
            if (from + size > high)
                return high - size - from;
            return from < low ? low - from : 0.0; // the start shows when both do not fit
        };
        position->setCoords(shift(left, box.width(), room.left(), room.right()),
                            offset() + shift(top, box.height(), room.top(), room.bottom()));
    }

    bool below_;
};

} // namespace

QString PeakPositionText(double position, bool pixels) {
    return pixels ? QString::number(position, 'f', 1)
                  : QStringLiteral("%1 nm").arg(QString::number(position, 'f', 1));
}

QStringList PeakTableHeadings(bool pixels) {
    return {pixels ? QStringLiteral("Pixel") : QStringLiteral("Wavelength (nm)"),
            QStringLiteral("Height"),
            pixels ? QStringLiteral("FWHM (pixels)") : QStringLiteral("FWHM (nm)")};
}

QStringList PeakTableCells(const SpectrumPeak& peak, bool minima) {
    const QString height = peak.beyond
                               ? (minima ? QStringLiteral("\u2264 %1").arg(peak.height, 0, 'g', 2)
                                         : QStringLiteral("\u2265 %1").arg(peak.height, 0, 'f', 1))
                               : QString::number(peak.height, 'g', 5);
    return {QString::number(peak.position, 'f', 1), height,
            peak.fwhm ? QString::number(*peak.fwhm, 'f', 1) : QStringLiteral("-")};
}

void MarkPeaks(SpectrumPlot& plot, const std::vector<SpectrumPeak>& peaks, bool pixels,
               bool minima) {
    ClearPeakMarks(plot);
    QCustomPlot* qcp = plot.customPlot();
    const int count = std::min<int>(kMaxMarkedPeaks, static_cast<int>(peaks.size()));
    // A weaker peak this close to a labelled one keeps its cross but not its label, which
    // would be written over the other.
    const double crowded = 0.06 * std::fabs(plot.xAxis().span());
    std::vector<double> labelled;
    for (int i = 0; i < count; ++i) {
        const SpectrumPeak& peak = peaks[static_cast<size_t>(i)];
        auto* cross = new QCPItemTracer(qcp);
        cross->setObjectName(kMarkName);
        cross->setStyle(QCPItemTracer::tsPlus);
        cross->setSize(9);
        cross->setPen(QPen(kMarkColour, 1));
        cross->position->setType(QCPItemPosition::ptPlotCoords);
        cross->position->setCoords(peak.position, peak.height);

        if (std::any_of(labelled.begin(), labelled.end(),
                        [&](double x) { return std::fabs(x - peak.position) < crowded; }))
            continue;
        labelled.push_back(peak.position);
        auto* label = new PeakLabel(qcp, *cross, minima);
        label->setObjectName(kLabelName);
        label->setText(PeakPositionText(peak.position, pixels));
        label->setColor(kMarkColour);
    }
    plot.scheduleReplot();
}

void ClearPeakMarks(SpectrumPlot& plot) {
    QCustomPlot* qcp = plot.customPlot();
    bool removed = false;
    // Labels first: each hangs on its cross's position.
    for (const QString& name : {kLabelName, kMarkName})
        for (int i = qcp->itemCount() - 1; i >= 0; --i)
            if (qcp->item(i)->objectName() == name) {
                qcp->removeItem(i);
                removed = true;
            }
    if (removed)
        plot.scheduleReplot();
}

QStringList PeakMarkLabels(const SpectrumPlot& plot) {
    QStringList labels;
    const QCustomPlot* qcp = plot.customPlot();
    for (int i = 0; i < qcp->itemCount(); ++i)
        if (auto* text = qobject_cast<QCPItemText*>(qcp->item(i));
            text && text->objectName() == kLabelName)
            labels << text->text();
    return labels;
}

} // namespace prismara::ui
