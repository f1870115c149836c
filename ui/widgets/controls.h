// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLineF>
#include <QList>
#include <QPushButton>
#include <QWidget>

#include <functional>

class QRadioButton;
class QToolButton;

namespace prismara::ui {

// An edit field that reports losing the keyboard focus, with the reason, so the window can
// check it the way a person expects (not on window deactivation or popups).
class CheckedEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;
    std::function<void(Qt::FocusReason)> onFocusLeft;
    std::function<bool(int key)> onKey; // true when handled

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// Up and down arrows attached to an edit field: a position from `minimum` to `maximum`,
// step 1, no wrap-around; each step writes the position into the field.
class UpDownControl : public QWidget {
    Q_OBJECT
public:
    UpDownControl(QWidget* parent = nullptr);
    void setRange(int minimum, int maximum);
    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }
    int position() const { return position_; }
    void setPosition(int position);
    // One step up (+1) or down (-1) from the given start, clamped; returns the new position.
    int step(int direction, int from);
    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }

signals:
    void stepRequested(int direction);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* up_;
    QToolButton* down_;
    int minimum_ = 1;
    int maximum_ = 100;
    int position_ = 1;
};

// A titled group of radio buttons with one chosen item, addressed by index.
class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    RadioGroup(const QString& caption, const QStringList& items, QWidget* parent = nullptr);
    int itemIndex() const;
    void setItemIndex(int index);
    QRadioButton* button(int index) const { return buttons_.at(index); }
    int count() const { return static_cast<int>(buttons_.size()); }

private:
    QList<QRadioButton*> buttons_;
};

// A push button whose caption wraps onto several lines; text() keeps the caption as given.
class WrappingButton : public QPushButton {
    Q_OBJECT
public:
    WrappingButton(const QString& caption, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace prismara::ui
