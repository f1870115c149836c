// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "photo_file.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>

namespace prismara::ui {

// The names the window takes for a photograph and for a measurement, in any letter case: its
// open dialogs list them, and a file dropped on it is taken by them.
inline QStringList PhotographPatterns() {
    QStringList patterns;
    for (const PhotoExtension& known : kPhotoExtensions)
        patterns << QStringLiteral("*.") + QLatin1String(known.extension);
    return patterns;
}
inline QStringList MeasurementPatterns() {
    return {QStringLiteral("*.json")};
}
inline bool MatchesPatterns(const QString& path, const QStringList& patterns) {
    return QDir::match(patterns, QFileInfo(path).fileName());
}

} // namespace prismara::ui
