// SPDX-License-Identifier: GPL-3.0-or-later
#include "startup.h"

#include "about_dialog.h"
#include "click_meaning_dialog.h"
#include "main_window.h"
#include "program_font.h"
#include "user_dialogs.h"

#include <QApplication>
#include <QSettings>
#include <QTimer>

namespace prismara::app {

int RunProgram(int argc, char** argv, const EditionSettings& edition) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromStdString(edition.programName));
    // Where the window keeps the user's choices between runs (QSettings).
    QApplication::setOrganizationName(QStringLiteral("Prismara"));
    // No application display name: Qt would append it to the About window's and the
    // click-meaning dialog's own captions. Every window and box sets its title itself.
    ui::UseProgramFont();

    ui::QtUserDialogs dialogs;
    ui::MainWindow window(edition, dialogs);
    ui::AboutDialog about(edition.isClassic(), &window);
    ui::ClickMeaningDialog clickMeaning(edition.isClassic(), &window);
    window.setDialogs(&about, &clickMeaning);
    // Each edition remembers the size its window was left at.
    QSettings settings(QStringLiteral("Prismara"), QString::fromStdString(edition.programName));
    window.restoreWindowSize(settings);
    window.placeOnScreen();
    window.show();
    // Once shown, the window system's frame is known: the whole window must be on the screen.
    QTimer::singleShot(0, &window, [&window] { window.placeOnScreen(); });
    const int status = application.exec();
    window.saveWindowSize(settings);
    return status;
}

} // namespace prismara::app
