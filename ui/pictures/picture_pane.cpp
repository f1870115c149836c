// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_pane.h"

#include "picture_zoom.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

namespace prismara::ui {

PixelMagnifier::PixelMagnifier(QWidget* parent) : QWidget(parent) {
    const int side = (2 * kReach + 1) * kScale + 1;
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void PixelMagnifier::showAround(const QImage& picture, QPoint pixel) {
    centre_ = pixel;
    // copy() fills what lies beyond the picture with zeros: drawn as the background below.
    neighbourhood_ =
        picture.copy(pixel.x() - kReach, pixel.y() - kReach, 2 * kReach + 1, 2 * kReach + 1);
    update();
    show();
    raise();
}

void PixelMagnifier::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    const int cells = 2 * kReach + 1;
    painter.drawImage(QRect(0, 0, cells * kScale, cells * kScale), neighbourhood_);
    painter.setPen(QColor(64, 64, 64, 160));
    for (int i = 0; i <= cells; ++i) {
        painter.drawLine(i * kScale, 0, i * kScale, cells * kScale);
        painter.drawLine(0, i * kScale, cells * kScale, i * kScale);
    }
    // The pixel a click picks: white inside black, visible on any colour.
    const QRect centre(kReach * kScale, kReach * kScale, kScale, kScale);
    painter.setPen(Qt::black);
    painter.drawRect(centre.adjusted(-1, -1, 1, 1));
    painter.setPen(Qt::white);
    painter.drawRect(centre);
}

PicturePane::PicturePane(PictureControl* picture, QWidget* parent)
    : QScrollArea(parent), picture_(picture), magnifier_(new PixelMagnifier(this)) {
    setWidget(picture_);
    setWidgetResizable(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    connect(picture_, &PictureControl::pointerMoved, this, &PicturePane::PointerMoved);
    connect(picture_, &PictureControl::pointerLeft, magnifier_, &QWidget::hide);
    connect(picture_, &PictureControl::sizeChanged, this, [this] {
        if (fitting_)
            Refit();
    });
}

void PicturePane::showNewPicture(QSize pictureSize) {
    const QSize room = maximumViewportSize();
    fitting_ = pictureSize.width() > room.width() || pictureSize.height() > room.height();
    picture_->setZoom(fitting_ ? FitZoom(pictureSize, room) : 1.0);
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
}

void PicturePane::fitToPane() {
    fitting_ = true;
    Refit();
}

void PicturePane::showNaturalSize() {
    fitting_ = false;
    zoomAt(1.0, Anchor());
}

void PicturePane::zoomStep(int direction) {
    fitting_ = false;
    zoomAt(NextZoom(zoom(), direction), Anchor());
}

void PicturePane::zoomAt(double zoom, QPointF viewportPoint) {
    const QPoint scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const double before = this->zoom();
    picture_->setZoom(zoom);
    const QPoint kept = ScrollKeepingPoint(viewportPoint, scroll, before, this->zoom());
    horizontalScrollBar()->setValue(kept.x());
    verticalScrollBar()->setValue(kept.y());
}

void PicturePane::Refit() {
    if (picture_->picture().isNull())
        return;
    picture_->setZoom(FitZoom(picture_->picture().size(), maximumViewportSize()));
}

QPointF PicturePane::Anchor() const {
    const QPointF pointer = viewport()->mapFromGlobal(QCursor::pos());
    if (viewport()->rect().contains(pointer.toPoint()))
        return pointer;
    return QPointF(viewport()->width() / 2.0, viewport()->height() / 2.0);
}

void PicturePane::PointerMoved(QPoint pixel) {
    // The magnifier sits in the corner farthest from the pointer, so it never hides the
    // neighbourhood it shows.
    const QPoint pointer = viewport()->mapFromGlobal(QCursor::pos());
    const QRect room = viewport()->geometry();
    const int left =
        pointer.x() < room.width() / 2 ? room.right() - magnifier_->width() - 1 : room.left() + 1;
    const int top =
        pointer.y() < room.height() / 2 ? room.bottom() - magnifier_->height() - 1 : room.top() + 1;
    magnifier_->move(left, top);
    magnifier_->showAround(picture_->picture(), pixel);
}

void PicturePane::wheelEvent(QWheelEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QScrollArea::wheelEvent(event);
        return;
    }
    const int direction = event->angleDelta().y() > 0 ? +1 : event->angleDelta().y() < 0 ? -1 : 0;
    if (direction != 0 && !picture_->picture().isNull()) {
        fitting_ = false;
        zoomAt(NextZoom(zoom(), direction), event->position()); // viewport coordinates
    }
    event->accept();
}

void PicturePane::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    if (fitting_)
        Refit();
}

void PicturePane::contextMenuEvent(QContextMenuEvent* event) {
    emit activated();
    if (contextMenu_)
        contextMenu_->exec(event->globalPos());
}

void PicturePane::enterEvent(QEnterEvent* event) {
    emit activated();
    QScrollArea::enterEvent(event);
}

} // namespace prismara::ui

// The meta-object code, compiled with this file instead of in a translation unit of its own.
#include "moc_picture_pane.cpp"
