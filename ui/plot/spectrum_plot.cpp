// SPDX-License-Identifier: GPL-3.0-or-later
#include "spectrum_plot.h"

#include "plot_cursor.h"
#include "plot_notes.h"
#include "plot_scaling.h"
#include "plot_shading.h"
#include "plot_toolbar.h"

#include <qcustomplot.h>

#include <QMenu>
#include <QPrinter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace prismara::ui {

namespace {

// The fonts of the plot: Liberation Sans stands in for Tahoma and Arial.
const QString kPlotFontFamily = QStringLiteral("Liberation Sans");

// The size is in pixels, not points, so the text does not grow with the screen's DPI setting.
QFont PlotFont(int pixelSize, bool bold) {
    QFont font(kPlotFontFamily);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// `name` becomes the channel's fixed name, while `title` becomes the graph's name, which the
// legend shows and setTitleText can replace.
struct ChannelDesign {
    const char* name;
    const char* title;
    QColor color;
};

// The row index is the channel index, so reordering rows changes which channel gets which title
// and colour.
const ChannelDesign kChannelDesigns[SpectrumPlot::kChannelCount] = {
    {"Channel 1", "Sample", QColor(255, 0, 0)},
    {"Channel 2", "Reference", QColor(0, 255, 0)},
    {"Channel 3", "Channel 3", QColor(0, 128, 255)},
    {"Channel 4", "Channel 4", QColor(255, 255, 255)},
    {"Channel 5", "Red Reference", QColor(255, 128, 128)},
    {"Channel 6", "Green Reference", QColor(0, 128, 0)},
    {"Channel 7", "Blue Reference", QColor(0, 0, 255)},
    {"Channel 8", "Reference I Total", QColor(255, 255, 0)},
};

// The smallest and largest finite value of a run; lo > hi when there is none.
std::pair<double, double> FiniteBounds(std::span<const double> values) {
    // Starting from reversed infinities makes a run without finite values come out as lo > hi,
    // which PlotAxis::include ignores. For NaN, 3, 1 the result is 1 and 3.
    double lo = std::numeric_limits<double>::infinity();
    double hi = -lo;
    for (double v : values) {
        if (!std::isfinite(v))
            continue;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    return {lo, hi};
}

} // namespace

// Major ticks a fixed step apart, counted from an anchor (the Min the program set), so an
// axis from 400 to 720 with increment 64 is labelled 400, 464, ... 720. Without a usable
// step the axis chooses its own ticks.
class AnchoredTicker : public QCPAxisTicker {
public:
    // Both fields are written by PlotAxis::rangeChanged before the redraw; a step of 0 hands the
    // choice back to the base class.
    double step = 0;
    double anchor = 0;

protected:
    // The base class also derives the sub-ticks from this step, so it must be the same one
    // createTickVector uses.
    double getTickStep(const QCPRange& range) override {
        return step > 0 ? step : QCPAxisTicker::getTickStep(range);
    }

    QVector<double> createTickVector(double tickStep, const QCPRange& range) override {
        if (!(step > 0))
            return QCPAxisTicker::createTickVector(tickStep, range);
        QVector<double> ticks;
        // Ticks are whole counts k of the step from the anchor. For 400 to 720 with anchor 400 and
        // step 64, k runs from 0 to 5. The 1e-9 slack keeps a tick at the edge of the range when
        // rounding leaves the quotient at, say, 4.9999999999.
        const double first = std::ceil((range.lower - anchor) / step - 1e-9);
        const double last = std::floor((range.upper - anchor) / step + 1e-9);
        // AxisTickStep keeps this small; the bound only guards against a wild range.
        for (double k = first; k <= last && ticks.size() <= 4 * kMaxMajorTicks; ++k) {
            // Multiplying from the anchor, instead of adding the step repeatedly, keeps rounding
            // errors from piling up along the axis.
            double tick = anchor + k * step;
            if (std::fabs(tick) < step * 1e-9)
                tick = 0; // no "1e-15" label where the count meets zero
            ticks.append(tick);
        }
        return ticks;
    }
};

// --- axis ---

PlotAxis::PlotAxis(SpectrumPlot& plot, QCPAxis* axis)
    : plot_(plot), axis_(axis), ticker_(new AnchoredTicker) {
    axis_->setTicker(ticker_);
    // Range changes made by QCustomPlot itself, such as panning with the mouse, reach the ticker
    // and the plot's listeners only through this connection.
    QObject::connect(axis_, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), &plot_,
                     [this](const QCPRange&) { rangeChanged(); });
}

void PlotAxis::setTitle(const QString& title) {
    title_ = title;
    updateLabel();
}

void PlotAxis::setTitleShow(bool show) {
    titleShow_ = show;
    updateLabel();
}

void PlotAxis::updateLabel() {
    // Hiding the title only blanks the label; title_ keeps the text for when it is shown again.
    axis_->setLabel(titleShow_ ? title_ : QString());
    plot_.scheduleReplot();
}

double PlotAxis::min() const {
    return axis_->range().lower;
}

double PlotAxis::span() const {
    return axis_->range().size();
}

void PlotAxis::setMin(double min) {
    // The anchor is stored first because setRange ends in rangeChanged, which copies it to the
    // ticker. setSpan, zooming and tracking leave it alone, so the labelled values stay put as the
    // view moves.
    anchor_ = min;
    setRange(min, span());
}

void PlotAxis::setSpan(double span) {
    setRange(min(), span);
}

void PlotAxis::setRange(double min, double span) {
    if (!std::isfinite(min))
        min = 0;
    if (!std::isfinite(span) || !(span > 0))
        span = 1;
    axis_->setRange(min, min + span);
    // QCPAxis emits nothing when the range is unchanged, so this call makes sure that a new anchor
    // still reaches the ticker. When the range does change, the connection has already run it
    // once, and listeners of rangesChanged must accept the repeat.
    rangeChanged();
}

void PlotAxis::setDesiredIncrement(double increment) {
    desiredIncrement_ = increment;
    rangeChanged();
}

double PlotAxis::tickStep() const {
    return ticker_->step;
}

void PlotAxis::rangeChanged() {
    // The step follows the span so that no range can crowd the axis with ticks.
    ticker_->step = AxisTickStep(span(), desiredIncrement_);
    ticker_->anchor = anchor_;
    emit plot_.rangesChanged();
    plot_.scheduleReplot();
}

// Tracking only widens: a range of 0 to 100 given points from 50 to 120 becomes 0 to 120 and never
// shrinks back. Reversed bounds mean that there was nothing finite to show.
void PlotAxis::include(double lo, double hi) {
    if (!trackingEnabled_ || lo > hi)
        return;
    const QCPRange range = axis_->range();
    const double newLo = std::min(range.lower, lo);
    const double newHi = std::max(range.upper, hi);
    // Points already in view cause no signal and no recalculated ticks, the usual case while data
    // streams in.
    if (newLo == range.lower && newHi == range.upper)
        return;
    setRange(newLo, newHi - newLo);
}

// --- channel ---

PlotChannel::PlotChannel(SpectrumPlot& plot, QCPGraph* graph, QString name)
    : plot_(plot), graph_(graph), name_(std::move(name)) {}

QString PlotChannel::titleText() const {
    return graph_->name();
}

void PlotChannel::setTitleText(const QString& title) {
    graph_->setName(title);
    plot_.scheduleReplot();
}

void PlotChannel::setVisible(bool visible) {
    visible_ = visible;
    graph_->setVisible(visible);
    plot_.rebuildLegend();
    emit plot_.dataChanged(); // what is shown changed
}

void PlotChannel::setVisibleInLegend(bool visible) {
    visibleInLegend_ = visible;
    plot_.rebuildLegend();
}

QColor PlotChannel::color() const {
    return graph_->pen().color();
}

void PlotChannel::setColor(const QColor& color) {
    graph_->setPen(QPen(color, 1));
    plot_.scheduleReplot();
}

int PlotChannel::count() const {
    return graph_->dataCount();
}

// Points are counted in X order, not in order of arrival, and `index` must lie between 0 and
// count() - 1.
double PlotChannel::x(int index) const {
    return graph_->data()->at(index)->key;
}

double PlotChannel::y(int index) const {
    return graph_->data()->at(index)->value;
}

// The start means the smallest X values, since the graph holds its points sorted. With 5 points
// held, deleting 2 keeps those at indexes 2 to 4.
void PlotChannel::deletePoints(int count) {
    const int held = this->count();
    if (count <= 0 || held == 0)
        return;
    if (count >= held) {
        graph_->data()->clear();
    } else {
        QVector<QCPGraphData> rest(graph_->data()->constBegin() + count,
                                   graph_->data()->constEnd());
        // The remainder of a sorted run is still sorted, and `true` tells the container so and
        // spares it a sort.
        graph_->data()->set(rest, true);
    }
    emit plot_.dataChanged();
    plot_.scheduleReplot();
}

void PlotChannel::addPoint(double x, double y) {
    // The spans point at this call's own parameters, which is enough because addPoints copies the
    // values into the graph before it returns.
    addPoints({&x, 1}, {&y, 1});
}

void PlotChannel::addPoints(std::span<const double> x, std::span<const double> y) {
    // With unequal lengths the surplus of the longer run is dropped.
    const size_t n = std::min(x.size(), y.size());
    if (n == 0)
        return;
    x = x.first(n);
    y = y.first(n);
    QVector<QCPGraphData> points;
    points.reserve(static_cast<qsizetype>(n));
    // Points go after the ones held; the graph keeps them in X order, which they already have
    // for spectra (indexes and calibrated wavelengths rise).
    bool sorted = count() == 0 || !(x[0] < graph_->data()->constEnd()[-1].key);
    // Equal X values count as sorted. After a held point at 5, the run 5, 6, 7 can be appended as
    // it is, while 5, 7, 6 clears the flag and makes the container sort.
    for (size_t i = 0; i < n; ++i) {
        if (i > 0 && x[i] < x[i - 1])
            sorted = false;
        points.append(QCPGraphData(x[i], y[i]));
    }
    graph_->data()->add(points, sorted);
    // While paused this does nothing: the points are held but the axes wait until setPaused(false)
    // scans the channels.
    plot_.track(x, y);
    emit plot_.dataChanged();
    plot_.scheduleReplot();
}

// --- legend ---

void PlotLegend::setVisible(bool visible) {
    // This records the wish only; placeLegend also needs at least one listed channel before it
    // shows the legend.
    visible_ = visible;
    plot_.placeLegend(visible);
}

// --- plot ---

SpectrumPlot::SpectrumPlot(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("plot"));
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    plot_ = new QCustomPlot(this);
    plot_->setObjectName(QStringLiteral("PlotArea"));
    layout_->addWidget(plot_);

