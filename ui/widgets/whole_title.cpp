// SPDX-License-Identifier: GPL-3.0-or-later
#include "whole_title.h"

#include "program_font.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QWidget>

#include <algorithm>

namespace prismara::ui {

int WholeTitleWidth(const QWidget& window) {
    QFont title = ScaledFont(window.font(), 1.2);
    title.setBold(true);
    return QFontMetrics(title).horizontalAdvance(window.windowTitle()) + 120;
}

void KeepTitleWhole(QWidget& window) {
    const int width = WholeTitleWidth(window);
    if (auto* box = qobject_cast<QMessageBox*>(&window)) {
        // A message box fixes its own size from its layout at every show.
        if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
            grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                          grid->rowCount(), 0, 1, grid->columnCount());
        return;
    }
    if (window.minimumWidth() == window.maximumWidth()) { // a fixed width grows
        if (window.width() < width)
            window.setFixedWidth(width);
        return;
    }
    // Only a window that its contents would let shrink below the title gets a minimum: an
    // explicit one overrides its layout's.
    if (std::max(window.minimumWidth(), window.minimumSizeHint().width()) < width)
        window.setMinimumWidth(width);
    if (window.width() < width)
        window.resize(width, window.height());
}

} // namespace prismara::ui
