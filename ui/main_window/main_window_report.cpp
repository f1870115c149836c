// SPDX-License-Identifier: GPL-3.0-or-later
// The lab report: saved as a PDF or printed, the same pages as prismara-cli --report.
#include "main_window.h"

#include "lab_report.h"

#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QSettings>
#include <QVBoxLayout>

namespace prismara::ui {

namespace {

// Saving and printing both begin with labReportRequest(), which checks the session, settles the
// title line and stamps the time. Each then asks where the report goes and renders the session
// with that request. Cancelling a dialog ends the command quietly, while a refusal or a rendering
// failure is thrown as std::runtime_error.
const QString kReportTitleKey = QStringLiteral("report/studentLine");

// Asks for the student's line; none when cancelled.
std::optional<QString> AskReportTitle(UserDialogs& dialogs, QWidget* parent) {
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Lab Report"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Your name and the experiment, as the report's "
                                                "title line:"),
                                 &dialog));
    auto* edit = new QLineEdit(&dialog);
    edit->setObjectName(QStringLiteral("reportTitleEdit"));
    layout->addWidget(edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialogs.execModal(dialog) != QDialog::Accepted)
        return std::nullopt;
    // An accepted blank line, such as three spaces, gives an empty string and not nullopt, so the
    // caller can tell it from a cancel.
    return edit->text().trimmed();
}

} // namespace

// The settings are read only while reportTitle_ is empty, so a line entered in this window wins
// over the stored one. The result may still be empty.
QString MainWindow::knownStudentLine() {
    if (reportTitle_.isEmpty() && keepsChoices())
        reportTitle_ = QSettings().value(kReportTitleKey).toString();
    return reportTitle_;
}

std::optional<ReportRequest> MainWindow::labReportRequest() {
    // Refused before anything is asked.
    if (const QString refusal = LabReportRefusal(session_); !refusal.isEmpty())
        throw std::runtime_error(refusal.toStdString());
    if (knownStudentLine().isEmpty()) {
        const std::optional<QString> asked = AskReportTitle(dialogs_, this);
        if (!asked)
            return std::nullopt;
        // Kept before any file or printer is chosen, so cancelling there doesn't lose the line. A
        // blank one lets this report go ahead untitled, but the next request asks again.
        reportTitle_ = *asked;
        if (keepsChoices())
            QSettings().setValue(kReportTitleKey, reportTitle_);
    }
    // The time is taken here, before the file or print dialog opens, however long that stays open.
    return ReportRequest{
        reportTitle_.toStdString(),
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")).toStdString()};
}

void MainWindow::saveLabReport() {
    const std::optional<ReportRequest> request = labReportRequest();
    if (!request)
        return;
    SaveFileRequest save;
    save.defaultSuffix = QStringLiteral("pdf");
    save.filter = QStringLiteral("PDF files (*.pdf)");
    const std::optional<QString> chosen = AskFileToReplace(dialogs_, this, save, labReportFileName_,
                                                           QStringLiteral("lab-report.pdf"));
    if (!chosen)
        return;
    // An empty text means success; anything else is the message to throw.
    const QString failure = SaveLabReport(*chosen, session_, *request);
    if (!failure.isEmpty())
        throw std::runtime_error(failure.toStdString());
}

void MainWindow::printLabReport() {
    const std::optional<ReportRequest> request = labReportRequest();
    if (!request)
        return;
    // Held by reference, so the dialog and the painting work on the same printer object.
    QPrinter& printer = programPrinter();
    if (!dialogs_.execPrintDialog(this, printer))
        return;
    const QString failure = PaintLabReport(printer, session_, *request);
    if (!failure.isEmpty())
        throw std::runtime_error(failure.toStdString());
}

} // namespace prismara::ui
