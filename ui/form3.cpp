// SPDX-License-Identifier: GPL-3.0-or-later
#include "form3.h"

namespace prismara::ui {

TForm3::TForm3(bool, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Point Click Meaning"));
}

} // namespace prismara::ui
