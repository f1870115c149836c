// SPDX-License-Identifier: GPL-3.0-or-later
// The calibration commands of the Measure menu: known lines, one side's calibration for the
// other, and calibration files.
#include "main_window.h"

#include "line_calibration_dialog.h"
#include "number_format.h"

#include <QMenu>
#include <QSettings>

#include <algorithm>

namespace prismara::ui {

namespace {

// Carries wavelength calibrations between the two sides, calibration files and the line
// calibration dialog. One that comes from the dialog, from a file or from a fit on the other side
// goes through applySideCalibration, which gives it to the session first and then enters the
// resulting end points in the side's fields as if typed. The dialog reaches the window through
// WindowCalibrationHost, and both it and the menu commands use the same pair of functions to read
// and write files.
const QString kLampKey = QStringLiteral("LineCalibration/Lamp");
const QString kTypedKey = QStringLiteral("LineCalibration/TypedWavelengths");
const QString kTypedDipsKey = QStringLiteral("LineCalibration/TypedDips");
const QString kDegreeKey = QStringLiteral("LineCalibration/Degree");

Side OtherSide(Side side) {
    return side == Side::Sample ? Side::Reference : Side::Sample;
}

// The fields of a side in sideFieldTexts' order.
std::array<Field, 6> FieldsOf(Side side) {
    // setSideFields pairs these with the texts by index, so the order here, in sideFieldTexts and
    // in the session's texts must change together.
    if (side == Side::Sample)
        return {Field::SampleBlueNm, Field::SampleBlueX, Field::SampleBlueY,
                Field::SampleRedNm,  Field::SampleRedX,  Field::SampleRedY};
    return {Field::ReferenceBlueNm, Field::ReferenceBlueX, Field::ReferenceBlueY,
            Field::ReferenceRedNm,  Field::ReferenceRedX,  Field::ReferenceRedY};
}

} // namespace

// What the line calibration dialog asks of the window.
class WindowCalibrationHost : public LineCalibrationHost {
public:
    explicit WindowCalibrationHost(MainWindow& window) : w_(window) {}

    SideLineSeries seriesOf(Side side) override { return w_.session_.bandTotals(side); }

    void applyCalibration(Side side, const SideCalibration& calibration) override {
        // Run under guarded so that an error ends in the window's error box instead of travelling
        // back into the dialog that called.
        w_.guarded([&] { w_.applySideCalibration(side, calibration); });
    }

    void saveCalibration(Side side, const SideCalibration& calibration) override {
        w_.guarded(
            [&] { w_.writeCalibrationThroughDialog(w_.onSidePhotograph(side, calibration)); });
    }

    std::optional<SideCalibration> readCalibration() override {
        return w_.readCalibrationThroughDialog();
    }

    void showMessage(QWidget* parent, const QString& text) override {
        w_.dialogs_.showMessage(parent, text);
    }

    LineCalibrationChoices rememberedChoices() override {
        LineCalibrationChoices choices;
        if (!MainWindow::keepsChoices())
            return choices;
        const QSettings settings;
        // A missing lamp or degree falls back to the default LineCalibrationChoices starts with,
        // so a first run and a run that keeps no choices offer the same ones.
        choices.lamp =
            settings.value(kLampKey, QString::fromStdString(choices.lamp)).toString().toStdString();
        choices.typed = settings.value(kTypedKey).toString().toStdString();
        choices.typedDips = settings.value(kTypedDipsKey, false).toBool();
        choices.degree = settings.value(kDegreeKey, choices.degree).toInt();
        return choices;
    }

