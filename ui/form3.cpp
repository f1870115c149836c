// SPDX-License-Identifier: GPL-3.0-or-later
#include "form3.h"

#include "controls.h"
#include "form2.h"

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

TForm3::TForm3(bool classic, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Point Click Meaning"));
    setFixedSize(334, 95);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    // Point sizes of the layout at 96 dots per inch: 8 pt is 11 pixels, 9 pt 12, 12 pt 16.
    setFont(SizedFont(font(), 11));

    Label1 = new QLabel(QStringLiteral("Clicked Point Is"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(SizedFont(font(), 16));
    Label1->setGeometry(104, 8, 109, 19);
    Label1->resize(std::max(109, Label1->sizeHint().width()), 19);

    const QString blue =
        classic ? QStringLiteral("Blue End of Spectrum") : QStringLiteral("&Blue End of Spectrum");
    const QString red =
        classic ? QStringLiteral("Red End of Spectrum") : QStringLiteral("&Red End of Spectrum");
    auto makeButton = [this](const QString& caption, const char* name, int left) {
        auto* button = new WrappingButton(caption, this);
        button->setObjectName(QString::fromLatin1(name));
        button->setFont(SizedFont(font(), 12));
        button->setGeometry(left, 33, 75, 41);
        return button;
    };
    BitBtn1 = makeButton(blue, "BitBtn1", 32);
    BitBtn2 = makeButton(red, "BitBtn2", 132);
    BitBtn3 = makeButton(QStringLiteral("Neither Cancel"), "BitBtn3", 232);
    BitBtn3->setDefault(true);
    setTabOrder(BitBtn1, BitBtn2);
    setTabOrder(BitBtn2, BitBtn3);

    StaticText1 = MakeStrip(this, Qt::blue, QRect(33, 72, 73, 17));
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText2 = MakeStrip(this, Qt::red, QRect(132, 72, 73, 17));
    StaticText2->setObjectName(QStringLiteral("StaticText2"));

    connect(BitBtn1, &QPushButton::clicked, this, &TForm3::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm3::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TForm3::BitBtn3Click);
}

void TForm3::BitBtn1Click() {
    ClickMeaning = BlueEnd;
    done(mrYes);
}

void TForm3::BitBtn2Click() {
    ClickMeaning = RedEnd;
    done(mrNo);
}

void TForm3::BitBtn3Click() {
    ClickMeaning = Neither;
    done(mrCancel);
}

void TForm3::CentreOver(const QWidget& owner) {
    CentreWindowOver(*this, owner);
}

} // namespace prismara::ui
