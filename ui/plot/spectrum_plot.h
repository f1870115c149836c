// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QSharedPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <span>

class QCustomPlot;
class QCPAxis;
class QCPGraph;
class QCPItemText;
class QCPLayoutGrid;
class QCPLegend;
class QCPTextElement;
class QMouseEvent;
class QPrinter;
class QVBoxLayout;

namespace prismara::ui {

class SpectrumPlot;
class AnchoredTicker;
class PlotDataCursor;
class PlotNotes;
class PlotShading;
class PlotToolBar;
class UserDialogs;

// The plot's title; its saved pictures and print jobs are named after it.
inline const QString kPlotTitle = QStringLiteral("Lumetra Spectrum");

// One axis of the plot. Min and Span are read back as the axis shows them: tracking,
// zooming and panning change them too.
class PlotAxis {
public:
    const QString& title() const { return title_; }
    void setTitle(const QString& title);
    bool titleShow() const { return titleShow_; }
    void setTitleShow(bool show);

    double min() const;
    double span() const;
    void setMin(double min);
    // A span that is not a positive finite number cannot be drawn; the axis then shows 1.
    void setSpan(double span);
    void setRange(double min, double span); // both at once, as zooming does

    // Major ticks about this far apart, counted from the Min last set; 0 lets the axis choose.
    double desiredIncrement() const { return desiredIncrement_; }
    void setDesiredIncrement(double increment);
    double tickStep() const; // the distance between major ticks now drawn; 0: the axis' choice

    // Widening or shifting the axis to bring added points into view.
    bool trackingEnabled() const { return trackingEnabled_; }
    void setTrackingEnabled(bool on) { trackingEnabled_ = on; }

    QCPAxis* axis() const { return axis_; }

private:
    friend class SpectrumPlot;
    PlotAxis(SpectrumPlot& plot, QCPAxis* axis);
    void include(double lo, double hi); // tracking
    void rangeChanged();
    void updateLabel();

    SpectrumPlot& plot_;
    QCPAxis* axis_;
    QSharedPointer<AnchoredTicker> ticker_;
    QString title_;
    bool titleShow_ = false;
    double desiredIncrement_ = 0;
    double anchor_ = 0;
    bool trackingEnabled_ = true;
};

// One trace of the plot.
class PlotChannel {
public:
    const QString& name() const { return name_; }
    QString titleText() const;
    void setTitleText(const QString& title);
    bool visible() const { return visible_; }
    void setVisible(bool visible);
    bool visibleInLegend() const { return visibleInLegend_; }
    void setVisibleInLegend(bool visible);
    QColor color() const;
    void setColor(const QColor& color);

    int count() const;
    double x(int index) const;
    double y(int index) const;
    // Removes that many points from the start; the channel is empty when count() are removed.
    void deletePoints(int count);
    void addPoint(double x, double y);
    // Appends whole runs of points; x and y must be of one length.
    void addPoints(std::span<const double> x, std::span<const double> y);

    QCPGraph* graph() const { return graph_; }

private:
    friend class SpectrumPlot;
    PlotChannel(SpectrumPlot& plot, QCPGraph* graph, QString name);

    SpectrumPlot& plot_;
    QCPGraph* graph_;
    QString name_;
    bool visible_ = true;
    bool visibleInLegend_ = false;
};

class PlotLegend {
public:
    bool visible() const { return visible_; }
    void setVisible(bool visible);
    QCPLegend* legend() const { return legend_; }

private:
    friend class SpectrumPlot;
    PlotLegend(SpectrumPlot& plot, QCPLegend* legend) : plot_(plot), legend_(legend) {}

    SpectrumPlot& plot_;
    QCPLegend* legend_;
    bool visible_ = true;
};

// The spectrum plot: one X and one Y axis, eight channels, a vertical legend of the channels
// marked for it, the title (kPlotTitle), white on black. Axes follow added points.
// Changes are drawn together at the next pass of the event loop (replotNow draws at once).
class SpectrumPlot : public QWidget {
    Q_OBJECT
public:
    static constexpr int kChannelCount = 8;

