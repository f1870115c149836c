// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "plot_output.h"

#include <QToolBar>

class QAction;
class QActionGroup;
class QMenu;

namespace prismara::ui {

class SpectrumPlot;

// The plot's own tools, left to right: resume, pause, scroll mode, zoom mode, zoom in, zoom
// out, zoom box, data cursor (with its readout menu), edit, copy, save and print.
class PlotToolBar : public QToolBar {
    Q_OBJECT
public:
    explicit PlotToolBar(SpectrumPlot& plot);

    QAction* Resume = nullptr;
    QAction* Pause = nullptr;
    QAction* ScrollMode = nullptr;
    QAction* ZoomMode = nullptr;
    QAction* ZoomIn = nullptr;
    QAction* ZoomOut = nullptr;
    QAction* ZoomBox = nullptr;
    QAction* DataCursor = nullptr;
    QAction* Edit = nullptr;
    QAction* Copy = nullptr;
    QAction* Save = nullptr;
    QAction* Print = nullptr;
    QMenu* CursorMenu = nullptr; // "Value X-Y" ... "Frequency"
    QMenu* SaveMenu = nullptr;   // Save's drop-down: the same for paper
    QAction* SaveForPaper = nullptr;
    QMenu* PrintMenu = nullptr; // Print's drop-down: the same for paper
    QAction* PrintForPaper = nullptr;

    // The tools' work, also reachable without a click (tests, the window).
    void editPlot();
    void savePlot(PlotStyle style = PlotStyle::Screen);
    void printPlot(PlotStyle style = PlotStyle::Screen);

    // Shows how the plot stands now (paused, drag mode, cursor) on the buttons.
    void syncWithPlot();

private:
    QAction* addTool(const QString& name, const QString& tip, int glyph);

    SpectrumPlot& plot_;
    QString lastSaved_;
};

} // namespace prismara::ui
