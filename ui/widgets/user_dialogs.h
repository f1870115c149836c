// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QDialog;
class QPrinter;
class QWidget;

namespace prismara::ui {

inline const QString kApplicationTitle = QStringLiteral("Lumetra Spectrometer");

struct OpenFileRequest {
    QString caption;
    QString filter;       // e.g. "JPeg Files (*.JPG) | *.JPG" as the user sees it
    QStringList patterns; // what the filter really matches, letter case ignored
    QString folder;
    QString selectedFile; // the file confirmed last
};

struct SaveFileRequest {
    QString defaultSuffix;
    QString fileName;
    bool confirmOverwrite = false;
    QString filter;
};

// What to do with work about to be lost.
enum class SaveChoice { Save, Discard, Cancel };

// Every message box, modal dialog and file or print dialog the windows show goes through
// this one interface, so tests can answer them headlessly and record what was shown.
class UserDialogs {
public:
    virtual ~UserDialogs() = default;
    // A modal box with one OK button, titled with the application title.
    virtual void showMessage(QWidget* parent, const QString& text) = 0;
    // The error box for failures no handler caught; also titled with the application title.
    virtual void showError(QWidget* parent, const QString& text) = 0;
    // A box asking whether to save work before it is lost: Save (the default), Discard or
    // Cancel.
    virtual SaveChoice askToSave(QWidget* parent, const QString& text) = 0;
    virtual std::optional<QString> getOpenFileName(QWidget* parent, const OpenFileRequest&) = 0;
    virtual std::optional<QString> getSaveFileName(QWidget* parent, const SaveFileRequest&) = 0;
    // Runs a dialog of ours modally; returns its result code.
    virtual int execModal(QDialog& dialog) = 0;
    // The print dialog on the program's printer; true when confirmed.
    virtual bool execPrintDialog(QWidget* parent, QPrinter& printer) = 0;
    // Printer and page set-up on the program's printer.
    virtual void execPrintSetup(QWidget* parent, QPrinter& printer) = 0;
};

// The real dialogs, for the programs.
class QtUserDialogs : public UserDialogs {
public:
    void showMessage(QWidget* parent, const QString& text) override;
    void showError(QWidget* parent, const QString& text) override;
    SaveChoice askToSave(QWidget* parent, const QString& text) override;
    std::optional<QString> getOpenFileName(QWidget* parent, const OpenFileRequest&) override;
    std::optional<QString> getSaveFileName(QWidget* parent, const SaveFileRequest&) override;
    int execModal(QDialog& dialog) override;
    bool execPrintDialog(QWidget* parent, QPrinter& printer) override;
    void execPrintSetup(QWidget* parent, QPrinter& printer) override;
};

// No person at the screen: every dialog is cancelled and messages go nowhere. Programs and
// benchmarks without a window to answer derive from it and keep what they need.
class UnattendedDialogs : public UserDialogs {
public:
    void showMessage(QWidget*, const QString&) override {}
    void showError(QWidget*, const QString&) override {}
    SaveChoice askToSave(QWidget*, const QString&) override { return SaveChoice::Discard; }
    std::optional<QString> getOpenFileName(QWidget*, const OpenFileRequest&) override {
        return std::nullopt;
    }
    std::optional<QString> getSaveFileName(QWidget*, const SaveFileRequest&) override {
        return std::nullopt;
    }
    int execModal(QDialog&) override { return 0; }
    bool execPrintDialog(QWidget*, QPrinter&) override { return false; }
    void execPrintSetup(QWidget*, QPrinter&) override {}
};

// The save dialog for a file written whole over any old one: it asks before replacing, offers
// the name chosen last (`remembered`, else `fallback`), and remembers the new choice.
std::optional<QString> AskFileToReplace(UserDialogs& dialogs, QWidget* parent,
                                        SaveFileRequest request, QString& remembered,
                                        const QString& fallback);

// Carriage returns break a message into lines in the texts; Qt's boxes want line feeds.
QString DisplayedMessageText(const QString& text);

} // namespace prismara::ui
