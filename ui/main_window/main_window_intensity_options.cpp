// SPDX-License-Identifier: GPL-3.0-or-later
// The intensity options of the Measure menu.
#include "main_window.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QSettings>

namespace prismara::ui {

namespace {

const QString kLineariseKey = QStringLiteral("Measure/LinearisedIntensities");
const QString kBackgroundKey = QStringLiteral("Measure/SubtractBackground");

} // namespace

// The choices are kept between runs in the program's settings. A program that has not named
// its maker (the window tests) keeps none, so it never reads or changes a user's choices.
bool MainWindow::keepsChoices() {
    return !QCoreApplication::organizationName().isEmpty();
}

void MainWindow::connectIntensityOptions() {
    // The choices kept from the last run.
    if (keepsChoices()) {
        const QSettings settings;
        ui_.lineariseAction->setChecked(settings.value(kLineariseKey, false).toBool());
        ui_.backgroundAction->setChecked(settings.value(kBackgroundKey, false).toBool());
    }
    // Over-exposed and too-dark ranges, and photographs taken with different settings, are
    // always pointed out in the window, whatever the choices.
    session_.setTrustChecks(true);
    ExtractionOptions options;
    options.linearise = ui_.lineariseAction->isChecked();
    options.subtractBackground = ui_.backgroundAction->isChecked();
    session_.setExtractionOptions(options);
    for (QAction* action : {ui_.lineariseAction, ui_.backgroundAction})
        connect(action, &QAction::toggled, this, [this, action](bool checked) {
            // A command like the others: the field being edited is taken first, and one it
            // refuses leaves the option as it was.
            const MeasurementSession::Batch batch(session_);
            bool committed = false;
            guarded([&] { committed = commitFocusedField(); });
            if (!committed) {
                const QSignalBlocker quiet(action);
                action->setChecked(!checked);
                return;
            }
            intensityOptionsChanged();
        });
}

void MainWindow::intensityOptionsChanged() {
    ExtractionOptions options;
    options.linearise = ui_.lineariseAction->isChecked();
    options.subtractBackground = ui_.backgroundAction->isChecked();
    // Taken at the next Make Plot; the plot shown keeps the numbers it was made with.
    session_.setExtractionOptions(options);
    if (keepsChoices()) {
        QSettings settings;
        settings.setValue(kLineariseKey, options.linearise);
        settings.setValue(kBackgroundKey, options.subtractBackground);
    }
    // The strips beside the band show while the background is subtracted (showMarkers).
}

} // namespace prismara::ui