    plot_->setBackground(QBrush(Qt::black));
    plot_->axisRect()->setBackground(QBrush(Qt::black));
    plot_->setNotAntialiasedElements(QCP::aeAll); // sharp one-pixel traces, and fast
    const QPen white(Qt::white, 1);
    for (QCPAxis* axis : {plot_->xAxis, plot_->yAxis}) {
        axis->setBasePen(white);
        axis->setTickPen(white);
        axis->setSubTickPen(white);
        axis->setTickLabelColor(Qt::white);
        axis->setTickLabelFont(PlotFont(11, false));
        axis->setLabelColor(Qt::white);
        axis->setLabelFont(PlotFont(13, true));
        axis->grid()->setVisible(true);
        axis->grid()->setPen(QPen(QColor(96, 96, 96), 1, Qt::DotLine));
        axis->grid()->setZeroLinePen(Qt::NoPen);
    }
    // The constructor of PlotAxis is private and open to this class as a friend, which
    // std::make_unique could not use.
    xAxis_.reset(new PlotAxis(*this, plot_->xAxis));
    yAxis_.reset(new PlotAxis(*this, plot_->yAxis));
    xAxis_->setTitle(QStringLiteral("X-Axis 1"));
    yAxis_->setTitle(QStringLiteral("Y-Axis 1"));
    xAxis_->setDesiredIncrement(20);
    for (PlotAxis* axis : {xAxis_.get(), yAxis_.get()}) {
        axis->setMin(0);
        axis->setSpan(100);
    }

