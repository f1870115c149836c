// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot_cursor.h"

#include "spectrum_plot.h"

#include <qcustomplot.h>

#include <cmath>
#include <limits>

namespace prismara::ui {

namespace {

// Turns plot points into readings and keeps up to two cursors snapped to samples of visible
// channels. Placing a cursor, changing the readout or a change of the plot's data updates the
// stored state, and refresh() then brings the tracers and label into line with it.
// NearestVisiblePoint supplies the stored points, so each is a finite sample from a channel that
// was visible when searched. Numbers carry six significant digits.
QString CursorNumber(double value) {
    return QString::number(value, 'g', 6);
}

} // namespace

QStringList CursorReadoutCaptions() {
    return {QStringLiteral("Value X-Y"), QStringLiteral("Value X"),   QStringLiteral("Value Y"),
            QStringLiteral("Period"),    QStringLiteral("Peak-Peak"), QStringLiteral("Frequency")};
}

bool UsesTwoCursors(CursorReadout readout) {
    return readout == CursorReadout::Period || readout == CursorReadout::PeakPeak ||
           readout == CursorReadout::Frequency;
}

QString CursorReadoutText(CursorReadout readout, const ChannelPoint& first,
                          const ChannelPoint& second) {
    // Absolute differences make the order of the cursors irrelevant: x values 2 and 2.5 give a
    // period of 0.5 and a frequency of 2.
    const double period = std::fabs(second.x - first.x);
    switch (readout) {
    case CursorReadout::ValueXY:
        return QStringLiteral("X: %1  Y: %2").arg(CursorNumber(first.x), CursorNumber(first.y));
    case CursorReadout::ValueX:
        return QStringLiteral("X: %1").arg(CursorNumber(first.x));
    case CursorReadout::ValueY:
        return QStringLiteral("Y: %1").arg(CursorNumber(first.y));
    case CursorReadout::Period:
        return QStringLiteral("Period: %1").arg(CursorNumber(period));
    case CursorReadout::PeakPeak:
        return QStringLiteral("Peak-Peak: %1").arg(CursorNumber(std::fabs(second.y - first.y)));
    case CursorReadout::Frequency:
        // Two cursors on one X have no period to invert.
        return period > 0 ? QStringLiteral("Frequency: %1").arg(CursorNumber(1.0 / period))
                          : QStringLiteral("Frequency: -");
    }
    return {};
}

// Scans each sample of the visible channels and compares squared distances in screen pixels, so
// the differing units of the two axes don't matter and no square root is needed. On a tie the
// earlier sample stays. The result is empty when no visible channel has a finite sample.
std::optional<ChannelPoint> NearestVisiblePoint(const SpectrumPlot& plot, QPointF pixel) {
    std::optional<ChannelPoint> best;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (int c = 0; c < plot.channelCount(); ++c) {
        const PlotChannel& channel = plot.channel(c);
        if (!channel.visible())
            continue;
        QCPGraph* graph = channel.graph();
        QCPAxis* xAxis = graph->keyAxis();
        QCPAxis* yAxis = graph->valueAxis();
        // Advances past skipped samples too, so the stored index is the sample's place in the
        // graph's data, not its rank among finite ones.
        int index = 0;
        for (auto it = graph->data()->constBegin(); it != graph->data()->constEnd();
             ++it, ++index) {
            if (!std::isfinite(it->key) || !std::isfinite(it->value))
                continue;
            const double dx = xAxis->coordToPixel(it->key) - pixel.x();
            const double dy = yAxis->coordToPixel(it->value) - pixel.y();
            const double distance = dx * dx + dy * dy;
            if (distance < bestDistance) {
                bestDistance = distance;
                best = ChannelPoint{c, index, it->key, it->value};
            }
        }
    }
    return best;
}

// Being a child of the plot, the cursor object is destroyed with it. The tracers and label are
// items of the QCustomPlot, which owns them, and start hidden until setVisible() and refresh()
// show them.
PlotDataCursor::PlotDataCursor(SpectrumPlot& plot) : QObject(&plot), plot_(plot) {
    QCustomPlot* qcp = plot_.customPlot();
    for (auto& tracer : tracers_) {
        tracer = new QCPItemTracer(qcp);
        tracer->setStyle(QCPItemTracer::tsCrosshair);
        tracer->position->setType(QCPItemPosition::ptPlotCoords);
        tracer->setVisible(false);
        tracer->setSelectable(false);
    }
    label_ = new QCPItemText(qcp);
    label_->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A position given as a ratio of the axis rectangle keeps the label in the top left corner
    // through zooming, panning and resizing.
    label_->position->setType(QCPItemPosition::ptAxisRectRatio);
    label_->position->setCoords(0.01, 0.01);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    font.setBold(true);
    label_->setFont(font);
    label_->setBrush(QBrush(Qt::black));
    label_->setPadding(QMargins(3, 1, 3, 1));
    label_->setClipToAxisRect(true);
    label_->setVisible(false);
    label_->setSelectable(false);
    connect(&plot_, &SpectrumPlot::dataChanged, this, [this] { dataChanged(); });
}

// Hiding keeps the points, so showing again resumes where the cursors were, and only an empty one
// gets a starting place. With axes starting at pixel 60 and 300 wide, the searches start at 160
// and 260.
void PlotDataCursor::setVisible(bool visible) {
    visible_ = visible;
    if (visible_) {
        // Start on the points nearest a third and two thirds of the way across the axes.
        const QRect area = plot_.customPlot()->axisRect()->rect();
        const QPointF positions[2] = {
            QPointF(area.left() + area.width() / 3.0, area.center().y()),
            QPointF(area.left() + 2 * area.width() / 3.0, area.center().y())};
        for (int i = 0; i < 2; ++i)
            if (!points_[i])
                points_[i] = NearestVisiblePoint(plot_, positions[i]);
    }
    refresh();
}

void PlotDataCursor::setReadout(CursorReadout readout) {
    readout_ = readout;
    refresh();
}

// When nothing can be snapped to, returns false and leaves the cursor where it was.
bool PlotDataCursor::placeAt(int cursor, QPointF pixel) {
    const std::optional<ChannelPoint> p = NearestVisiblePoint(plot_, pixel);
    if (!p)
        return false;
    // The mask keeps the index within the two points: even numbers select the first, odd ones the
    // second.
    points_[cursor & 1] = p;
    refresh();
    return true;
}

// The second cursor moves only if the readout uses both, both are placed and it is strictly
// nearer. Otherwise, ties included, the first one moves.
bool PlotDataCursor::moveNearestCursor(QPointF pixel) {
    int cursor = 0;
    if (UsesTwoCursors(readout_) && points_[0] && points_[1]) {
        const QPointF a = pixelOf(*points_[0]) - pixel, b = pixelOf(*points_[1]) - pixel;
        cursor = QPointF::dotProduct(b, b) < QPointF::dotProduct(a, a) ? 1 : 0;
    }
    return placeAt(cursor, pixel);
}

QPointF PlotDataCursor::pixelOf(const ChannelPoint& p) const {
    const QCustomPlot* qcp = plot_.customPlot();
    return QPointF(qcp->xAxis->coordToPixel(p.x), qcp->yAxis->coordToPixel(p.y));
}

QString PlotDataCursor::text() const {
    if (!visible_ || !points_[0] || (UsesTwoCursors(readout_) && !points_[1]))
        return {};
    // One-cursor readouts ignore the second point, so the first can stand in when it is empty. The
    // check above ensures that two-cursor readouts have both.
    return CursorReadoutText(readout_, *points_[0], points_[1].value_or(*points_[0]));
}

void PlotDataCursor::dataChanged() {
    // The points a cursor sat on may be gone or hidden: take the nearest of what is shown.
    for (auto& p : points_) {
        if (!p)
            continue;
        // Searches from the old coordinates on the current axes, because the stored index may no
        // longer name the same sample. If nothing is visible the point becomes empty, and later
        // data changes skip it until setVisible(true) or placeAt() fills it again.
        const QPointF at = pixelOf(*p);
        p = NearestVisiblePoint(plot_, at);
    }
    refresh();
}

// Each change of state must end here, as nothing else updates the items after construction. The
// second tracer shows only for two-cursor readouts, though its point is kept for when one is
// chosen again.
void PlotDataCursor::refresh() {
    const bool two = UsesTwoCursors(readout_);
    for (int i = 0; i < 2; ++i) {
        QCPItemTracer* tracer = tracers_[static_cast<size_t>(i)];
        const auto& p = points_[static_cast<size_t>(i)];
        const bool shown = visible_ && p && (i == 0 || two);
        tracer->setVisible(shown);
        if (shown) {
            tracer->position->setCoords(p->x, p->y);
            // The stored channel number must still exist in the plot, which is why dataChanged()
            // snaps the points anew before refreshing.
            tracer->setPen(QPen(plot_.channel(p->channel).color(), 1, Qt::DashLine));
        }
    }
    const QString readout = text();
    label_->setVisible(!readout.isEmpty());
    label_->setText(readout);
    // The label takes the first cursor's channel colour even when the reading combines two
    // channels.
    if (points_[0])
        label_->setColor(plot_.channel(points_[0]->channel).color());
    plot_.scheduleReplot();
}

} // namespace prismara::ui

// The meta-object code, compiled with this file instead of in a translation unit of its own.
#include "moc_plot_cursor.cpp"
