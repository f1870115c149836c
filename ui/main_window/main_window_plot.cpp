// SPDX-License-Identifier: GPL-3.0-or-later
// Make Plot: the session's plot onto the plot view.
#include "main_window.h"

#include "plot_panel.h"

namespace prismara::ui {

void MainWindow::makePlot() {
    const MeasurementSession::Batch batch(session_);
    forgetPlottedTrace();
    session_.setNoteDecimalSeparator(wavelengthSeparator()); // notes read like the fields
    const PlotDescription description = session_.makePlot();
    for (const std::string& message : description.messages)
        showMessage(QString::fromStdString(message));
    plotPanel_->show(description);
    notePlottedTrace();
}

} // namespace prismara::ui
