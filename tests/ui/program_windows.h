// SPDX-License-Identifier: GPL-3.0-or-later
// The three windows as the program creates them (main window, About, click meaning), with
// every dialog answered by a script.
#pragma once

#include "about_dialog.h"
#include "click_meaning_dialog.h"
#include "main_window.h"
#include "main_window_probe.h"
#include "scripted_dialogs.h"

#include <QtTest>

#include <memory>

namespace prismara::ui::testing {

inline char CommaSeparator() {
    return ',';
}
inline char PointSeparator() {
    return '.';
}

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
