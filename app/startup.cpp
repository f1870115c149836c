// SPDX-License-Identifier: GPL-3.0-or-later
#include "startup.h"

#include "form1.h"
#include "form2.h"
#include "form3.h"
#include "user_dialogs.h"

#include <QApplication>
#include <QFont>

namespace prismara::app {

int RunProgram(int argc, char** argv, const EditionSettings& edition) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromStdString(edition.programName));
    // No application display name: Qt would append it to the About window's and the
    // click-meaning dialog's own captions. Every window and box sets its title itself.
    // The layout is drawn for an 11-pixel sans-serif face of Tahoma's width.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    QApplication::setFont(font);

    ui::QtUserDialogs dialogs;
    ui::TForm1 form1(edition, dialogs);
    ui::TForm2 form2(edition.isClassic(), &form1);
    ui::TForm3 form3(edition.isClassic(), &form1);
    form1.setSecondaryForms(&form2, &form3);
    form1.show();
    return application.exec();
}

} // namespace prismara::app