    explicit SpectrumPlot(QWidget* parent = nullptr);
    ~SpectrumPlot() override;

    PlotAxis& xAxis();
    PlotAxis& yAxis();
    int channelCount() const { return kChannelCount; }
    PlotChannel& channel(int index);
    const PlotChannel& channel(int index) const;
    PlotLegend& legend();
    QString titleText() const;

    // While paused the axes stay where they are as points arrive; resuming brings every
    // point into view again.
    bool paused() const { return paused_; }
    void setPaused(bool paused);

    // What dragging on the plot does: nothing, pan the axes, or draw a box to zoom into.
    enum class DragMode { None, Scroll, Zoom };
    DragMode dragMode() const { return dragMode_; }
    void setDragMode(DragMode mode);
    // The next drag draws a zoom box, whatever the drag mode; the mode then returns.
    void startZoomBox();
    bool zoomBoxPending() const { return zoomBoxOnce_; }
    // Both axes about their centres: a factor 2 halves the spans, 0.5 doubles them.
    void zoomBy(double factor);
    // Both axes to the data rectangle between two widget positions (a zoom box).
    void zoomToPixels(QPointF corner1, QPointF corner2);

    PlotDataCursor& dataCursor() { return *cursor_; }
    // What the latest Make Plot found untrustworthy: lines under the axes, bands behind traces.
    PlotNotes& notes() { return *notes_; }
    PlotShading& shading() { return *shading_; }
    PlotToolBar* toolBar() const { return toolBar_; }

    // Where the tools show their dialogs and find the program's one printer.
    void setServices(UserDialogs* dialogs, std::function<QPrinter&()> printer);
    UserDialogs* dialogs() const { return dialogs_; }
    QPrinter& printer();

    // A mark over the plot saying that it no longer shows the fields and photographs; the text
    // it shows, empty without it (out_of_date_mark.cpp).
    void setOutOfDate(bool outOfDate);
    bool outOfDate() const;
    QString outOfDateText() const;

    QCustomPlot* customPlot() const { return plot_; }
    void replotNow();
    void scheduleReplot();

signals:
    void dataChanged();   // points were added or deleted, or a channel shown or hidden
    void rangesChanged(); // an axis' range changed, whatever changed it

private:
    friend class PlotChannel;
    friend class PlotLegend;
    void track(std::span<const double> x, std::span<const double> y);
    void rebuildLegend();
    void placeLegend(bool visible);
    void applyInteractions();
    void mousePressed(QMouseEvent* event);
    void mouseMoved(QMouseEvent* event);

    QVBoxLayout* layout_ = nullptr;
    QCustomPlot* plot_ = nullptr;
    PlotToolBar* toolBar_ = nullptr;
    PlotDataCursor* cursor_ = nullptr;
    std::unique_ptr<PlotNotes> notes_;
    std::unique_ptr<PlotShading> shading_;
    UserDialogs* dialogs_ = nullptr;
    std::function<QPrinter&()> printerSource_;
    std::unique_ptr<QPrinter> ownPrinter_; // until the window gives its own
    DragMode dragMode_ = DragMode::None;
    bool zoomBoxOnce_ = false;
    QCPTextElement* title_ = nullptr;
    QCPLayoutGrid* legendColumn_ = nullptr; // the legend above a filler, right of the axes
    std::unique_ptr<PlotAxis> xAxis_;
    std::unique_ptr<PlotAxis> yAxis_;
    std::array<std::unique_ptr<PlotChannel>, kChannelCount> channels_;
    std::unique_ptr<PlotLegend> legend_;
    bool paused_ = false;
    QCPItemText* outOfDateMark_ = nullptr;
};

} // namespace prismara::ui
