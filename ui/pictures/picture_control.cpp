// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_control.h"

#include "picture_zoom.h"
#include "reduced_picture.h"
#include "shown_picture.h"

#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

#include <algorithm>
#include <new>

namespace prismara::ui {

PictureControl::PictureControl(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setMouseTracking(true);
}

void PictureControl::setPicture(QImage image) {
    picture_ = std::move(image);
    marked_ = false;
    overlay_ = MarkerOverlay();
    strokes_.clear();
    reduced_ = QImage();
    if (!picture_.isNull())
        takeZoomedSize();
    update();
}

void PictureControl::setMarkedPicture(QImage image, const QList<MarkerStroke>& strokes) {
    // The old overlay goes first: only one is held at a time.
    overlay_ = MarkerOverlay();
    reduced_ = QImage();
    picture_ = std::move(image);
    marked_ = true;
    strokes_ = strokes;
    try {
        overlay_ = MarkerOverlay::rasterize(picture_.size(), strokes_);
    } catch (const std::bad_alloc&) {
        // As the copy the markers were once drawn into: no memory shows the picture without.
    }
    // The control takes the picture's size in every case: its size bounds the coordinates.
    if (!picture_.isNull())
        takeZoomedSize();
    update();
}

void PictureControl::clearPicture() {
    setPicture(QImage());
}

QImage PictureControl::shownArea(QRect area) const {
    if (!marked_)
        return picture_.copy(area);
    return ShownArea(picture_, overlay_, area);
}

void PictureControl::setZoom(double zoom) {
    zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    if (zoom == zoom_)
        return;
    zoom_ = zoom;
    reduced_ = QImage();
    if (!picture_.isNull())
        takeZoomedSize();
    update();
}

void PictureControl::takeZoomedSize() {
    naturalSize_ = picture_.size();
    const QSize size = ZoomedSize(picture_.size(), zoom_);
    if (size == this->size())
        return;
    resize(size);
    emit sizeChanged();
}

QPoint PictureControl::pixelAt(QPointF point) const {
    const QPoint pixel = PicturePixelAt(point, QPoint(0, 0), shownScale());
    if (picture_.isNull())
        return pixel;
    return QPoint(std::clamp(pixel.x(), 0, picture_.width() - 1),
                  std::clamp(pixel.y(), 0, picture_.height() - 1));
}

void PictureControl::paintEvent(QPaintEvent* event) {
    if (picture_.isNull())
        return;
    QPainter painter(this);
    if (zoom_ == 1.0) {
        const QRect area = event->rect().intersected(picture_.rect());
        if (!marked_)
            painter.drawImage(area.topLeft(), picture_, area);
        else if (!area.isEmpty())
            painter.drawImage(area.topLeft(), shownArea(area));
        return;
    }
    if (zoom_ > 1.0) {
        // Whole multiples only: each exposed picture pixel becomes a crisp square.
        const QRect exposed = event->rect();
        const int left = std::max(0, int(std::floor(exposed.left() / zoom_)));
        const int top = std::max(0, int(std::floor(exposed.top() / zoom_)));
        const int right = std::min(picture_.width() - 1, int(std::floor(exposed.right() / zoom_)));
        const int bottom =
            std::min(picture_.height() - 1, int(std::floor(exposed.bottom() / zoom_)));
        if (right < left || bottom < top)
            return;
        const QRect source(QPoint(left, top), QPoint(right, bottom));
        const QRectF target(left * zoom_, top * zoom_, source.width() * zoom_,
                            source.height() * zoom_);
        // The exposed part only is made: the same source pixels at the same target.
        if (!marked_) {
            painter.drawImage(target, picture_, source);
        } else {
            const QImage shown = shownArea(source);
            painter.drawImage(target, shown, shown.rect());
        }
        return;
    }
    // Reduced once per picture and zoom: smoothing a 12-megapixel photograph at every paint
    // would make scrolling and the pointer's readout stutter. The markers are in what is
    // reduced, as they always were.
    if (reduced_.isNull() || reduced_.size() != size()) {
        reduced_ = QImage();
        try {
            reduced_ = ReducedPicture(picture_, marked_ ? &overlay_ : nullptr, size());
        } catch (const std::bad_alloc&) {
            return; // no memory for the passing copy: the pane stays empty
        }
    }
    const QRect area = event->rect().intersected(reduced_.rect());
    painter.drawImage(area.topLeft(), reduced_, area);
    // At the zoom, not the shown scale: that would move the steps of every line in a fitted
    // view, to gain at most a fraction of a pixel near a side the zoom does not make whole.
    for (const MarkerStroke& stroke : strokes_) {
        painter.setPen(QPen(stroke.colour, 0));
        const QLineF& l = stroke.line;
        painter.drawLine(QLineF((l.x1() + 0.5) * zoom_, (l.y1() + 0.5) * zoom_,
                                (l.x2() + 0.5) * zoom_, (l.y2() + 0.5) * zoom_));
    }
}

void PictureControl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    pressed_ = true;
    // The pixel the pointer is over: at fractional positions (scaled screens) that is the
    // one whose square contains the point, not the nearest corner.
    pressedAt_ = pixelAt(event->position());
}

void PictureControl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed_)
        return;
    pressed_ = false;
    if (rect().contains(event->position().toPoint()))
        emit clicked(pressedAt_);
}

void PictureControl::mouseMoveEvent(QMouseEvent* event) {
    if (!picture_.isNull() && rect().contains(event->position().toPoint()))
        emit pointerMoved(pixelAt(event->position()));
    else
        emit pointerLeft();
    QWidget::mouseMoveEvent(event);
}

void PictureControl::leaveEvent(QEvent* event) {
    emit pointerLeft();
    QWidget::leaveEvent(event);
}

} // namespace prismara::ui

// The meta-object code, compiled with this file instead of in a translation unit of its own.
#include "moc_picture_control.cpp"
