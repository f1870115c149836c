// SPDX-License-Identifier: GPL-3.0-or-later
#include "form2.h"

#include "about_picture.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace prismara::ui {

namespace {

QLabel* MakeText(QWidget* parent, const char* name, const QString& text, const QRect& place) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(place);
    // A line a little wider in our fonts than in the layout's grows to the right.
    label->resize(std::max(place.width(), label->sizeHint().width()), place.height());
    return label;
}

} // namespace

TForm2::TForm2(bool classic, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("About This Program"));
    setFixedSize(385, 256);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    QFont font = this->font();
    font.setPixelSize(11);
    setFont(font);

    StaticText1 = MakeText(this, "StaticText1",
                           classic ? QStringLiteral("Prismara Classic, a spectrometer for teaching")
                                   : QStringLiteral("Prismara, a spectrometer for teaching"),
                           QRect(72, 48, 255, 17));
    StaticText2 = MakeText(this, "StaticText2", QStringLiteral("Spectra from photographs of light"),
                           QRect(72, 64, 237, 17));
    StaticText3 =
        MakeText(this, "StaticText3", QStringLiteral("2025\u20132026"), QRect(136, 87, 124, 17));
    StaticText4 =
        MakeText(this, "StaticText4", QStringLiteral("Distributed for educational purposes."),
                 QRect(104, 110, 182, 17));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(24, 157, 65, 68);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setPixmap(QPixmap::fromImage(AboutPicture()));

    Button1 = new QPushButton(QStringLiteral("Close"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(152, 176, 75, 25);
    Button1->setDefault(true);
    Button1->setFocus();
    connect(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
}

void TForm2::Button1Click() {
    hide();
}

void TForm2::CentreOver(const QWidget& owner) {
    CentreWindowOver(*this, owner);
}

void CentreWindowOver(QWidget& window, const QWidget& owner) {
    const QPoint centre = owner.frameGeometry().center();
    if (window.frameGeometry() != window.geometry()) {
        QRect frame = window.frameGeometry();
        frame.moveCenter(centre);
        window.move(frame.topLeft());
    } else {
        QRect client = window.geometry();
        client.moveCenter(centre);
        window.setGeometry(client);
    }
}

} // namespace prismara::ui
