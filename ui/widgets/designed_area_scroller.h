// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QScrollArea>

namespace prismara::ui {

// Scrolls an area of controls at fixed places when the window is smaller than the area's
// designed (minimum) size; its size hint is that size, so the window opens at it.
class DesignedAreaScroller : public QScrollArea {
public:
    explicit DesignedAreaScroller(QWidget* parent = nullptr) : QScrollArea(parent) {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        // A click on a control that takes no focus must leave it where it is, as it did
        // before the area could scroll: a field keeps it until really left.
        setFocusPolicy(Qt::NoFocus);
    }
    QSize sizeHint() const override {
        return widget() ? widget()->minimumSize().expandedTo(widget()->size())
                        : QScrollArea::sizeHint();
    }
};

} // namespace prismara::ui
