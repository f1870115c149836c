// SPDX-License-Identifier: GPL-3.0-or-later
#include "form2.h"

namespace prismara::ui {

TForm2::TForm2(bool, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("About This Program"));
}

} // namespace prismara::ui
