// SPDX-License-Identifier: GPL-3.0-or-later
// The three windows as the program creates them (main window, About, click meaning), with
// every dialog answered by a script.
#pragma once

#include "form1.h"
#include "form2.h"
#include "form3.h"
#include "scripted_dialogs.h"

#include <QtTest>

#include <memory>

namespace prismara::ui::testing {

inline char CommaSeparator() { return ','; }
inline char PointSeparator() { return '.'; }

struct ProgramWindows {
    explicit ProgramWindows(bool classic = false, bool decimalComma = false) {
        TForm1::SystemDecimalSeparator = decimalComma ? &CommaSeparator : &PointSeparator;
        form = std::make_unique<TForm1>(
            classic ? EditionSettings::classic() : EditionSettings::current(), dialogs);
        TForm1::SystemDecimalSeparator = &PointSeparator;
        form2 = new TForm2(classic, form.get());
        form3 = new TForm3(classic, form.get());
        form->setSecondaryForms(form2, form3);
    }

    // Focus changes only happen in the active window.
    bool showActive() {
        form->show();
        form->activateWindow();
        return QTest::qWaitForWindowActive(form.get());
    }

    ScriptedDialogs dialogs;
    std::unique_ptr<TForm1> form;
    TForm2* form2 = nullptr;
    TForm3* form3 = nullptr;
};

} // namespace prismara::ui::testing
