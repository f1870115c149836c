// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QObject>
#include <QRect>
#include <QSize>

class QWidget;

namespace prismara::ui {

// How a control of the main window's client area follows the window as it grows beyond its
// designed size: the picture panes and the plot take the extra room, the rest keeps its place
// beside them.
enum class GrowthRole {
    SamplePane,    // the left picture: half the extra width, half the extra height
    ReferencePane, // the right picture: likewise, moved right by the left one's growth
    BetweenPanes,  // the file lists, titles and bars between the pictures: moved right
    Plot,          // below the pictures: all the extra width, the other half of the height
    BelowLeft,     // left of the plot: moved down
    BelowRight,    // right of the plot: moved right and down
};

// The role of a control at `designed` (its place at the designed size), given the panes'
// bottom and the plot's left edge.
GrowthRole GrowthRoleOf(QRect designed, int panesBottom, int plotLeft);
// Where a control at `designed` goes when the client area is `extra` larger than designed.
QRect GrownRect(QRect designed, GrowthRole role, QSize extra);

// Keeps the client area's controls placed by their roles as the area is resized; none moves
// while it has its designed size.
class WindowGrowth : public QObject {
    Q_OBJECT
public:
    // Takes every child's present geometry as its designed place.
    WindowGrowth(QWidget& clientArea, QSize designedSize, QWidget* samplePane,
                 QWidget* referencePane, QWidget* plot);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Place {
        QRect designed;
        GrowthRole role;
    };
    QWidget& clientArea_;
    QSize designedSize_;
    QHash<QWidget*, Place> places_;
};

} // namespace prismara::ui
