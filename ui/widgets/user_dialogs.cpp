// SPDX-License-Identifier: GPL-3.0-or-later
#include "user_dialogs.h"

#include "whole_title.h"

#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace prismara::ui {

// Builds a fresh Qt dialog on the stack for each request, runs it modally and turns the outcome
// into a plain value: an enum, a bool, or an optional path that is empty after a cancel. The
// message boxes pass their text through DisplayedMessageText and are widened by KeepTitleWhole
// before they run. AskFileToReplace sits above the interface: it completes a save request, hands
// it to whichever UserDialogs it was given, and updates the caller's remembered name only when a
// file was chosen, so a cancel leaves the earlier name in place.
std::optional<QString> AskFileToReplace(UserDialogs& dialogs, QWidget* parent,
                                        SaveFileRequest request, QString& remembered,
                                        const QString& fallback) {
    // The request came by value, so neither this nor the file name set below reaches the caller's
    // copy.
    request.confirmOverwrite = true;
    request.fileName = remembered.isEmpty() ? fallback : remembered;
    std::optional<QString> chosen = dialogs.getSaveFileName(parent, request);
    if (chosen)
        remembered = *chosen;
    return chosen;
}

QString DisplayedMessageText(const QString& text) {
    QString shown = text;
    // Characters are swapped one for one: "a\rb" becomes "a\nb", and a "\r\n" pair gives two line
    // feeds.
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

void QtUserDialogs::showMessage(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, kApplicationTitle, DisplayedMessageText(text),
                    QMessageBox::Ok, parent);
    // Has to follow the constructor, since the width is measured from the title already set there.
    KeepTitleWhole(box);
    box.exec();
}

void QtUserDialogs::showError(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Critical, kApplicationTitle, DisplayedMessageText(text),
                    QMessageBox::Ok, parent);
    KeepTitleWhole(box);
    box.exec();
}

SaveChoice QtUserDialogs::askToSave(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Question, kApplicationTitle, DisplayedMessageText(text),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    box.setDefaultButton(QMessageBox::Save);
    KeepTitleWhole(box);
    switch (box.exec()) {
    case QMessageBox::Save:
        return SaveChoice::Save;
    case QMessageBox::Discard:
        return SaveChoice::Discard;
    // Escape or the window's close button also ends here, as Qt reports both as the Cancel button.
    default:
        return SaveChoice::Cancel;
    }
}

std::optional<QString> QtUserDialogs::getOpenFileName(QWidget* parent,
                                                      const OpenFileRequest& request) {
    QFileDialog dialog(parent, request.caption, request.folder);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true); // case-insensitive name filters
    QString filter = request.filter;
    // The patterns replace whatever follows the bar. With the filter "JPeg Files (*.JPG) | *.JPG"
    // and the pattern "*.JPG", the dialog gets "JPeg Files (*.JPG) (*.jpg *.JPG)". Without
    // patterns the filter goes to Qt unchanged.
    if (!request.patterns.isEmpty()) {
        QStringList both;
        for (const QString& p : request.patterns)
            both << p.toLower() << p.toUpper();
        filter = request.filter.section(QLatin1Char('|'), 0, 0).trimmed() + QStringLiteral(" (") +
                 both.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    dialog.setNameFilter(filter);
    dialog.setSizeGripEnabled(true);
    if (!request.selectedFile.isEmpty())
        dialog.selectFile(request.selectedFile);
    // An accepted dialog with no selection counts as a cancel, which also keeps constFirst from
    // running on an empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> QtUserDialogs::getSaveFileName(QWidget* parent,
                                                      const SaveFileRequest& request) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Qt's option is the negative of ours, hence the inversion: confirmOverwrite true clears it
    // and the dialog asks.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.filter.isEmpty())
        dialog.setNameFilter(request.filter);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

int QtUserDialogs::execModal(QDialog& dialog) {
    return dialog.exec();
}

// The dialog writes the user's choices into the caller's printer, which must outlive the call.
bool QtUserDialogs::execPrintDialog(QWidget* parent, QPrinter& printer) {
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

void QtUserDialogs::execPrintSetup(QWidget* parent, QPrinter& printer) {
    QPageSetupDialog dialog(&printer, parent);
    dialog.exec();
}

} // namespace prismara::ui
