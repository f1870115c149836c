// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "main_window_controls.h"
#include "side_panel.h"

#include "measurement_session.h"
#include "plot_description.h"

namespace prismara::ui {

// The plot side of the main window: what to plot (the trace and abscissa groups), Make Plot
// and the export, and the plot with its notes and tools. It draws the session's plot
// description and shows whether the plot is still the session's. Its widgets are found by
// role in the window's controls, where it puts them.
class PlotPanel {
public:
    PlotPanel(MainWindowControls& ui, QWidget* area, SidePanel::Place place);

    void build(bool classic); // in the designed order, which is the order they stack in
    SpectrumPlot& plot() const { return *ui_.plot; }

    // A Make Plot's description drawn: the plot is the session's again.
    void show(const PlotDescription& description);
    // The plot shows a Make Plot, of this measurement or the one before.
    bool showsAPlot() const { return drawn_; }
    // The mark on the plot while it is not the session's latest Make Plot; true when shown.
    bool showFreshness(const MeasurementSession& session);
    // The trace and abscissa the session will plot. The groups send a choice to the session
    // when toggled: the same choice sent back is no change.
    void showChoices(const MeasurementSession& session);

private:
    MainWindowControls& ui_;
    QWidget* area_;
    SidePanel::Place place_;
    bool drawn_ = false;
};

} // namespace prismara::ui
