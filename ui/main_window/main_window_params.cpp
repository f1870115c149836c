// SPDX-License-Identifier: GPL-3.0-or-later
// Checking typed parameters when a field is left.
#include "main_window.h"

#include "calibration_rules.h"
#include "number_format.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

namespace prismara::ui {

// The mouse click that took the focus away from a parameter field. Qt moves the focus on the
// button press, before the press reaches the widget under the pointer, so the field's check
// runs first; this filter then decides the fate of that press and its release:
// - Drop (the field was refused): the press and its release never arrive, so the button,
//   picture or file list does nothing while the focus is back in the field.
// - Complete (the field was accepted or clamped): the click goes ahead. A message box shown
//   during the check swallows the release, so when the press arrives with the button already
//   up, a release is sent after it to finish the click.
// If no press follows before the event loop runs again, the focus did not move by this click
// and the filter stands down.
class PendingClickFilter : public QObject {
public:
    enum class Mode { Drop, Complete };

    explicit PendingClickFilter(QObject* parent) : QObject(parent) {}

    void arm(Mode mode) {
        disarm();
        mode_ = mode;
        state_ = State::WaitingForPress;
        qApp->installEventFilter(this);
        QTimer::singleShot(0, this, [this, serial = ++serial_] {
            if (serial == serial_ && state_ == State::WaitingForPress)
                disarm();
        });
    }

