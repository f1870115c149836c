// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_pane.h"

#include "picture_zoom.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace prismara::ui {

PixelMagnifier::PixelMagnifier(QWidget* parent) : QWidget(parent) {
    const int side = (2 * kReach + 1) * kScale + 1;
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void PixelMagnifier::showAround(const PictureControl& picture, QPoint pixel) {
    centre_ = pixel;
    // What lies beyond the picture comes as zeros: drawn as the background below.
    neighbourhood_ = picture.shownArea(
        QRect(pixel.x() - kReach, pixel.y() - kReach, 2 * kReach + 1, 2 * kReach + 1));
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
    : QScrollArea(parent), canvas_(new QWidget), picture_(picture),
      magnifier_(new PixelMagnifier(this)) {
    picture_->setParent(canvas_);
    picture_->move(0, 0);
    canvas_->resize(picture_->size());
    setWidget(canvas_);
    setWidgetResizable(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    connect(picture_, &PictureControl::pointerMoved, this, &PicturePane::showMagnifierAt);
    connect(picture_, &PictureControl::pointerLeft, magnifier_, &QWidget::hide);
    connect(picture_, &PictureControl::sizeChanged, this, &PicturePane::followPictureSize);
}

void PicturePane::followPictureSize() {
    if (fitting_)
        refit();
    canvas_->resize(picture_->size() + room_);
}

void PicturePane::scrollTo(QPoint scroll) {
    // Room only for what the picture's own scroll range cannot reach. A scroll bar that comes
    // or goes with the new room changes the viewport, hence the second look.
    for (int look = 0; look < 2; ++look) {
        const QSize view = viewport()->size();
        const QSize picture = picture_->size();
        const int right = scroll.x() + view.width() - picture.width();
        const int below = scroll.y() + view.height() - picture.height();
        room_ =
            QSize(scroll.x() > 0 ? std::max(0, right) : 0, scroll.y() > 0 ? std::max(0, below) : 0);
        canvas_->resize(picture + room_);
        if (viewport()->size() == view)
            break;
    }
    horizontalScrollBar()->setValue(scroll.x());
    verticalScrollBar()->setValue(scroll.y());
}

void PicturePane::showNewPicture(QSize pictureSize) {
    const QSize room = maximumViewportSize();
    fitting_ = pictureSize.width() > room.width() || pictureSize.height() > room.height();
    picture_->setZoom(fitting_ ? FitZoom(pictureSize, room) : 1.0);
    scrollTo(QPoint(0, 0));
}

void PicturePane::fitToPane() {
    fitting_ = true;
    refit();
}

void PicturePane::showNaturalSize() {
    fitting_ = false;
    zoomAt(1.0, anchor());
}

void PicturePane::zoomStep(int direction) {
    fitting_ = false;
    zoomAt(NextZoom(zoom(), direction), anchor());
}

void PicturePane::zoomAt(double zoom, QPointF viewportPoint) {
    const QPoint scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // By the scale the picture is shown at, not the zoom: a fitted picture's short side spreads
    // it over a hair less, which at its far edge is most of a pixel.
    const QSizeF before = picture_->shownScale();
    picture_->setZoom(zoom);
    const QPoint kept = ScrollKeepingPoint(viewportPoint, scroll, before, picture_->shownScale());
    // Left of or above the picture is out of reach: the picture stays at the top left.
    scrollTo(QPoint(std::max(0, kept.x()), std::max(0, kept.y())));
}

void PicturePane::refit() {
    if (picture_->picture().isNull())
        return;
    room_ = QSize(0, 0); // a fitted picture needs no room beyond it, nor scroll bars
    picture_->setZoom(FitZoom(picture_->picture().size(), maximumViewportSize()));
    canvas_->resize(picture_->size());
}

QPointF PicturePane::anchor() const {
    const QPointF pointer = viewport()->mapFromGlobal(QCursor::pos());
    if (viewport()->rect().contains(pointer.toPoint()))
        return pointer;
    return QPointF(viewport()->width() / 2.0, viewport()->height() / 2.0);
}

void PicturePane::showMagnifierAt(QPoint pixel) {
    // The magnifier sits in the corner farthest from the pointer, so it never hides the
    // neighbourhood it shows.
    const QPoint pointer = viewport()->mapFromGlobal(QCursor::pos());
    const QRect room = viewport()->geometry();
    const int left =
        pointer.x() < room.width() / 2 ? room.right() - magnifier_->width() - 1 : room.left() + 1;
    const int top =
        pointer.y() < room.height() / 2 ? room.bottom() - magnifier_->height() - 1 : room.top() + 1;
    magnifier_->move(left, top);
    magnifier_->showAround(*picture_, pixel);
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
        refit();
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
