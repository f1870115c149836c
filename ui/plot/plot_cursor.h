// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class QCPItemText;
class QCPItemTracer;
class QMouseEvent;

namespace prismara::ui {

class SpectrumPlot;

// A point of a channel.
struct ChannelPoint {
    int channel = -1;
    int index = -1;
    double x = 0;
    double y = 0;
    bool operator==(const ChannelPoint&) const = default;
};

// What the data cursor reads out; the last three measure between two cursors.
enum class CursorReadout { ValueXY, ValueX, ValueY, Period, PeakPeak, Frequency };

// The captions of the data cursor's menu, in CursorReadout order.
QStringList CursorReadoutCaptions();
bool UsesTwoCursors(CursorReadout readout);

// The readout's text: the point's values, or the distance between the two cursors' points
// (Period: X distance, Peak-Peak: Y distance, Frequency: 1 / Period).
QString CursorReadoutText(CursorReadout readout, const ChannelPoint& first,
                          const ChannelPoint& second);

// The visible channel's point nearest to a position on the widget, measured on screen, so
// the channels' different scales do not matter. Hidden and empty channels are skipped.
std::optional<ChannelPoint> NearestVisiblePoint(const SpectrumPlot& plot, QPointF pixel);

// The data cursor: a crosshair on a channel's point and a readout in the channel's colour,
// or two crosshairs and the distance between them. A click on the plot moves the nearer
// cursor to the visible point nearest the click.
class PlotDataCursor : public QObject {
    Q_OBJECT
public:
    explicit PlotDataCursor(SpectrumPlot& plot);

    bool visible() const { return visible_; }
    void setVisible(bool visible);
    CursorReadout readout() const { return readout_; }
    void setReadout(CursorReadout readout);

    // Places the cursor (0 or 1) at the visible point nearest a widget position.
    bool placeAt(int cursor, QPointF pixel);
    // Moves whichever cursor is nearer on screen (only cursor 0 in one-cursor readouts).
    bool moveNearestCursor(QPointF pixel);
    const std::optional<ChannelPoint>& point(int cursor) const { return points_[cursor & 1]; }
    QString text() const; // the readout shown, empty when nothing is read
    QCPItemText* label() const { return label_; }

private:
    void dataChanged();
    void refresh();
    QPointF pixelOf(const ChannelPoint& p) const;

    SpectrumPlot& plot_;
    bool visible_ = false;
    CursorReadout readout_ = CursorReadout::ValueXY;
    std::array<std::optional<ChannelPoint>, 2> points_;
    std::array<QCPItemTracer*, 2> tracers_{};
    QCPItemText* label_ = nullptr;
};

} // namespace prismara::ui