    title_ = new QCPTextElement(plot_, kPlotTitle, PlotFont(19, true));
    title_->setTextColor(Qt::white);
    // The new row moves the axes from row 0 to row 1. From here on the title is at (0, 0), the
    // axes at (1, 0) and the legend column at (1, 1), the cell that placeLegend tests.
    plot_->plotLayout()->insertRow(0);
    plot_->plotLayout()->addElement(0, 0, title_);

    // The legend lists its channels top to bottom in a column right of the axes, above a
    // filler that takes the rest of the height.
    QCPLegend* legend = plot_->legend;
    // QCustomPlot starts the legend inside the axis rectangle, where it would lie over the traces.
    plot_->axisRect()->insetLayout()->take(legend);
    legend->setFillOrder(QCPLayoutGrid::foRowsFirst);
    // A wrap of 0 means that no second column is begun, however many channels are listed.
    legend->setWrap(0);
    legend->setBrush(QBrush(Qt::black));
    legend->setBorderPen(QPen(QColor(128, 128, 128)));
    legend->setFont(PlotFont(11, false));
    legend->setTextColor(Qt::white);
    legend->setIconSize(20, 10);
    legendColumn_ = new QCPLayoutGrid;
    plot_->plotLayout()->addElement(1, 1, legendColumn_);
    legendColumn_->addElement(0, 0, legend);
    legendColumn_->addElement(1, 0, new QCPLayoutElement(plot_));
    // Stretch factors must be above zero, so a tiny one stands for "no more than needed": the
    // filler gets the spare height here, and the axes the spare width below.
    legendColumn_->setRowStretchFactor(0, 0.001);
    legendColumn_->setMargins(QMargins(0, 8, 6, 0));
    plot_->plotLayout()->setColumnStretchFactor(1, 0.001);
    legend_.reset(new PlotLegend(*this, legend));
    legend->setVisible(true);

