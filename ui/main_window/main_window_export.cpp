// SPDX-License-Identifier: GPL-3.0-or-later
// Writing the most recent plot's numbers to a file.
#include "main_window.h"

#include "native_path.h"

#include "csv_file.h"
#include "decimal_separator.h"
#include "export_file.h"
#include "replace_file.h"
#include "session_jcamp.h"

#include <QFile>

#include <stdexcept>

namespace prismara::ui {

namespace {

[[noreturn]] void ThrowFileError(const FileResult& result) {
    // The core's text names the file in the file system's encoding; show it as the user's.
    throw std::runtime_error(
        QFile::decodeName(QByteArray::fromStdString(result.error)).toStdString());
}

} // namespace

void MainWindow::exportText() {
    const MeasurementSession::Batch batch(session_);
    const ExportFormat& format = ExportFormatFor(session_.edition());
    SaveFileRequest request;
    request.defaultSuffix = QString::fromStdString(format.defaultExtension);
    // The file is appended to, so there is nothing to ask before writing to an existing one.
    request.confirmOverwrite = false;
    request.fileName = exportFileName_;
    const std::optional<QString> chosen = dialogs_.getSaveFileName(this, request);
    if (!chosen)
        return; // cancelled: nothing is written and nothing is said
    exportFileName_ = *chosen;

    const std::string text = ExportText(
        session_.spectrum(Side::Sample), session_.spectrum(Side::Reference), session_.ratio(),
        session_.edition(), separators_.process(), session_.exportHeadings());
    const std::string path = NativePath(*chosen);
    const FileResult result = WriteExportFile(path, text, session_.edition(), messageSink_);
    if (!result.ok())
        ThrowFileError(result);
    session_.recordExport(ExportKind::ExportFile, path);
}

void MainWindow::exportCsv() {
    const MeasurementSession::Batch batch(session_);
    SaveFileRequest request;
    request.defaultSuffix = QStringLiteral("csv");
    request.filter = QStringLiteral("CSV files (*.csv);;All files (*)");
    // Unlike the export button's file, this one is replaced: ask first.
    const std::optional<QString> chosen = AskFileToReplace(
        dialogs_, this, request, csvExportFileName_, QStringLiteral("LumetraData.csv"));
    if (!chosen)
        return;
    const std::string path = NativePath(*chosen);
    const FileResult result = ReplaceFile(
        path, CsvText(session_.spectrum(Side::Sample), session_.spectrum(Side::Reference),
                      session_.ratio(), session_.exportHeadings()));
    if (!result.ok())
        ThrowFileError(result);
    session_.recordExport(ExportKind::CsvFile, path);
}

void MainWindow::exportJcamp() {
    const MeasurementSession::Batch batch(session_);
    // The file holds the plotted trace, so there must be one.
    const std::optional<TracePlan>& plotted = session_.plotted();
    if (!plotted)
        throw std::runtime_error("Make a plot first: the JCAMP-DX file holds the plotted trace.");
    // The owner is the student's line once the lab report has asked for it.
    const JcampExport jcamp = SessionJcampText(
        session_, *plotted,
        JcampOriginNow(session_.edition().programName, knownStudentLine().toStdString()));
    if (!jcamp.ok())
        throw std::runtime_error(jcamp.error);
    SaveFileRequest request;
    request.defaultSuffix = QStringLiteral("jdx");
    request.filter = QStringLiteral("JCAMP-DX files (*.jdx *.dx);;All files (*)");
    const std::optional<QString> chosen = AskFileToReplace(
        dialogs_, this, request, jcampExportFileName_, QStringLiteral("spectrum.jdx"));
    if (!chosen)
        return;
    const std::string path = NativePath(*chosen);
    const FileResult result = ReplaceFile(path, jcamp.text);
    if (!result.ok())
        ThrowFileError(result);
    session_.recordExport(ExportKind::JcampFile, path);
}

} // namespace prismara::ui