    void disarm() {
        if (state_ != State::Idle)
            qApp->removeEventFilter(this);
        state_ = State::Idle;
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        const QEvent::Type type = event->type();
        const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
        if (!press && type != QEvent::MouseButtonRelease)
            return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (state_ == State::WaitingForPress && press) {
            if (mode_ == Mode::Complete) {
                disarm();
                if (!(QGuiApplication::mouseButtons() & mouse->button()) &&
                    receiver->isWidgetType())
                    QCoreApplication::postEvent(
                        receiver,
                        new QMouseEvent(QEvent::MouseButtonRelease, mouse->position(),
                                        mouse->scenePosition(), mouse->globalPosition(),
                                        mouse->button(), Qt::NoButton, mouse->modifiers()));
                return false;
            }
            button_ = mouse->button();
            state_ = State::WaitingForRelease;
            return true;
        }
        if (state_ == State::WaitingForRelease) {
            if (press) {
                // The release went elsewhere (a message box took it): this is a new click.
                disarm();
                return false;
            }
            if (mouse->button() == button_) {
                disarm();
                return true;
            }
        }
        return false;
    }

private:
    enum class State { Idle, WaitingForPress, WaitingForRelease };
    State state_ = State::Idle;
    Mode mode_ = Mode::Drop;
    Qt::MouseButton button_ = Qt::NoButton;
    unsigned serial_ = 0;
};

namespace {

// The bounds in messages are written as the values are.
QString Text(int32_t value) {
    return QString::fromStdString(FormatInteger(value));
}

int32_t ParseIntegerField(const CheckedEdit* field) {
    const QString text = field->text();
    const std::optional<int32_t> value = ParseInteger(text.toStdString());
    if (!value)
        throw ConversionError(
            QStringLiteral("'%1' is not a valid integer value").arg(text).toStdString());
    return *value;
}

} // namespace

// Shows what a check says and writes back what the field keeps; false when it was refused.
template <typename T, typename Format>
bool MainWindow::applyFieldCheck(CheckedEdit* field, const FieldCheck<T>& check,
                                 const Format& format) {
    if (!check.message.empty())
        showMessage(QString::fromStdString(check.message));
    if (!check.value)
        return false;
    field->setText(format(*check.value));
    return true;
}

bool MainWindow::checkIntegerEdit(CheckedEdit* field, Limits<int32_t> limits) {
    return applyFieldCheck(
        field,
        CheckIntegerField(ParseInteger(field->text().toStdString()), limits, session_.edition()),
        Text);
}

bool MainWindow::checkRealEdit(CheckedEdit* field, Limits<double> limits) {
    const char separator = wavelengthSeparator();
    return applyFieldCheck(
        field,
        CheckWavelengthField(ParseReal(field->text().toStdString(), separator), limits, separator),
        [this](double value) { return formatWavelengthField(value); });
}

bool MainWindow::checkField(Field which) {
    const MeasurementSession::Batch batch(session_);
    CheckedEdit* field = ui_.field(which);
    if (!field)
        return true;
    bool accepted = false;
    if (which == Field::BandWidth) {
        accepted = checkIntegerEdit(field, kTypedBandWidthLimits);
    } else {
        // Each wavelength is bounded by the other end's, as the session has it.
        const Side side = which < Field::BandWidth ? Side::Sample : Side::Reference;
        const SideFields& fields = ui_.fieldsOf(side);
        const PictureControl* picture = pictureOf(side);
        const auto [blueNm, redNm] = session_.typedWavelengths(side);
        if (field == fields.blueNm)
            accepted = checkRealEdit(field, BlueWavelengthLimits(redNm));
        else if (field == fields.redNm)
            accepted = checkRealEdit(field, RedWavelengthLimits(blueNm));
        else if (field == fields.blueX || field == fields.redX)
            accepted = checkIntegerEdit(field, CoordinateLimits(picture->naturalSize().width()));
        else
            accepted = checkIntegerEdit(field, CoordinateLimits(picture->naturalSize().height()));
    }
    if (!accepted) {
        // Its text is still the user's, not the session's: the fields' redraw leaves it.
        field->setModified(true);
        field->setFocus(Qt::OtherFocusReason);
        return false;
    }
    takeField(which);
    return true;
}

void MainWindow::takeField(Field which) {
    const CheckedEdit* field = ui_.field(which);
    if (which == Field::BandWidth) {
        session_.setBandWidth(ParseIntegerField(field));
        return;
    }
    const Side side = which < Field::BandWidth ? Side::Sample : Side::Reference;
    const SideFields& fields = ui_.fieldsOf(side);
    const TSpectrum& s = spectrumOf(side);
    const auto [blueNm, redNm] = session_.typedWavelengths(side);
    if (field == fields.blueNm) {
        session_.setWavelengths(side, parseWavelengthField(field), redNm);
        return;
    }
    if (field == fields.redNm) {
        session_.setWavelengths(side, blueNm, parseWavelengthField(field));
        return;
    }
    const int32_t value = ParseIntegerField(field);
    if (field == fields.blueX)
        session_.setBlueEnd(side, value, s.BlueY);
    else if (field == fields.blueY)
        session_.setBlueEnd(side, s.BlueX, value);
    else if (field == fields.redX)
        session_.setRedEnd(side, value, s.RedY);
    else
        session_.setRedEnd(side, s.RedX, value);
}

void MainWindow::fieldLeft(Field field, Qt::FocusReason reason) {
    // Another window, a popup or the menu bar taking the focus is not the user leaving the
    // field; the field keeps its text until it is really left.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
        reason == Qt::MenuBarFocusReason)
        return;
    // A message shown during a check, or the focus going back to a refused field, must not
    // start another check.
    if (checkingField_)
        return;
    bool accepted = true;
    {
        struct Checking {
            bool& flag;
            ~Checking() { flag = false; }
        } checking{checkingField_};
        checkingField_ = true;
        guarded([&] { accepted = checkField(field); });
    }
    if (reason == Qt::MouseFocusReason) {
        if (!pendingClick_)
            pendingClick_ = new PendingClickFilter(this);
        pendingClick_->arm(accepted ? PendingClickFilter::Mode::Complete
                                    : PendingClickFilter::Mode::Drop);
    }
}

bool MainWindow::commitFocusedField() {
    // Within a check, the field is being taken already.
    if (checkingField_)
        return true;
    const QWidget* focus = QApplication::focusWidget();
    for (int n = 1; focus && n <= kFieldCount; ++n) {
        if (ui_.field(Field(n)) != focus)
            continue;
        struct Checking {
            bool& flag;
            ~Checking() { flag = false; }
        } checking{checkingField_};
        checkingField_ = true;
        return checkField(Field(n));
    }
    return true;
}

void MainWindow::stepBandWidth(int direction) {
    const MeasurementSession::Batch batch(session_);
    // A step starts from the width the field shows now, typed or not; the arrows keep it in
    // their own range.
    const std::optional<int32_t> shown = ParseInteger(ui_.bandWidthEdit->text().toStdString());
    const int position =
        ui_.bandWidthArrows->step(direction, shown ? *shown : ui_.bandWidthArrows->position());
    // Written at once, as the field may hold typed text the session's redraw would leave.
    ui_.bandWidthEdit->setText(Text(position));
    session_.setBandWidth(position);
}

} // namespace prismara::ui