    for (int i = 0; i < kChannelCount; ++i) {
        QCPGraph* graph = plot_->addGraph(plot_->xAxis, plot_->yAxis);
        graph->setName(QString::fromLatin1(kChannelDesigns[i].title));
        graph->setPen(QPen(kChannelDesigns[i].color, 1));
        graph->setLineStyle(QCPGraph::lsLine);
        // QCustomPlot lists a new graph in the legend by itself; here rebuildLegend alone decides,
        // from the channel flags.
        graph->removeFromLegend();
        channels_[static_cast<size_t>(i)].reset(
            new PlotChannel(*this, graph, QString::fromLatin1(kChannelDesigns[i].name)));
    }
    // Needs legend_ and the whole channel array, since it goes through both. No channel is marked
    // yet, so it takes the empty column out of the layout.
    rebuildLegend();

    cursor_ = new PlotDataCursor(*this);
    notes_ = std::make_unique<PlotNotes>(*plot_, *layout_, *this);
    shading_ = std::make_unique<PlotShading>(*plot_);
    toolBar_ = new PlotToolBar(*this);
    // Index 0 puts the toolbar above the plot, which was added to the layout earlier.
    layout_->insertWidget(0, toolBar_);
    connect(plot_, &QCustomPlot::mousePress, this, [this](QMouseEvent* e) { mousePressed(e); });
    connect(plot_, &QCustomPlot::mouseMove, this, [this](QMouseEvent* e) { mouseMoved(e); });
    connect(plot_->selectionRect(), &QCPSelectionRect::accepted, this,
            [this](const QRect& rect, QMouseEvent*) {
                zoomToPixels(rect.topLeft(), rect.bottomRight());
                // A box asked for with startZoomBox serves one drag; applyInteractions then
                // restores the behaviour of dragMode_.
                if (zoomBoxOnce_) {
                    zoomBoxOnce_ = false;
                    applyInteractions();
                }
            });
    applyInteractions();
}

SpectrumPlot::~SpectrumPlot() {
    // A legend column taken out of the plot's layout is no longer the plot's to delete.
    if (legendColumn_ && !legend_->visible())
        delete legendColumn_;
}

PlotAxis& SpectrumPlot::xAxis() {
    return *xAxis_;
}

PlotAxis& SpectrumPlot::yAxis() {
    return *yAxis_;
}

