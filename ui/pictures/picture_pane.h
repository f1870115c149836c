// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "picture_control.h"

#include <QScrollArea>

class QMenu;

namespace prismara::ui {

// Shows a side's neighbourhood of the pointer magnified, with the pixel grid, and outlines the
// pixel a click picks.
class PixelMagnifier : public QWidget {
    Q_OBJECT
public:
    static constexpr int kReach = 7; // pixels either side of the centre
    static constexpr int kScale = 8; // screen pixels per picture pixel

    explicit PixelMagnifier(QWidget* parent = nullptr);
    // Shows what `picture` shows around `pixel`; pixels beyond the picture are drawn in the
    // background.
    void showAround(const PictureControl& picture, QPoint pixel);
    QPoint centre() const { return centre_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage neighbourhood_;
    QPoint centre_;
};

// A picture pane: the picture control in a scroll box that fits, zooms (Ctrl + wheel, the
// zoom commands) and magnifies the pointer's neighbourhood while it is over a picture. The
// picture lies at the top left of a canvas that takes its size, and, after a zoom step, room
// beyond its right and bottom edges when keeping the point under the pointer in place needs
// more scroll than the zoomed picture gives (one step from a fitted picture, say).
class PicturePane : public QScrollArea {
    Q_OBJECT
public:
    explicit PicturePane(PictureControl* picture, QWidget* parent = nullptr);
    PictureControl* picture() const { return picture_; }
    PixelMagnifier* magnifier() const { return magnifier_; }
    double zoom() const { return picture_->zoom(); }
    bool fitting() const { return fitting_; }

    // A new photograph of `pictureSize` is about to be shown: the whole of it, fitted, when it
    // is larger than the pane; otherwise at natural size.
    void showNewPicture(QSize pictureSize);
    void fitToPane();
    void showNaturalSize();
    // One zoom step in `direction` (+1 in, -1 out), keeping the picture point under the
    // pointer in place, or the one at the pane's centre when the pointer is elsewhere.
    void zoomStep(int direction);
    // Sets `zoom`, keeping the picture point under `viewportPoint` in place.
    void zoomAt(double zoom, QPointF viewportPoint);
    // The menu the pane's context menu shows (the window's zoom commands).
    void setContextMenu(QMenu* menu) { contextMenu_ = menu; }

signals:
    // The pointer came over the pane or asked for its menu: the zoom commands now mean it.
    void activated();

protected:
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void enterEvent(QEnterEvent* event) override;

private:
    void refit();
    void showMagnifierAt(QPoint pixel);
    QPointF anchor() const;
    void followPictureSize();
    // Gives the canvas the room that `scroll` needs, beyond the picture, and scrolls there.
    void scrollTo(QPoint scroll);

    QWidget* canvas_;
    PictureControl* picture_;
    QSize room_; // the canvas's room beyond the picture's right and bottom edges
    PixelMagnifier* magnifier_;
    QMenu* contextMenu_ = nullptr;
    bool fitting_ = false;
};

} // namespace prismara::ui
