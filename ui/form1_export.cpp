// SPDX-License-Identifier: GPL-3.0-or-later
// Writing the most recent plot's numbers to a file.
#include "form1.h"

#include "csv_file.h"
#include "decimal_separator.h"
#include "export_file.h"

#include <QFile>

#include <stdexcept>

namespace prismara::ui {

char (*TForm1::ProcessDecimalSeparator)() = &EnvironmentDecimalSeparator;

namespace {

std::string FileSystemPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

[[noreturn]] void ThrowFileError(const FileResult& result) {
    // The core's text names the file in the file system's encoding; show it as the user's.
    throw std::runtime_error(
        QFile::decodeName(QByteArray::fromStdString(result.error)).toStdString());
}

} // namespace

void TForm1::Button2Click() {
    const ExportFormat& format = ExportFormatFor(Edition);
    SaveFileRequest request;
    request.defaultSuffix = QString::fromStdString(format.defaultExtension);
    // The file is appended to, so there is nothing to ask before writing to an existing one.
    request.confirmOverwrite = false;
    request.fileName = Edition.isClassic() ? ClassicExportName : ExportFileName;
    const std::optional<QString> chosen = Dialogs.getSaveFileName(this, request);
    if (!chosen)
        return; // cancelled: nothing is written and nothing is said
    if (Edition.isClassic())
        ClassicExportName = *chosen;
    else
        ExportFileName = *chosen;

    const std::string text =
        ExportText(Sample, Reference, Ratio, Edition, ProcessDecimalSeparator());
    const FileResult result = WriteExportFile(FileSystemPath(*chosen), text, Edition, Messages());
    if (!result.ok)
        ThrowFileError(result);
}

void TForm1::CSVFileExport1Click() {
    SaveFileRequest request;
    request.defaultSuffix = QStringLiteral("csv");
    request.filter = QStringLiteral("CSV files (*.csv);;All files (*)");
    // Unlike the export button's file, this one is replaced: ask first.
    request.confirmOverwrite = true;
    request.fileName =
        CsvExportFileName.isEmpty() ? QStringLiteral("LumetraData.csv") : CsvExportFileName;
    const std::optional<QString> chosen = Dialogs.getSaveFileName(this, request);
    if (!chosen)
        return;
    CsvExportFileName = *chosen;
    const FileResult result =
        ReplaceFile(FileSystemPath(*chosen), CsvText(Sample, Reference, Ratio));
    if (!result.ok)
        ThrowFileError(result);
}

} // namespace prismara::ui
