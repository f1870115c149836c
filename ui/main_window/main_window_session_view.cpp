// SPDX-License-Identifier: GPL-3.0-or-later
// The window as a view of the session: what the session says changed is redrawn from it.
#include "main_window.h"

#include "beer_lambert_window.h"
#include "number_format.h"
#include "peak_table_window.h"
#include "plot_panel.h"
#include "spectrum_plot.h"

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QRadioButton>

namespace prismara::ui {

void MainWindow::sessionChanged(const SessionChange& change) {
    // Told at the end of a command, when nothing is left to catch an error.
    try {
        if (change.values) {
            showFields();
            showChoices();
            showMarkers();
        }
        if (change.values || change.plot)
            showPlotFreshness();
        if (change.values || change.saved)
            showTitle();
    } catch (const std::exception& error) {
        dialogs_.showError(this, QString::fromStdString(error.what()));
    }
}

QString MainWindow::sessionFieldText(Field field) const {
    if (field == Field::BandWidth)
        return QString::fromStdString(FormatInteger(session_.bandWidth()));
    const bool sample = field < Field::BandWidth;
    const int index =
        sample ? int(field) - int(Field::SampleBlueNm) : int(field) - int(Field::ReferenceBlueNm);
    return sessionFieldTexts(sample ? Side::Sample : Side::Reference)[size_t(index)];
}

void MainWindow::showFields() {
    for (Side side : kBothSides)
        panelOf(side).showFields(session_, wavelengthSeparator());
    // The band width is both sides': shown beside them.
    const QString width = sessionFieldText(Field::BandWidth);
    if (!ui_.bandWidthEdit->isModified() && ui_.bandWidthEdit->text() != width)
        ui_.bandWidthEdit->setText(width);
}

void MainWindow::showChoices() {
    plotPanel_->showChoices(session_);
    const QSignalBlocker quietLinearise(ui_.lineariseAction);
    const QSignalBlocker quietBackground(ui_.backgroundAction);
    ui_.lineariseAction->setChecked(session_.extractionOptions().linearise);
    ui_.backgroundAction->setChecked(session_.extractionOptions().subtractBackground);
}

void MainWindow::showMarkers() {
    for (Side side : kBothSides) {
        std::optional<DrawnMarkers>& drawn = drawnMarkers_[size_t(IndexOf(side))];
        // A side without a photograph keeps its pane as it is: redrawing it would paint a
        // photograph whose load was refused, or measure the ends against an empty picture.
        if (!loadedOf(side)) {
            drawn.reset();
            continue;
        }
        const TSpectrum& s = spectrumOf(side);
        const DrawnMarkers now{session_.photographNumber(side),
                               s.BlueX,
                               s.BlueY,
                               s.RedX,
                               s.RedY,
                               s.SpectrumWidth,
                               session_.extractionOptions().subtractBackground};
        if (drawn == now)
            continue;
        drawn = now;
        drawSpectrumMarkers(bitmapOf(side), pictureOf(side), s);
    }
}

void MainWindow::showPlotFreshness() {
    const bool outOfDate = plotPanel_->showFreshness(session_);
    if (outOfDate && peakTable_)
        peakTable_->setOutOfDate(true);
    if (seriesWindow_)
        seriesWindow_->plotChanged();
}

void MainWindow::showTitle() {
    // Qt's way: the file for the platform, "[*]" where the mark of unsaved changes goes.
    const QString file = QFile::decodeName(QByteArray::fromStdString(session_.fileName()));
    setWindowFilePath(file);
    setWindowTitle(
        file.isEmpty()
            ? kApplicationTitle + QStringLiteral("[*]")
            : QStringLiteral("%1[*] - %2").arg(QFileInfo(file).fileName(), kApplicationTitle));
    setWindowModified(session_.hasUnsavedWork());
}

void MainWindow::connectChoices() {
    for (int i = 0; i < ui_.traceGroup->count(); ++i)
        connect(ui_.traceGroup->button(i), &QAbstractButton::toggled, this, [this] {
            guarded([this] {
                session_.setTrace(
                    TraceAt(ui_.traceGroup->itemIndex()).value_or(Trace::SampleIntensity));
            });
        });
    for (int i = 0; i < ui_.abscissaGroup->count(); ++i)
        connect(ui_.abscissaGroup->button(i), &QAbstractButton::toggled, this, [this] {
            guarded([this] { session_.setAbscissa(AbscissaAt(ui_.abscissaGroup->itemIndex())); });
        });
}

} // namespace prismara::ui
