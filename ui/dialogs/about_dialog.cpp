// SPDX-License-Identifier: GPL-3.0-or-later
#include "about_dialog.h"

#include "about_picture.h"
#include "whole_title.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace prismara::ui {

namespace {

// Builds the fixed-size About window and centres windows over one another. The constructor places
// each child at fixed coordinates, and MakeText widens a label when its text needs more room than
// the layout gives. The children have the dialog as parent, so Qt deletes them with it. The Close
// button only hides the window, so the same dialog can be shown again.
QLabel* MakeText(QWidget* parent, const char* name, const QString& text, const QRect& place) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(place);
    // A line a little wider in our fonts than in the layout's grows to the right.
    label->resize(std::max(place.width(), label->sizeHint().width()), place.height());
    return label;
}

} // namespace

AboutDialog::AboutDialog(bool classic, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("aboutDialog"));
    setWindowTitle(QStringLiteral("About This Program"));
    setFixedSize(385, 256);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    // The font is set before any label is made. MakeText measures each label with sizeHint, and
    // the labels inherit this font, so a later change would leave their widths measured for
    // another one.
    QFont font = this->font();
    font.setPixelSize(11);
    setFont(font);

    titleText = MakeText(this, "titleText",
                         classic ? QStringLiteral("Prismara Classic, a spectrometer for teaching")
                                 : QStringLiteral("Prismara, a spectrometer for teaching"),
                         QRect(72, 48, 255, 17));
    subtitleText =
        MakeText(this, "subtitleText", QStringLiteral("Spectra from photographs of light"),
                 QRect(72, 64, 237, 17));
    yearsText =
        MakeText(this, "yearsText", QStringLiteral("2025\u20132026"), QRect(136, 87, 124, 17));
    licenceText =
        MakeText(this, "licenceText", QStringLiteral("Distributed for educational purposes."),
                 QRect(104, 110, 182, 17));
    // The program's version, as prismara-cli --version gives it.
    versionText = MakeText(this, "versionText",
                           QStringLiteral("Version %1").arg(QStringLiteral(PRISMARA_VERSION)),
                           QRect(158, 131, 80, 17));

    picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("picture"));
    picture->setGeometry(24, 157, 65, 68);
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    picture->setPixmap(QPixmap::fromImage(AboutPicture()));

    closeButton = new QPushButton(QStringLiteral("Close"), this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    closeButton->setGeometry(152, 176, 75, 25);
    closeButton->setDefault(true);
    closeButton->setFocus();
    // Hiding skips the dialog's accept and reject paths, so no result is set and no finished
    // signal is sent.
    connect(closeButton, &QPushButton::clicked, this, &QWidget::hide);
    KeepTitleWhole(*this);
}

void AboutDialog::centreOver(const QWidget& owner) {
    CentreWindowOver(*this, owner);
}

void CentreWindowOver(QWidget& window, const QWidget& owner) {
    const QPoint centre = owner.frameGeometry().center();
    // The two rectangles differ once the window has a frame. move() places the frame's corner and
    // setGeometry the client area's, so each branch moves the rectangle it centred. Without a
    // frame, a 385 x 256 client area centred on (500, 400) gets its top left corner at (308, 273).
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

// The meta-object code, compiled with this file instead of in a translation unit of its own.
#include "moc_about_dialog.cpp"
