// SPDX-License-Identifier: GPL-3.0-or-later
// Whether the plot still shows the fields, photographs and options: a mark on it says when not.
#include "main_window.h"

#include "spectrum_plot.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>

#include <vector>

namespace prismara::ui {

namespace {

void CollectChecks(const QMenu* menu, QList<bool>& checks) {
    if (menu == nullptr)
        return;
    for (const QAction* action : menu->actions()) {
        if (action->menu() != nullptr)
            CollectChecks(action->menu(), checks);
        else if (action->isCheckable())
            checks.push_back(action->isChecked());
    }
}

} // namespace

PlotInputs MainWindow::CurrentPlotInputs() const {
    PlotInputs inputs;
    for (int n = 1; n <= kFieldCount; ++n)
        inputs.fields.push_back(ui_.field(Field(n))->text());
    inputs.trace = ui_.traceGroup->itemIndex();
    inputs.abscissa = ui_.abscissaGroup->itemIndex();
    inputs.loaded = loaded_;
    inputs.photographLoads = photographLoads_;
    inputs.linearise = session_.extractionOptions().linearise;
    inputs.subtractBackground = session_.extractionOptions().subtractBackground;
    inputs.trustChecks = session_.trustChecks();
    for (Side side : kBothSides)
        inputs.fitted[size_t(IndexOf(side))] = session_.fittedCalibration(side).has_value();
    CollectChecks(ui_.measureMenu, inputs.menuChecks);
    return inputs;
}

void MainWindow::PlotInputsChanged() {
    if (plottedInputs_ && CurrentPlotInputs() != *plottedInputs_)
        ui_.plot->setOutOfDate(true);
}

void MainWindow::PlotMade() {
    plottedInputs_ = CurrentPlotInputs();
    ui_.plot->setOutOfDate(false);
}

void MainWindow::ConnectPlotFreshness() {
    for (int n = 1; n <= kFieldCount; ++n)
        connect(ui_.field(Field(n)), &QLineEdit::textChanged, this,
                [this] { PlotInputsChanged(); });
    for (RadioGroup* group : {ui_.traceGroup, ui_.abscissaGroup})
        for (int i = 0; i < group->count(); ++i)
            connect(group->button(i), &QAbstractButton::toggled, this,
                    [this] { PlotInputsChanged(); });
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
