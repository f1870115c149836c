// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QWidget>

namespace prismara::ui {

// A picture shown at a zoom (natural size, one picture pixel per logical pixel, unless told
// otherwise); a click reports the picture pixel under the pointer. Holds the displayed copy,
// which carries the markers.
class PictureControl : public QWidget {
    Q_OBJECT
public:
    // A marker line in picture coordinates (pixel centres at whole numbers), drawn over a
    // reduced picture, where the copy's one-pixel lines would fade into their neighbours.
    struct MarkerStroke {
        QLineF line;
        QColor colour;
    };

    explicit PictureControl(QWidget* parent = nullptr);
    const QImage& picture() const { return picture_; }
    QImage& picture() { return picture_; }
    // Shows `image` and takes its size at the zoom (an empty image keeps the current size).
    void setPicture(QImage image);
    void clearPicture();
    // The displayed copy was drawn over (perhaps at a new size): shows it again.
    void repaintPicture();
    void setMarkerStrokes(QList<MarkerStroke> strokes);
    double zoom() const { return zoom_; }
    void setZoom(double zoom);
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
    void TakeZoomedSize();

    QImage picture_;
    QImage reduced_; // the picture smoothly reduced to the zoom, while the zoom is below 1
    qint64 reducedFrom_ = 0;
    QList<MarkerStroke> strokes_;
    double zoom_ = 1.0;
    QSize naturalSize_;
    QPoint pressedAt_;
    bool pressed_ = false;
};

} // namespace prismara::ui