    void rememberChoices(const LineCalibrationChoices& choices) override {
        if (!MainWindow::keepsChoices())
            return;
        QSettings settings;
        settings.setValue(kLampKey, QString::fromStdString(choices.lamp));
        settings.setValue(kTypedKey, QString::fromStdString(choices.typed));
        settings.setValue(kTypedDipsKey, choices.typedDips);
        settings.setValue(kDegreeKey, choices.degree);
    }

private:
    // Borrowed, not owned: calibrateWithLines makes the host on its stack for one dialog, and the
    // window outlives both.
    MainWindow& w_;
};

void MainWindow::connectCalibrationCommands() {
    // Commands like the others: the field being edited is taken first.
    auto on = [this](QAction* action, auto handler) {
        // The handler is copied into the connection, because the connection outlives this function
        // and its local lambda.
        connect(action, &QAction::triggered, this, [this, handler] { command(handler); });
    };
    on(ui_.calibrateWithLinesAction, [this] { calibrateWithLines(); });
    on(ui_.useSampleCalibrationAction, [this] { copyCalibration(Side::Sample); });
    on(ui_.useReferenceCalibrationAction, [this] { copyCalibration(Side::Reference); });
    on(ui_.loadSampleCalibrationAction, [this] { loadCalibration(Side::Sample); });
    on(ui_.loadReferenceCalibrationAction, [this] { loadCalibration(Side::Reference); });
    on(ui_.saveSampleCalibrationAction, [this] { saveCalibration(Side::Sample); });
    on(ui_.saveReferenceCalibrationAction, [this] { saveCalibration(Side::Reference); });
}

void MainWindow::calibrateWithLines() {
    // Held until the dialog has closed, so calibrations applied from it are told to the listeners
    // together with the rest of the command.
    const MeasurementSession::Batch batch(session_);
    // The side with a photograph, the sample when both or neither have one.
    const Side side =
        !loadedOf(Side::Sample) && loadedOf(Side::Reference) ? Side::Reference : Side::Sample;
    WindowCalibrationHost host(*this);
    LineCalibrationDialog dialog(host, side, this);
    dialogs_.execModal(dialog);
}

std::array<QString, 6> MainWindow::sideFieldTexts(Side side) const {
    const SideFields& f = ui_.fieldsOf(side);
    return {f.blueNm->text(), f.blueX->text(), f.blueY->text(),
            f.redNm->text(),  f.redX->text(),  f.redY->text()};
}

bool MainWindow::setSideFields(Side side, const std::array<QString, 6>& texts) {
    const std::array<Field, 6> fields = FieldsOf(side);
    std::array<bool, 6> changed{};
    // All six texts are entered before the first check, so no field is checked while a later one
    // still shows its old text. The comparison has to come before setText, and it is one of text:
    // 450 against 450.0 counts as changed. At the first refusal the remaining fields are left
    // unchecked, though their new texts are already in place.
    for (size_t k = 0; k < 6; ++k) {
        CheckedEdit* edit = ui_.field(fields[k]);
        changed[k] = edit->text() != texts[k];
        edit->setText(texts[k]);
    }
    // Each changed field is checked as if the user had typed it and left it.
    for (size_t k = 0; k < 6; ++k)
        if (changed[k] && !checkField(fields[k]))
            return false;
    return true;
}

std::array<QString, 6> MainWindow::sessionFieldTexts(Side side) const {
    // Written with the wavelength fields' own separator, since setSideFields compares these texts
    // with the fields and has them checked as typed input.
    return SidePanel::sessionTexts(session_, side, wavelengthSeparator());
}

SideCalibration MainWindow::onSidePhotograph(Side side, SideCalibration calibration) {
    // A new fit is made on the side's photograph; one from a file keeps the size it names.
    if (loadedOf(side) && calibration.photographWidth == 0) {
        calibration.photographWidth = session_.picture(side).width;
        calibration.photographHeight = session_.picture(side).height;
    }
    return calibration;
}

void MainWindow::applySideCalibration(Side side, const SideCalibration& given) {
    // An empty string means the session took the calibration; otherwise its text is shown and the
    // fields stay as they were. This must come before sessionFieldTexts, which reads the fitted
    // ends back from the session.
    const std::string problem = session_.applyCalibration(side, onSidePhotograph(side, given));
    if (!problem.empty()) {
        showMessage(QString::fromStdString(problem));
        return;
    }
    // The fields show the fitted ends as if typed; a field refused leaves the side two-point.
    if (!setSideFields(side, sessionFieldTexts(side)))
        session_.clearCalibration(side);
}

void MainWindow::copyCalibration(Side from) {
    const MeasurementSession::Batch batch(session_);
    const Side to = OtherSide(from);
    if (session_.isFitted(from)) {
        // The copy keeps the photograph size it carries, as onSidePhotograph fills in only a
        // missing one, so the session judges it by the size it was made for.
        applySideCalibration(to, *session_.calibration(from));
        return;
    }
    // A two-point calibration: its end points and wavelengths as they are typed.
    session_.clearCalibration(to);
    setSideFields(to, sideFieldTexts(from));
}

// Returns nothing both when the dialog is cancelled and when the file cannot be read. In the
// second case the message has already been shown, so callers just stop.
std::optional<SideCalibration> MainWindow::readCalibrationThroughDialog() {
    OpenFileRequest request;
    request.caption = QStringLiteral("Load Calibration");
    request.filter = QStringLiteral("Calibration Files (*.json) | *.json");
    request.patterns = QStringList{QStringLiteral("*.json")};
    request.folder = QStringLiteral(".");
    request.selectedFile = calibrationFileName_;
    const std::optional<QString> chosen = dialogs_.getOpenFileName(this, request);
    if (!chosen)
        return std::nullopt;
    // Remembered before the file is read, so a file that turns out unreadable is still offered
    // next time. Loading and saving share this name.
    calibrationFileName_ = *chosen;
    const CalibrationReading reading = ReadCalibrationFile(chosen->toStdString());
    if (!reading.ok()) {
        showMessage(QString::fromStdString(reading.error));
        return std::nullopt;
    }
    return reading.calibration;
}

void MainWindow::writeCalibrationThroughDialog(const SideCalibration& calibration) {
    SaveFileRequest request;
    request.defaultSuffix = QStringLiteral("json");
    request.fileName =
        calibrationFileName_.isEmpty() ? QStringLiteral("calibration.json") : calibrationFileName_;
    request.confirmOverwrite = true;
    request.filter = QStringLiteral("Calibration Files (*.json)");
    const std::optional<QString> chosen = dialogs_.getSaveFileName(this, request);
    if (!chosen)
        return;
    calibrationFileName_ = *chosen;
    const FileResult saved = WriteCalibrationFile(chosen->toStdString(), calibration);
    if (!saved.ok())
        showMessage(QString::fromStdString(saved.error));
}

void MainWindow::loadCalibration(Side side) {
    const MeasurementSession::Batch batch(session_);
    // With nothing read, the side keeps the calibration it had.
    if (const std::optional<SideCalibration> calibration = readCalibrationThroughDialog())
        applySideCalibration(side, *calibration);
}

void MainWindow::saveCalibration(Side side) {
    // A two-point calibration is refused here, which also makes it valid to dereference the
    // session's calibration below.
    if (!session_.isFitted(side)) {
        showMessage(QStringLiteral("The %1 side has no calibration from known lines to save: "
                                   "calibrate it with known lines or load a calibration first.")
                        .arg(QLatin1String(SideName(side))));
        return;
    }
    writeCalibrationThroughDialog(*session_.calibration(side));
}

} // namespace prismara::ui