PlotChannel& SpectrumPlot::channel(int index) {
    // at() throws std::out_of_range for a bad index; a negative one turns into a huge size_t and
    // is caught as well.
    return *channels_.at(static_cast<size_t>(index));
}

const PlotChannel& SpectrumPlot::channel(int index) const {
    return *channels_.at(static_cast<size_t>(index));
}

PlotLegend& SpectrumPlot::legend() {
    return *legend_;
}

QString SpectrumPlot::titleText() const {
    return title_->text();
}

void SpectrumPlot::setPaused(bool paused) {
    paused_ = paused;
    if (toolBar_)
        toolBar_->syncWithPlot();
    if (paused_)
        return;
    // Points that came in during the pause were not tracked, so the held data is scanned in full.
    // Hidden channels count too, and an axis with tracking switched off still stays where it is.
    for (const auto& channel : channels_) {
        const int n = channel->count();
        if (n == 0)
            continue;
        // The initialisers run left to right, so yLo and yHi can build on xLo. Key and value are
        // tested apart below: a point with a NaN reading still widens the X axis.
        double xLo = std::numeric_limits<double>::infinity(), xHi = -xLo, yLo = xLo, yHi = -xLo;
        for (auto it = channel->graph()->data()->constBegin();
             it != channel->graph()->data()->constEnd(); ++it) {
            if (std::isfinite(it->key)) {
                xLo = std::min(xLo, it->key);
                xHi = std::max(xHi, it->key);
            }
            if (std::isfinite(it->value)) {
                yLo = std::min(yLo, it->value);
                yHi = std::max(yHi, it->value);
            }
        }
        xAxis_->include(xLo, xHi);
        yAxis_->include(yLo, yHi);
    }
}

void SpectrumPlot::track(std::span<const double> x, std::span<const double> y) {
    if (paused_)
        return;
    const auto [xLo, xHi] = FiniteBounds(x);
    const auto [yLo, yHi] = FiniteBounds(y);
    xAxis_->include(xLo, xHi);
    yAxis_->include(yLo, yHi);
}

void SpectrumPlot::rebuildLegend() {
    // Entries in channel order; a hidden channel is not listed whatever its legend flag.
    QCPLegend* legend = legend_->legend();
    // Clearing removes the legend's entries, not the graphs; adding them afresh is what keeps
    // channel order when one is shown again.
    legend->clearItems();
    for (const auto& channel : channels_)
        if (channel->visible() && channel->visibleInLegend())
            channel->graph()->addToLegend(legend);
    placeLegend(legend_->visible());
}

void SpectrumPlot::placeLegend(bool visible) {
    // A hidden legend gives its column back to the axes; one listing nothing is not drawn
    // either (at start no channel is listed).
    const bool shown = visible && legend_->legend()->itemCount() > 0;
    QCPLayoutGrid* layout = plot_->plotLayout();
    // The layout itself is asked whether the column is in place, so repeated calls neither add it
    // twice nor take it out twice.
    const bool placed = layout->hasElement(1, 1) && layout->element(1, 1) == legendColumn_;
    if (shown && !placed) {
        layout->addElement(1, 1, legendColumn_);
        // simplify() drops the emptied column together with its stretch factor, so the factor has
        // to be set again on return.
        layout->setColumnStretchFactor(1, 0.001);
    } else if (!shown && placed) {
        layout->take(legendColumn_);
        layout->simplify();
    }
    legend_->legend()->setVisible(shown);
    scheduleReplot();
}

void SpectrumPlot::setDragMode(DragMode mode) {
    dragMode_ = mode;
    // Picking a mode also cancels a zoom box that was asked for but not yet drawn.
    zoomBoxOnce_ = false;
    applyInteractions();
}

void SpectrumPlot::startZoomBox() {
    zoomBoxOnce_ = true;
    applyInteractions();
}

