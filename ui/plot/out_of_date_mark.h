// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QString>

class QLabel;

namespace prismara::ui {

// The mark that says a view no longer shows the measurement: on the plot, and on the windows
// that show what the plot showed.
inline const QString kOutOfDateText = QStringLiteral("Out of date: press Make Plot");
inline const QColor kOutOfDateColour(255, 170, 0);

// Gives a label the plot's mark: the text, bold, in its colour on black.
void StyleAsOutOfDateMark(QLabel& label);

} // namespace prismara::ui
