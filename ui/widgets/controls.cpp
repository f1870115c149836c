// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls.h"

#include <QButtonGroup>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtMath>

namespace prismara::ui {

void CheckedEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (onFocusLeft)
        onFocusLeft(event->reason());
}

void CheckedEdit::keyPressEvent(QKeyEvent* event) {
    if (onKey && onKey(event->key()))
        return;
    QLineEdit::keyPressEvent(event);
}

UpDownControl::UpDownControl(QWidget* parent)
    : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this)) {
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    up_->setAutoRepeat(true);
    down_->setAutoRepeat(true);
    // The arrows are for the mouse: the field they step takes Up and Down itself, and a Tab
    // stop here would show nothing.
    up_->setFocusPolicy(Qt::NoFocus);
    down_->setFocusPolicy(Qt::NoFocus);
    setFocusPolicy(Qt::NoFocus);
    connect(up_, &QToolButton::clicked, this, [this] { emit stepRequested(+1); });
    connect(down_, &QToolButton::clicked, this, [this] { emit stepRequested(-1); });
}

void UpDownControl::setRange(int minimum, int maximum) {
    minimum_ = minimum;
    maximum_ = maximum;
    setPosition(position_);
}

void UpDownControl::setPosition(int position) {
    position_ = std::clamp(position, minimum_, maximum_);
}

int UpDownControl::step(int direction, int from) {
    const long long next = static_cast<long long>(from) + direction;
    position_ = static_cast<int>(std::clamp<long long>(next, minimum_, maximum_));
    return position_;
}

void UpDownControl::resizeEvent(QResizeEvent*) {
    const int half = height() / 2;
    up_->setGeometry(0, 0, width(), half);
    down_->setGeometry(0, half, width(), height() - half);
}

RadioGroup::RadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 2, 4, 2);
    layout->setSpacing(0);
    auto* group = new QButtonGroup(this);
    for (const QString& item : items) {
        auto* button = new QRadioButton(item, this);
        group->addButton(button, static_cast<int>(buttons_.size()));
        buttons_.append(button);
        layout->addWidget(button);
    }
    if (!buttons_.isEmpty())
        buttons_.first()->setChecked(true);
}

int RadioGroup::itemIndex() const {
    for (int i = 0; i < buttons_.size(); ++i)
        if (buttons_.at(i)->isChecked())
            return i;
    return -1;
}

void RadioGroup::setItemIndex(int index) {
    if (index >= 0 && index < buttons_.size())
        buttons_.at(index)->setChecked(true);
}

WrappingButton::WrappingButton(const QString& caption, QWidget* parent)
    : QPushButton(caption, parent) {}

// The button keeps its caption as text() for keyboard mnemonics, accessibility and tests, and
// draws it wrapped onto as many lines as the designed size needs.
void WrappingButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(rect().adjusted(3, 2, -3, -2),
                     Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic, text());
}

} // namespace prismara::ui

// The meta-object code, compiled with this file instead of in a translation unit of its own.
#include "moc_controls.cpp"
