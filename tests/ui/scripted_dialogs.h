// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "user_dialogs.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace prismara::ui::testing {

// Answers the windows' dialogs from a script and records everything shown.
class ScriptedDialogs : public UserDialogs {
public:
    struct Shown {
        QString kind; // "message", "error" or "question"
        QString text;
    };
    QList<Shown> shown;
    QStringList messages() const;
    QStringList errors() const;
    void clear() { shown.clear(); }

    // Called while a message is on screen (e.g. to look at a print job in progress).
    std::function<void(const QString&)> duringMessage;

    // The answer to a question whether to save work.
    SaveChoice saveChoice = SaveChoice::Cancel;

    // Answers for the file dialogs; nullopt means cancel. Requests are recorded.
    std::optional<QString> openAnswer;
    std::optional<QString> saveAnswer;
    QList<OpenFileRequest> openRequests;
    QList<SaveFileRequest> saveRequests;

    // How to answer our own modal dialogs: given the dialog, return its result code.
    std::function<int(QDialog&)> modalAnswer = [](QDialog&) { return int(QDialog::Rejected); };
    int modalCount = 0;

    bool printAnswer = false;
    int printDialogCount = 0;
    std::function<void(QPrinter&)> printSetupAnswer;
    int printSetupCount = 0;

    void showMessage(QWidget* parent, const QString& text) override;
    void showError(QWidget* parent, const QString& text) override;
    SaveChoice askToSave(QWidget* parent, const QString& text) override;
    std::optional<QString> getOpenFileName(QWidget* parent, const OpenFileRequest&) override;
    std::optional<QString> getSaveFileName(QWidget* parent, const SaveFileRequest&) override;
    int execModal(QDialog& dialog) override;
    bool execPrintDialog(QWidget* parent, QPrinter& printer) override;
    void execPrintSetup(QWidget* parent, QPrinter& printer) override;
};

} // namespace prismara::ui::testing
