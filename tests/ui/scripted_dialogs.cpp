// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripted_dialogs.h"

namespace prismara::ui::testing {

// Stands in for the user: every request is recorded or counted first, then answered at once from
// values the test set beforehand. Messages, errors and save questions share one list in the order
// they came, and the two filters pick out a single kind, so a question appears in neither.
QStringList ScriptedDialogs::messages() const {
    QStringList list;
    for (const Shown& s : shown)
        if (s.kind == QLatin1String("message"))
            list << s.text;
    return list;
}

QStringList ScriptedDialogs::errors() const {
    QStringList list;
    for (const Shown& s : shown)
        if (s.kind == QLatin1String("error"))
            list << s.text;
    return list;
}

// Recorded before the callback runs, so the callback already finds this text in the list.
void ScriptedDialogs::showMessage(QWidget*, const QString& text) {
    shown.append({QStringLiteral("message"), text});
    if (duringMessage)
        duringMessage(text);
}

void ScriptedDialogs::showError(QWidget*, const QString& text) {
    shown.append({QStringLiteral("error"), text});
}

SaveChoice ScriptedDialogs::askToSave(QWidget*, const QString& text) {
    shown.append({QStringLiteral("question"), text});
    return saveChoice;
}

std::optional<QString> ScriptedDialogs::getOpenFileName(QWidget*, const OpenFileRequest& r) {
    openRequests.append(r);
    return openAnswer;
}

std::optional<QString> ScriptedDialogs::getSaveFileName(QWidget*, const SaveFileRequest& r) {
    saveRequests.append(r);
    return saveAnswer;
}

// Needs a callable modalAnswer: unlike the optional callbacks it is not checked, and an empty one
// throws.
int ScriptedDialogs::execModal(QDialog& dialog) {
    ++modalCount;
    return modalAnswer(dialog);
}

bool ScriptedDialogs::execPrintDialog(QWidget*, QPrinter&) {
    ++printDialogCount;
    return printAnswer;
}

void ScriptedDialogs::execPrintSetup(QWidget*, QPrinter& printer) {
    ++printSetupCount;
    if (printSetupAnswer)
        printSetupAnswer(printer);
}

} // namespace prismara::ui::testing
