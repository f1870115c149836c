// SPDX-License-Identifier: GPL-3.0-or-later
// The plot side of the window: the choices, Make Plot, the export and the plot.
#include "plot_panel.h"

#include "plot_description_view.h"
#include "spectrum_plot.h"

namespace prismara::ui {

PlotPanel::PlotPanel(MainWindowControls& ui, QWidget* area, SidePanel::Place place)
    : ui_(ui), area_(area), place_(std::move(place)) {}

void PlotPanel::build(bool classic) {
    ui_.traceGroup = new RadioGroup(QStringLiteral("Plot Trace Selection"),
                                    {"Intensity (Sample)", "Intensity (Reference)",
                                     "Intensity (Both)", "Transmittance", "Absorbance"},
                                    area_);
    ui_.abscissaGroup = new RadioGroup(QStringLiteral("Abscissa Selection"),
                                       {"Pixel Number", "Wavelength (nm)"}, area_);
    place_(ui_.traceGroup, "traceGroup");
    place_(ui_.abscissaGroup, "abscissaGroup");

    ui_.makePlotButton = new WrappingButton(QStringLiteral("Make Plot Compute T Compute A"), area_);
    ui_.exportButton =
        new WrappingButton(classic ? QStringLiteral("Generate CSV File for Excel")
                                   : QStringLiteral("Generate Tab-delimited TXT File for Excel"),
                           area_);
    place_(ui_.makePlotButton, "makePlotButton");
    place_(ui_.exportButton, "exportButton");

    ui_.plot = new SpectrumPlot(area_);
    place_(ui_.plot, "plot"); // no Tab stop: its tools are for the mouse, and it shows no focus
}

void PlotPanel::show(const PlotDescription& description) {
    ApplyPlotDescription(*ui_.plot, description);
    drawn_ = true;
    ui_.plot->setOutOfDate(false);
}

bool PlotPanel::showFreshness(const MeasurementSession& session) {
    // One rule: the plot is current while the session has not changed since it was made.
    const bool outOfDate = drawn_ && !session.plotIsCurrent();
    ui_.plot->setOutOfDate(outOfDate);
    return outOfDate;
}

void PlotPanel::showChoices(const MeasurementSession& session) {
    if (ui_.traceGroup->itemIndex() != static_cast<int>(session.trace()))
        ui_.traceGroup->setItemIndex(static_cast<int>(session.trace()));
    if (ui_.abscissaGroup->itemIndex() != static_cast<int>(session.abscissa()))
        ui_.abscissaGroup->setItemIndex(static_cast<int>(session.abscissa()));
}

} // namespace prismara::ui
