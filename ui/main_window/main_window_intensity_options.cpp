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
bool MainWindow::KeepsChoices() {
    return !QCoreApplication::organizationName().isEmpty();
}

void MainWindow::AddIntensityOptions() {
    auto add = [this](const QString& caption, const char* name, const QString& key) {
        QAction* action = ui_.measureMenu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        action->setCheckable(true);
        action->setChecked(KeepsChoices() && QSettings().value(key, false).toBool());
        return action;
    };
    ui_.lineariseAction =
        add(QStringLiteral("sRGB-&Linearised Intensities"), "lineariseAction", kLineariseKey);
    ui_.backgroundAction = add(QStringLiteral("Subtract &Background Beside the Band"),
                               "backgroundAction", kBackgroundKey);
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
            guarded([&] { committed = CommitFocusedField(); });
            if (!committed) {
                const QSignalBlocker quiet(action);
                action->setChecked(!checked);
                return;
            }
            IntensityOptionsChanged();
        });
}

void MainWindow::IntensityOptionsChanged() {
    ExtractionOptions options;
    options.linearise = ui_.lineariseAction->isChecked();
    options.subtractBackground = ui_.backgroundAction->isChecked();
    // Taken at the next Make Plot; the plot shown keeps the numbers it was made with.
    session_.setExtractionOptions(options);
    if (KeepsChoices()) {
        QSettings settings;
        settings.setValue(kLineariseKey, options.linearise);
        settings.setValue(kBackgroundKey, options.subtractBackground);
    }
    // The strips beside the band show while the background is subtracted (ShowMarkers).
}

} // namespace prismara::ui
