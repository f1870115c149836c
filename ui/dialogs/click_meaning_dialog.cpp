// SPDX-License-Identifier: GPL-3.0-or-later
#include "click_meaning_dialog.h"

#include "about_dialog.h"
#include "controls.h"
#include "whole_title.h"

#include <QLabel>

namespace prismara::ui {

namespace {

QFont SizedFont(const QFont& base, int pixelSize) {
    QFont font = base;
    font.setPixelSize(pixelSize);
    return font;
}

// A coloured strip beside a button; its text is blanks only.
QLabel* MakeStrip(QWidget* parent, const QColor& colour, const QRect& place) {
    auto* strip = new QLabel(QString(12, QLatin1Char(' ')), parent);
    strip->setAutoFillBackground(true);
    QPalette palette = strip->palette();
    palette.setColor(QPalette::Window, colour);
    strip->setPalette(palette);
    strip->setGeometry(place);
    return strip;
}

} // namespace

ClickMeaningDialog::ClickMeaningDialog(bool /*classic*/, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("clickMeaningDialog"));
    setWindowTitle(QStringLiteral("Point Click Meaning"));
    setFixedSize(334, 95);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    // Point sizes of the layout at 96 dots per inch: 8 pt is 11 pixels, 9 pt 12, 12 pt 16.
    setFont(SizedFont(font(), 11));

    heading = new QLabel(QStringLiteral("Clicked Point Is"), this);
    heading->setObjectName(QStringLiteral("heading"));
    heading->setFont(SizedFont(font(), 16));
    heading->setGeometry(104, 8, 109, 19);
    heading->resize(std::max(109, heading->sizeHint().width()), 19);

    // Both editions answer from the keyboard by the same letters.
    const QString blue = QStringLiteral("&Blue End of Spectrum");
    const QString red = QStringLiteral("&Red End of Spectrum");
    auto makeButton = [this](const QString& caption, const char* name, int left) {
        auto* button = new WrappingButton(caption, this);
        button->setObjectName(QString::fromLatin1(name));
        button->setFont(SizedFont(font(), 12));
        button->setGeometry(left, 33, 75, 41);
        return button;
    };
    blueEndButton = makeButton(blue, "blueEndButton", 32);
    redEndButton = makeButton(red, "redEndButton", 132);
    neitherButton = makeButton(QStringLiteral("&Neither Cancel"), "neitherButton", 232);
    // No fixed default button: Enter answers the focused one, which is Blue End at first.
    setTabOrder(blueEndButton, redEndButton);
    setTabOrder(redEndButton, neitherButton);

    blueStrip = MakeStrip(this, Qt::blue, QRect(33, 72, 73, 17));
    blueStrip->setObjectName(QStringLiteral("blueStrip"));
    redStrip = MakeStrip(this, Qt::red, QRect(132, 72, 73, 17));
    redStrip->setObjectName(QStringLiteral("redStrip"));

    connect(blueEndButton, &QPushButton::clicked, this,
            [this] { answer(ClickMeaning::BlueEnd, kBlueEndResult); });
    connect(redEndButton, &QPushButton::clicked, this,
            [this] { answer(ClickMeaning::RedEnd, kRedEndResult); });
    connect(neitherButton, &QPushButton::clicked, this,
            [this] { answer(ClickMeaning::Neither, kNeitherResult); });
    KeepTitleWhole(*this);
}

void ClickMeaningDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    blueEndButton->setFocus(Qt::OtherFocusReason);
}

void ClickMeaningDialog::answer(ClickMeaning meaning, int result) {
    clickMeaning_ = meaning;
    done(result);
}

ClickMeaning ClickMeaningDialog::meaningOf(int result) const {
    // Only the three buttons answer; closing the dialog otherwise means neither, whatever
    // the dialog held from an earlier click.
    const bool answered =
        result == kBlueEndResult || result == kRedEndResult || result == kNeitherResult;
    return answered ? clickMeaning_ : ClickMeaning::Neither;
}

void ClickMeaningDialog::centreOver(const QWidget& owner) {
    CentreWindowOver(*this, owner);
}

} // namespace prismara::ui

// The meta-object code, compiled with this file instead of in a translation unit of its own.
#include "moc_click_meaning_dialog.cpp"
