// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLineF>
#include <QList>
#include <QPushButton>
#include <QWidget>

#include <functional>

class QRadioButton;
class QToolButton;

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

// An edit field that reports losing the keyboard focus, with the reason, so the window can
// check it the way a person expects (not on window deactivation or popups).
class CheckedEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;
    std::function<void(Qt::FocusReason)> onFocusLeft;
    std::function<bool(int key)> onKey; // true when handled

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// Up and down arrows attached to an edit field: a position from `minimum` to `maximum`,
// step 1, no wrap-around; each step writes the position into the field.
class UpDownControl : public QWidget {
    Q_OBJECT
public:
    UpDownControl(QWidget* parent = nullptr);
    void setRange(int minimum, int maximum);
    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }
    int position() const { return position_; }
    void setPosition(int position);
    // One step up (+1) or down (-1) from the given start, clamped; returns the new position.
    int step(int direction, int from);
    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }

signals:
    void stepRequested(int direction);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* up_;
    QToolButton* down_;
    int minimum_ = 1;
    int maximum_ = 100;
    int position_ = 1;
};

// A titled group of radio buttons with one chosen item, addressed by index.
class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    RadioGroup(const QString& caption, const QStringList& items, QWidget* parent = nullptr);
    int itemIndex() const;
    void setItemIndex(int index);
    QRadioButton* button(int index) const { return buttons_.at(index); }
    int count() const { return static_cast<int>(buttons_.size()); }

private:
    QList<QRadioButton*> buttons_;
};

// A push button whose caption wraps onto several lines; text() keeps the caption as given.
class WrappingButton : public QPushButton {
    Q_OBJECT
public:
    WrappingButton(const QString& caption, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace prismara::ui
