// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFile>
#include <QString>

#include <string>

namespace prismara::ui {

// A file name as the core's readers and writers take it: in the file system's encoding.
inline std::string NativePath(const QString& fileName) {
    return QFile::encodeName(fileName).toStdString();
}

} // namespace prismara::ui
