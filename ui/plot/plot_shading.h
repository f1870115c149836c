// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "plot_description.h"

#include <QColor>

#include <vector>

class QCustomPlot;
class QCPItemRect;

namespace prismara::ui {

// Translucent vertical bands behind the traces over the X ranges where a side's points cannot
// be trusted: light red where over-exposed, grey where too dark. They are part of the plot,
// so a saved or printed plot shows them too.
class PlotShading {
public:
    explicit PlotShading(QCustomPlot& plot) : plot_(plot) {}
    PlotShading(const PlotShading&) = delete;
    PlotShading& operator=(const PlotShading&) = delete;

    const std::vector<ShadedRange>& ranges() const { return ranges_; }
    // Replaces the bands; none clears them.
    void setRanges(const std::vector<ShadedRange>& ranges);

    static QColor colourOf(ShadedRange::Kind kind);

private:
    QCustomPlot& plot_;
    std::vector<ShadedRange> ranges_;
    std::vector<QCPItemRect*> bands_;
};

} // namespace prismara::ui
