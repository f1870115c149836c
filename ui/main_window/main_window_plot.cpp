// SPDX-License-Identifier: GPL-3.0-or-later
// Make Plot: the session's plot onto the plot view.
#include "main_window.h"

#include "plot_panel.h"

namespace prismara::ui {

void MainWindow::makePlot() {
    const MeasurementSession::Batch batch(session_);
    ForgetPlottedTrace();
    session_.setNoteDecimalSeparator(WavelengthSeparator()); // notes read like the fields
    const PlotDescription description = session_.makePlot();
    for (const std::string& message : description.messages)
        ShowMessage(QString::fromStdString(message));
    plotPanel_->show(description);
    NotePlottedTrace();
}

} // namespace prismara::ui
