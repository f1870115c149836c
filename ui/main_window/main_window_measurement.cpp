// SPDX-License-Identifier: GPL-3.0-or-later
// The whole measurement in a file: File > Open Measurement, Save Measurement and the recent
// ones.
#include "main_window.h"

#include "file_patterns.h"
#include "native_path.h"

#include "beer_lambert_window.h"
#include "session_measurement.h"
#include "spectrum_plot.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QSettings>

namespace prismara::ui {

namespace {

const QString kRecentKey = QStringLiteral("File/RecentMeasurements");
constexpr int kRecentCount = 6;

} // namespace

void MainWindow::connectMeasurementCommands() {
    connect(ui_.openMeasurementAction, &QAction::triggered, this,
            [this] { command([this] { openMeasurement(); }); });
    connect(ui_.saveMeasurementAction, &QAction::triggered, this,
            [this] { command([this] { saveMeasurement(); }); });
    updateRecentMeasurements();
}

void MainWindow::saveMeasurement() {
    const MeasurementSession::Batch batch(session_);
    SaveFileRequest request;
    request.defaultSuffix = QStringLiteral("json");
    request.fileName =
        measurementFileName_.isEmpty() ? QStringLiteral("measurement.json") : measurementFileName_;
    request.confirmOverwrite = true;
    request.filter = QStringLiteral("Measurements (*.json)");
    const std::optional<QString> chosen = dialogs_.getSaveFileName(this, request);
    if (!chosen)
        return;
    measurementFileName_ = *chosen;
    const std::string path = NativePath(*chosen);
    const FileResult saved = WriteMeasurementFile(path, MeasurementOfSession(session_, path));
    if (!saved.ok()) {
        showMessage(QString::fromStdString(saved.error));
        return;
    }
    session_.markSavedAs(path);
    rememberMeasurement(*chosen);
}

void MainWindow::openMeasurement() {
    OpenFileRequest request;
    request.caption = QStringLiteral("Open Measurement");
    request.filter = QStringLiteral("Measurements (*.json) | *.json");
    request.patterns = MeasurementPatterns();
    request.folder = QStringLiteral(".");
    request.selectedFile = measurementFileName_;
    if (const std::optional<QString> chosen = dialogs_.getOpenFileName(this, request))
        openMeasurementFile(*chosen);
}

bool MainWindow::openMeasurementFile(const QString& fileName) {
    const MeasurementSession::Batch batch(session_);
    measurementFileName_ = fileName;
    const std::string path = NativePath(fileName);
    const MeasurementReading reading = ReadMeasurementFile(path);
    if (!reading.ok()) {
        showMessage(QString::fromStdString(reading.error));
        return false;
    }
    // Restored into a session of its own: a refusal leaves the window's exactly as it was.
    std::array<std::optional<std::string>, 2> relocated;
    for (;;) {
        auto restored = std::make_unique<MeasurementSession>(session_.edition());
        const MeasurementRestore result =
            RestoreMeasurement(*restored, *reading.measurement, path, relocated);
        if (result.ok()) {
            session_ = std::move(*restored);
            break;
        }
        showMessage(QString::fromStdString(result.error));
        if (!result.missing)
            return false;
        // A moved photograph is found by its bytes: the one the user points at must be it.
        OpenFileRequest request = photoOpenRequest();
        request.caption = QStringLiteral("Locate the %1 Photograph")
                              .arg(QLatin1String(SideTitle(*result.missing)));
        request.folder = QFileInfo(fileName).absolutePath();
        const std::optional<QString> located = dialogs_.getOpenFileName(this, request);
        if (!located)
            return false;
        const size_t i = size_t(IndexOf(*result.missing));
        const std::string candidate = NativePath(*located);
        if (relocated[i] == candidate)
            return false; // the same file again: its bytes will not have changed
        relocated[i] = candidate;
    }
    // The window's settings for the notes stay the window's.
    session_.setTrustChecks(true);
    session_.markSavedAs(path);
    // The panes shared the pixels just freed: they take the new ones at once. The fields, the
    // choices and the title follow when the command ends; the plot still shows the measurement
    // before, out of date, until Make Plot shows this one.
    for (Side side : kBothSides) {
        drawnMarkers_[size_t(IndexOf(side))].reset();
        if (loadedOf(side))
            paneOf(side)->showNewPicture(bitmapOf(side).size());
        else
            pictureOf(side)->clearPicture();
    }
    showMarkers();
    const bool any = loadedOf(Side::Sample) || loadedOf(Side::Reference);
    ui_.makePlotButton->setEnabled(any);
    ui_.exportButton->setEnabled(any);
    if (seriesWindow_)
        seriesWindow_->refresh();
    forgetPlottedTrace();
    rememberMeasurement(fileName);
    return true;
}

void MainWindow::rememberMeasurement(const QString& fileName) {
    if (!keepsChoices())
        return;
    QSettings settings;
    QStringList recent = settings.value(kRecentKey).toStringList();
    const QString full = QFileInfo(fileName).absoluteFilePath();
    recent.removeAll(full);
    recent.prepend(full);
    while (recent.size() > kRecentCount)
        recent.removeLast();
    settings.setValue(kRecentKey, recent);
    updateRecentMeasurements();
}

void MainWindow::updateRecentMeasurements() {
    QMenu* menu = ui_.recentMeasurementsMenu;
    menu->clear();
    const QStringList recent =
        keepsChoices() ? QSettings().value(kRecentKey).toStringList() : QStringList();
    for (int i = 0; i < recent.size(); ++i) {
        const QString file = recent.at(i);
        QAction* action =
            menu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(file).fileName()));
        action->setToolTip(file);
        connect(action, &QAction::triggered, this,
                [this, file] { command([this, &file] { openMeasurementFile(file); }); });
    }
    menu->setEnabled(!recent.isEmpty());
}

} // namespace prismara::ui
