// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot_shading.h"

#include <qcustomplot.h>

namespace prismara::ui {

namespace {

// Above the grid and below the traces, so the shading never hides a point.
const QString kShadingLayer = QStringLiteral("shading");

QCPLayer* ShadingLayer(QCustomPlot& plot) {
    if (QCPLayer* layer = plot.layer(kShadingLayer))
        return layer;
    plot.addLayer(kShadingLayer, plot.layer(QStringLiteral("main")), QCustomPlot::limBelow);
    return plot.layer(kShadingLayer);
}

} // namespace

QColor PlotShading::colourOf(ShadedRange::Kind kind) {
    switch (kind) {
    case ShadedRange::Kind::OverExposed:
        return QColor(255, 80, 80, 80);
    case ShadedRange::Kind::TooDark:
        return QColor(160, 160, 160, 64);
    case ShadedRange::Kind::BeyondRange:
        // Apart from both: the trace is real here, but only a bound.
        return QColor(90, 120, 255, 56);
    }
    return {};
}

void PlotShading::setRanges(const std::vector<ShadedRange>& ranges) {
    for (QCPItemRect* band : bands_)
        plot_.removeItem(band);
    bands_.clear();
    ranges_ = ranges;
    for (const ShadedRange& range : ranges_) {
        auto* band = new QCPItemRect(&plot_);
        band->setLayer(ShadingLayer(plot_));
        band->setSelectable(false);
        band->setClipToAxisRect(true);
        // From the range's X ends, over the axes' whole height however they are zoomed.
        for (QCPItemPosition* corner : {band->topLeft, band->bottomRight}) {
            corner->setTypeX(QCPItemPosition::ptPlotCoords);
            corner->setTypeY(QCPItemPosition::ptAxisRectRatio);
        }
        band->topLeft->setCoords(range.from, 0);
        band->bottomRight->setCoords(range.to, 1);
        band->setPen(Qt::NoPen);
        band->setBrush(colourOf(range.kind));
        bands_.push_back(band);
    }
    plot_.replot(QCustomPlot::rpQueuedReplot);
}

} // namespace prismara::ui
