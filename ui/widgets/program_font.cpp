// SPDX-License-Identifier: GPL-3.0-or-later
#include "program_font.h"

#include <QApplication>
#include <QFont>

namespace prismara::ui {

void UseProgramFont() {
    // The layout is drawn for an 11-pixel sans-serif face of Tahoma's width.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    QApplication::setFont(font);
}

} // namespace prismara::ui