void SpectrumPlot::applyInteractions() {
    // Dragging does nothing until the user picks a mode on the toolbar.
    const bool box = zoomBoxOnce_ || dragMode_ == DragMode::Zoom;
    // With srmCustom QCustomPlot only draws the rectangle and reports it through `accepted`; the
    // zoom itself is done by zoomToPixels, so it goes through PlotAxis::setRange.
    plot_->setSelectionRectMode(box ? QCP::srmCustom : QCP::srmNone);
    // A pending box switches panning off even in Scroll mode; otherwise one drag would have two
    // meanings.
    plot_->setInteractions(!box && dragMode_ == DragMode::Scroll
                               ? QCP::Interactions(QCP::iRangeDrag)
                               : QCP::Interactions());
    plot_->axisRect()->setRangeDrag(Qt::Horizontal | Qt::Vertical);
    plot_->setCursor(box                             ? Qt::CrossCursor
                     : dragMode_ == DragMode::Scroll ? Qt::OpenHandCursor
                                                     : Qt::ArrowCursor);
    if (toolBar_)
        toolBar_->syncWithPlot();
}

void SpectrumPlot::zoomBy(double factor) {
    // Written this way the test turns away NaN along with zero and negative factors.
    if (!(factor > 0))
        return;
    for (PlotAxis* axis : {xAxis_.get(), yAxis_.get()}) {
        // For 400 to 720 and a factor of 2 the centre is 560 and the new span 160, giving 480 to
        // 640.
        const double centre = axis->min() + axis->span() / 2;
        const double span = axis->span() / factor;
        axis->setRange(centre - span / 2, span);
    }
}

void SpectrumPlot::zoomToPixels(QPointF corner1, QPointF corner2) {
    const double x1 = plot_->xAxis->pixelToCoord(corner1.x());
    const double x2 = plot_->xAxis->pixelToCoord(corner2.x());
    const double y1 = plot_->yAxis->pixelToCoord(corner1.y());
    const double y2 = plot_->yAxis->pixelToCoord(corner2.y());
    // A click without a drag is no box.
    if (x1 == x2 || y1 == y2)
        return;
    // The corners may come in any order, and pixel Y grows downwards while the axis grows upwards,
    // so the lower bound and the size are worked out from both.
    xAxis_->setRange(std::min(x1, x2), std::fabs(x2 - x1));
    yAxis_->setRange(std::min(y1, y2), std::fabs(y2 - y1));
}

void SpectrumPlot::mousePressed(QMouseEvent* event) {
    if (!cursor_->visible())
        return;
    if (event->button() == Qt::RightButton) {
        toolBar_->CursorMenu->popup(event->globalPosition().toPoint());
        return;
    }
    // The left button moves a cursor only when dragging has no other use, so panning or drawing a
    // box leaves the cursors where they are.
    if (event->button() == Qt::LeftButton && dragMode_ == DragMode::None && !zoomBoxOnce_)
        cursor_->moveNearestCursor(event->position());
}

void SpectrumPlot::mouseMoved(QMouseEvent* event) {
    // A move event carries no button of its own, so the held buttons are tested, under the same
    // conditions as the press.
    if (cursor_->visible() && (event->buttons() & Qt::LeftButton) && dragMode_ == DragMode::None &&
        !zoomBoxOnce_)
        cursor_->moveNearestCursor(event->position());
}

void SpectrumPlot::setServices(UserDialogs* dialogs, std::function<QPrinter&()> printer) {
    // The pointer is kept as given and not deleted here, so the dialogs must outlive their use by
    // the plot.
    dialogs_ = dialogs;
    printerSource_ = std::move(printer);
}

QPrinter& SpectrumPlot::printer() {
    // The supplied source wins on each call, even if a printer of our own was made earlier. That
    // one is created on first need and then reused.
    if (printerSource_)
        return printerSource_();
    if (!ownPrinter_)
        ownPrinter_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *ownPrinter_;
}

void SpectrumPlot::replotNow() {
    plot_->replot(QCustomPlot::rpImmediateRefresh);
}

void SpectrumPlot::scheduleReplot() {
    // Queued requests merge into one redraw, so setters can call this freely. The check covers
    // calls made before the plot widget exists.
    if (plot_)
        plot_->replot(QCustomPlot::rpQueuedReplot);
}

} // namespace prismara::ui

// The meta-object code, compiled with this file instead of in a translation unit of its own.
#include "moc_spectrum_plot.cpp"
