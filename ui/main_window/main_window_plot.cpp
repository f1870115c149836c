// SPDX-License-Identifier: GPL-3.0-or-later
// Make Plot: the fields into the session, the session's plot onto the plot view.
#include "main_window.h"

#include "picture_image.h"
#include "plot_description_view.h"
#include "spectrum_plot.h"

namespace prismara::ui {

void MainWindow::makePlot() {
    // One item of each group is always chosen.
    const Trace trace = TraceAt(ui_.traceGroup->itemIndex()).value_or(Trace::SampleIntensity);
    const Abscissa abscissa = AbscissaAt(ui_.abscissaGroup->itemIndex());

    // The fields are the calibration; a field that is not a number ends the command here.
    for (Side side : kBothSides)
        if (TraceUsesSide(trace, side))
            ReadSpectrumParameters(side);

    std::vector<std::string> calibrationNotes;
    DropChangedFits(calibrationNotes);

    std::array<QImage, 2> converted;
    for (Side side : kBothSides) {
        if (LoadedOf(side))
            session_.setPicture(side,
                                ExtractionView(BitmapOf(side), converted[size_t(IndexOf(side))]));
        else
            session_.clearPicture(side);
    }
    ForgetPlottedTrace();
    session_.setNoteDecimalSeparator(WavelengthSeparator()); // notes read like the fields
    PlotDescription description = session_.makePlot(trace, abscissa);
    description.notes.insert(description.notes.begin(), calibrationNotes.begin(),
                             calibrationNotes.end());
    for (Side side : kBothSides)
        session_.releasePixels(side); // the views lapse with this command
    for (const std::string& message : description.messages)
        ShowMessage(QString::fromStdString(message));
    ApplyPlotDescription(*ui_.plot, description);
    if (description.content)
        NotePlottedTrace(trace, abscissa);
    PlotMade();
}

} // namespace prismara::ui
