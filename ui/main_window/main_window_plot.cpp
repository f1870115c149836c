// SPDX-License-Identifier: GPL-3.0-or-later
// Make Plot: the fields into the session, the session's plot onto the plot view.
#include "main_window.h"

#include "plot_description_view.h"
#include "spectrum_plot.h"

namespace prismara::ui {

void MainWindow::makePlot() {
    // One item of each group is always chosen.
    session_.setTrace(TraceAt(ui_.traceGroup->itemIndex()).value_or(Trace::SampleIntensity));
    session_.setAbscissa(AbscissaAt(ui_.abscissaGroup->itemIndex()));

    // The fields are the calibration; a field that is not a number ends the command here.
    const TracePlan plan = session_.plan();
    for (Side side : kBothSides)
        if (plan.uses(side))
            ReadSpectrumParameters(side);

    ForgetPlottedTrace();
    session_.setNoteDecimalSeparator(WavelengthSeparator()); // notes read like the fields
    const PlotDescription description = session_.makePlot();
    for (const std::string& message : description.messages)
        ShowMessage(QString::fromStdString(message));
    ApplyPlotDescription(*ui_.plot, description);
    NotePlottedTrace();
    PlotMade();
}

} // namespace prismara::ui
