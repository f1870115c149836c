// SPDX-License-Identifier: GPL-3.0-or-later
// The three windows as the program creates them (main window, About, click meaning), with
// every dialog answered by a script.
#pragma once

#include "about_dialog.h"
#include "click_meaning_dialog.h"
#include "main_window.h"
#include "main_window_probe.h"
#include "program_font.h"
#include "scripted_dialogs.h"

#include <QApplication>
#include <QDropEvent>
#include <QFont>
#include <QMimeData>
#include <QUrl>
#include <QtTest>

#include <memory>

namespace prismara::ui::testing {

inline char CommaSeparator() {
    return ',';
}
inline char PointSeparator() {
    return '.';
}

// Files dragged from a file manager and dropped on `target`, as the platform delivers them:
// the drop follows only when the entering drag was accepted. True when the drop was taken.
inline bool DropFiles(QWidget* target, const QStringList& paths) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    const QPointF at = QRectF(target->rect()).center();
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data,
                          Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(at, enter.dropAction(), &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    QCoreApplication::processEvents(); // what the drop starts runs once it has ended
    return drop.isAccepted();
}

// The program's own font, set in pixels as the program sets it, while in scope.
struct UsingProgramFont {
    UsingProgramFont() { UseProgramFont(); }
    ~UsingProgramFont() { QApplication::setFont(kept); }
    UsingProgramFont(const UsingProgramFont&) = delete;
    UsingProgramFont& operator=(const UsingProgramFont&) = delete;
    const QFont kept = QApplication::font();
};

struct ProgramWindows {
    // The fields take the system's decimal separator (a comma with decimalComma), the export
    // the process's from `processSeparator`.
    explicit ProgramWindows(bool classic = false, bool decimalComma = false,
                            char (*processSeparator)() = &PointSeparator) {
        window = std::make_unique<MainWindow>(
            classic ? EditionSettings::classic() : EditionSettings::current(), dialogs,
            DecimalSeparatorSources{decimalComma ? &CommaSeparator : &PointSeparator,
                                    processSeparator});
        about = new AboutDialog(classic, window.get());
        clickDialog = new ClickMeaningDialog(classic, window.get());
        window->setDialogs(about, clickDialog);
    }

    // Focus changes only happen in the active window.
    bool showActive() {
        window->show();
        window->activateWindow();
        return QTest::qWaitForWindowActive(window.get());
    }

    ScriptedDialogs dialogs;
    std::unique_ptr<MainWindow> window;
    AboutDialog* about = nullptr;
    ClickMeaningDialog* clickDialog = nullptr;
};

} // namespace prismara::ui::testing
