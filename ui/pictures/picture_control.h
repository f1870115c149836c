// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marker_overlay.h"
#include "picture_zoom.h"

#include <QImage>
#include <QList>
#include <QWidget>

namespace prismara::ui {

// A picture shown at a zoom (natural size, one picture pixel per logical pixel, unless told
// otherwise); a click reports the picture pixel under the pointer. Holds no copy of its own:
// the markers are laid over the picture's pixels as each part is painted.
class PictureControl : public QWidget {
    Q_OBJECT
public:
    using MarkerStroke = prismara::ui::MarkerStroke;

    explicit PictureControl(QWidget* parent = nullptr);
    // The picture without its markers.
    const QImage& picture() const { return picture_; }
    // Shows `image` as it is and takes its size at the zoom (an empty image keeps the current
    // size).
    void setPicture(QImage image);
    // Shows `image` (whose pixels it shares, not copies) as 32-bit colours with `strokes` drawn
    // over it one pixel wide; over a reduced picture they are drawn again at the zoom, where
    // one-pixel lines would fade into their neighbours.
    void setMarkedPicture(QImage image, const QList<MarkerStroke>& strokes);
    void clearPicture();
    // What the pane shows of `area` of the picture at natural size, markers included; pixels
    // beyond the picture are zero.
    QImage shownArea(QRect area) const;
    QImage shownPicture() const { return shownArea(picture_.rect()); }
    const QList<MarkerStroke>& strokes() const { return strokes_; }
    bool marked() const { return marked_; }
    double zoom() const { return zoom_; }
    void setZoom(double zoom);
    // The screen pixels a picture pixel takes across and down: the zoom, or a hair less along
    // a side that the zoom does not make whole (ShownScale).
    QSizeF shownScale() const { return ShownScale(picture_.size(), zoom_); }
    // The size of the picture shown last at natural size, whatever the zoom: what bounds
    // typed coordinates. Before any picture, the control's own size.
    QSize naturalSize() const { return naturalSize_.isValid() ? naturalSize_ : size(); }
    // The picture pixel under a point of the control, kept inside the picture.
    QPoint pixelAt(QPointF point) const;

signals:
    // The picture pixel under the pointer when the button went down and up on the control.
    void clicked(QPoint pixel);
    // The pointer moved over the picture, now over `pixel`; or left the control.
    void pointerMoved(QPoint pixel);
    void pointerLeft();
    void sizeChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void takeZoomedSize();

    QImage picture_;
    bool marked_ = false; // shown as 32-bit colours under the overlay
    MarkerOverlay overlay_;
    QImage reduced_; // the shown picture smoothly reduced to the zoom, while the zoom is below 1
    QList<MarkerStroke> strokes_;
    double zoom_ = 1.0;
    QSize naturalSize_;
    QPoint pressedAt_;
    bool pressed_ = false;
};

} // namespace prismara::ui
