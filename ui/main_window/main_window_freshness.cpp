// SPDX-License-Identifier: GPL-3.0-or-later
// Whether the plot still shows the session: a mark on it says when not.
#include "main_window.h"

#include "beer_lambert_window.h"
#include "peak_table_window.h"
#include "spectrum_plot.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>

#include <vector>

namespace prismara::ui {

void MainWindow::PlotInputsChanged() {
    if (session_.plotMade() && !(session_.plotIsCurrent() && !fieldsEditedSincePlot_)) {
        ui_.plot->setOutOfDate(true);
        if (peakTable_)
            peakTable_->setOutOfDate(true);
    }
    if (seriesWindow_)
        seriesWindow_->plotChanged();
}

void MainWindow::PlotMade() {
    fieldsEditedSincePlot_ = false;
    ui_.plot->setOutOfDate(false);
}

void MainWindow::ConnectPlotFreshness() {
    // A field typed in but not yet taken by the session changes the plot to come too.
    for (int n = 1; n <= kFieldCount; ++n)
        connect(ui_.field(Field(n)), &QLineEdit::textChanged, this, [this] {
            fieldsEditedSincePlot_ = true;
            PlotInputsChanged();
        });
    // The two groups are the session's trace and abscissa.
    for (int i = 0; i < ui_.traceGroup->count(); ++i)
        connect(ui_.traceGroup->button(i), &QAbstractButton::toggled, this, [this] {
            session_.setTrace(
                TraceAt(ui_.traceGroup->itemIndex()).value_or(Trace::SampleIntensity));
            PlotInputsChanged();
        });
    for (int i = 0; i < ui_.abscissaGroup->count(); ++i)
        connect(ui_.abscissaGroup->button(i), &QAbstractButton::toggled, this, [this] {
            session_.setAbscissa(AbscissaAt(ui_.abscissaGroup->itemIndex()));
            PlotInputsChanged();
        });
    // After any menu command has done its work (connected after the commands themselves, so
    // called after them): an option, a calibration from lines.
    std::vector<QMenu*> menus;
    for (QAction* action : menuBar()->actions()) {
        if (action->menu())
            menus.push_back(action->menu());
        else
            connect(action, &QAction::triggered, this, [this] { PlotInputsChanged(); });
    }
    for (size_t i = 0; i < menus.size(); ++i)
        for (QAction* action : menus[i]->actions()) {
            if (action->menu())
                menus.push_back(action->menu());
            else
                connect(action, &QAction::triggered, this, [this] { PlotInputsChanged(); });
        }
}

} // namespace prismara::ui
