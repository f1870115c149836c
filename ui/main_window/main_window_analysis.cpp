// SPDX-License-Identifier: GPL-3.0-or-later
// The analysis commands of the Measure menu: the peaks of the plotted trace and the
// Beer-Lambert series.
#include "main_window.h"

#include "beer_lambert_window.h"
#include "peak_marks.h"
#include "peak_table_window.h"

#include "spectrum_peaks.h"

#include <QMenu>

namespace prismara::ui {

namespace {

// Runs the two analysis commands, peak finding and the Beer-Lambert series, on what the session
// has plotted. Each window is made at its first use and kept in a member, so a null pointer means
// it has not been opened yet. The same list of peaks goes to the marks on the plot and to the
// table; when the plot is replaced, the marks are cleared, the table is set out of date and the
// series window is told of the change.
QString TraceName(Trace trace) {
    switch (trace) {
    case Trace::SampleIntensity:
        return QStringLiteral("Sample intensity");
    case Trace::ReferenceIntensity:
        return QStringLiteral("Reference intensity");
    case Trace::BothIntensities:
        return QStringLiteral("Both intensities");
    case Trace::Transmittance:
        return QStringLiteral("Transmittance minima");
    case Trace::Absorbance:
        return QStringLiteral("Absorbance");
    }
    return {};
}

} // namespace

void MainWindow::connectAnalysisCommands() {
    connect(ui_.peaksAction, &QAction::triggered, this,
            [this] { command([this] { findPeaks(); }); });
    connect(ui_.beerLambertAction, &QAction::triggered, this,
            [this] { command([this] { showBeerLambertSeries(); }); });
}

void MainWindow::forgetPlottedTrace() {
    ClearPeakMarks(*ui_.plot);
    // The listed peaks were those of the plot now replaced.
    if (peakTable_)
        peakTable_->setOutOfDate(true);
    if (seriesWindow_)
        seriesWindow_->plotChanged();
}

void MainWindow::notePlottedTrace() {
    if (seriesWindow_)
        seriesWindow_->plotChanged();
}

void MainWindow::findPeaks() {
    const MeasurementSession::Batch batch(session_);
    const std::optional<TracePlan>& plotted = session_.plotted();
    // One list of peaks belongs to one curve, so a plot of both intensities is refused like no
    // plot at all. The plan is dereferenced only after this test.
    if (!plotted || plotted->trace == Trace::BothIntensities) {
        showMessage(QStringLiteral("Peaks are found on one trace.  Plot the sample's or the "
                                   "reference's intensity, the transmittance or the absorbance "
                                   "first."));
        return;
    }
    const Trace trace = plotted->trace;
    const bool pixels = plotted->byPixel();
    // Trace, unit and drawn part come from the plot as made, not from the choices now selected, so
    // the marks belong to the curve on show.
    const std::vector<SpectrumPeak> peaks =
        PeaksOfTrace(session_.spectrum(Side::Sample), session_.spectrum(Side::Reference),
                     session_.ratio(), trace, plotted->drawn, &session_.measurableRange());
    // Absorbing bands are dips in transmittance, hence the last argument: minima for that trace,
    // maxima for the others.
    MarkPeaks(*ui_.plot, peaks, pixels, trace == Trace::Transmittance);
    if (!peakTable_)
        peakTable_ = new PeakTableWindow(this);
    peakTable_->setPeaks(peaks, pixels, TraceName(trace), trace == Trace::Transmittance);
    peakTable_->show();
    peakTable_->raise();
    session_.recordPeaksUsed();
}

void MainWindow::showBeerLambertSeries() {
    if (!seriesWindow_) {
        // The printer is handed over as a function, so programPrinter runs when the series window
        // asks for it and not when the window is made.
        seriesWindow_ = new BeerLambertWindow(
            session_, dialogs_, [this]() -> QPrinter& { return programPrinter(); }, this);
    }
    seriesWindow_->show();
    seriesWindow_->raise();
    seriesWindow_->activateWindow();
}

} // namespace prismara::ui
