// SPDX-License-Identifier: GPL-3.0-or-later
#include "about_picture.h"

#include <QPainter>
#include <QPolygonF>

namespace prismara::ui {

QImage AboutPicture() {
    QImage image(60, 63, QImage::Format_RGB888);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    // The beam comes in from the left and meets the prism's left face.
    const QPointF entry(19.0, 33.0);
    const QPointF exit(38.5, 33.0);
    painter.setPen(QPen(QColor(90, 90, 90), 2.0));
    painter.drawLine(QPointF(1.0, 40.0), entry);

    // Inside the prism the light travels as one beam; past it, the colours fan out.
    painter.setPen(QPen(QColor(200, 200, 200), 1.5));
    painter.drawLine(entry, exit);
    const QColor colours[] = {QColor(220, 0, 0), QColor(255, 140, 0), QColor(240, 220, 0),
                              QColor(0, 170, 0), QColor(0, 90, 255),  QColor(110, 0, 200)};
    const int count = int(std::size(colours));
    for (int i = 0; i < count; ++i) {
        QPolygonF ray;
        const double y = 34.0 + 3.4 * i;
        ray << exit << QPointF(59.0, y) << QPointF(59.0, y + 3.4);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colours[i]);
        painter.drawPolygon(ray);
    }

    // The prism, a triangle of glass standing on its base.
    QPolygonF prism;
    prism << QPointF(28.0, 6.0) << QPointF(46.0, 52.0) << QPointF(10.0, 52.0);
    painter.setBrush(QColor(190, 225, 245, 110));
    painter.setPen(QPen(QColor(40, 80, 140), 1.5));
    painter.drawPolygon(prism);
    return image;
}

} // namespace prismara::ui
