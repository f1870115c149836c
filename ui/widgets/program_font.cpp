// SPDX-License-Identifier: GPL-3.0-or-later
#include "program_font.h"

#include <QApplication>

#include <algorithm>

namespace prismara::ui {

void UseProgramFont() {
    // The layout is drawn for an 11-pixel sans-serif face of Tahoma's width.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    QApplication::setFont(font);
}

QFont ScaledFont(QFont font, double factor) {
    if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, qRound(font.pixelSize() * factor)));
    else
        font.setPointSizeF(font.pointSizeF() * factor);
    return font;
}

} // namespace prismara::ui
