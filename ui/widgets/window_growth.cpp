// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_growth.h"

#include <QEvent>
#include <QWidget>

namespace prismara::ui {

// Moves and resizes the children of a client area whenever that area is resized. The WindowGrowth
// constructor records each child widget's geometry and role once; the event filter then works out
// the extra size and lets GrownRect derive every new rectangle. The starting point is always the
// recorded place, not the current one, so rounding does not build up over many resizes. The
// children must therefore stand at their designed places before construction, and ones added later
// are not followed.
GrowthRole GrowthRoleOf(QRect designed, int panesBottom, int plotLeft) {
    if (designed.top() < panesBottom)
        return GrowthRole::BetweenPanes;
    return designed.left() < plotLeft ? GrowthRole::BelowLeft : GrowthRole::BelowRight;
}

QRect GrownRect(QRect designed, GrowthRole role, QSize extra) {
    // Halves round down, and the odd pixel goes to the reference pane and the plot. With 101 by 51
    // extra, the sample pane gains 50 by 25, the reference pane 51 by 25, and the plot 26 in
    // height.
    const int leftWidth = extra.width() / 2; // the sample pane's share of the extra width
    const int paneHeight = extra.height() / 2;
    switch (role) {
    case GrowthRole::SamplePane:
        return designed.adjusted(0, 0, leftWidth, paneHeight);
    case GrowthRole::ReferencePane:
        return designed.adjusted(leftWidth, 0, extra.width(), paneHeight);
    case GrowthRole::BetweenPanes:
        return designed.translated(leftWidth, 0);
    case GrowthRole::Plot:
        return designed.adjusted(0, paneHeight, extra.width(), extra.height());
    case GrowthRole::BelowLeft:
        return designed.translated(0, paneHeight);
    case GrowthRole::BelowRight:
        return designed.translated(extra.width(), paneHeight);
    }
    return designed;
}

WindowGrowth::WindowGrowth(QWidget& clientArea, QSize designedSize, QWidget* samplePane,
                           QWidget* referencePane, QWidget* plot)
    : QObject(&clientArea), clientArea_(clientArea), designedSize_(designedSize) {
    // QRect::bottom() is the last row inside the rectangle, so a pane at 0 with height 300 gives
    // 299, and 300 is the first row below it.
    const int panesBottom = samplePane->geometry().bottom() + 1;
    const int plotLeft = plot->geometry().left();
    for (QObject* child : clientArea.children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        // Child windows such as dialogs are placed on the screen, not within the area.
        if (!widget || widget->isWindow())
            continue;
        const QRect designed = widget->geometry();
        const GrowthRole role = widget == samplePane      ? GrowthRole::SamplePane
                                : widget == referencePane ? GrowthRole::ReferencePane
                                : widget == plot          ? GrowthRole::Plot
                                                 : GrowthRoleOf(designed, panesBottom, plotLeft);
        places_.insert(widget, {designed, role});
    }
    clientArea.setMinimumSize(designedSize);
    clientArea.installEventFilter(this);
}

bool WindowGrowth::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &clientArea_ && event->type() == QEvent::Resize) {
        // Each dimension is clamped by itself, so an area smaller than designed in one direction
        // leaves the controls unshrunk there.
        const QSize extra = (clientArea_.size() - designedSize_).expandedTo(QSize(0, 0));
        for (auto it = places_.cbegin(); it != places_.cend(); ++it)
            it.key()->setGeometry(GrownRect(it->designed, it->role, extra));
    }
    return QObject::eventFilter(watched, event);
}

} // namespace prismara::ui

// The meta-object code, compiled with this file instead of in a translation unit of its own.
#include "moc_window_growth.cpp"
