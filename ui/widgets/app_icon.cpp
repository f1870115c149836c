// SPDX-License-Identifier: GPL-3.0-or-later
#include "app_icon.h"

#include <QPainter>
#include <QPainterPath>

namespace prismara::ui {

namespace {

// Draws the program's icon in memory as two bell-shaped curves over a pair of axes, then wraps
// that image as a QIcon.
QPainterPath PeakOutline(double centre, double halfWidth, double top, double baseline) {
    QPainterPath path;
    path.moveTo(centre - halfWidth, baseline);
    // Control points level with the foot and the top make the curve flat at both, so the halves
    // join smoothly.
    path.cubicTo(centre - halfWidth / 3, baseline, centre - halfWidth / 4, top, centre, top);
    path.cubicTo(centre + halfWidth / 4, top, centre + halfWidth / 3, baseline, centre + halfWidth,
                 baseline);
    return path;
}

} // namespace

QImage ProgramIconImage() {
    QImage image(32, 32, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 255), 2));
    painter.drawPath(PeakOutline(11, 7, 18, 27));
    painter.setPen(QPen(QColor(255, 0, 255), 2));
    // y grows downwards: top 3 over baseline 27 stands 24 pixels high, the first peak 9.
    painter.drawPath(PeakOutline(21, 7, 3, 27));
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::black, 2));
    painter.drawLine(3, 2, 3, 28);
    painter.drawLine(3, 28, 30, 28);
    return image;
}

QIcon ProgramIcon() {
    // QPixmap needs a QGuiApplication to exist first.
    return QIcon(QPixmap::fromImage(ProgramIconImage()));
}

} // namespace prismara::ui
