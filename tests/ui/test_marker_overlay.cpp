// SPDX-License-Identifier: GPL-3.0-or-later
// The markers laid over a picture as it is painted cover exactly the pixels a one-pixel pen
// draws into a copy of it, whatever part is painted.
#include "shown_picture.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QtTest>

using namespace prismara::ui;

namespace {

// A picture of noise in the loader's 24-bit layout.
QImage Noise(QSize size, QRandomGenerator& random) {
    QImage picture(size, QImage::Format_BGR888);
    for (int y = 0; y < size.height(); ++y) {
        uchar* row = picture.scanLine(y);
        for (int x = 0; x < size.width() * 3; ++x)
            row[x] = uchar(random.bounded(256));
    }
    return picture;
}

// Lines as the window makes them, near and across the picture's edges, some far beyond them,
// in the markers' colours; later ones cross earlier ones.
QList<MarkerStroke> Strokes(QSize size, QRandomGenerator& random) {
    const QColor colours[] = {QColor(255, 0, 0), QColor(0, 0, 255), QColor(0, 255, 0),
                              QColor(0, 128, 0), QColor(255, 0, 255)};
    auto at = [&random](int n) {
        return double(random.bounded(3 * n + 40) - n - 20) +
               (random.bounded(4) == 0 ? random.generateDouble() : 0.0);
    };
    QList<MarkerStroke> strokes;
    for (int i = 0; i < 12; ++i) {
        QLineF line(at(size.width()), at(size.height()), at(size.width()), at(size.height()));
        if (i == 11)
            line.setP2(QPointF(1e7, -3e6));
        strokes.append({line, colours[i % 5]});
    }
    return strokes;
}

} // namespace

class MarkerOverlayTest : public QObject {
    Q_OBJECT
private slots:
    void overlayGivesWhatAPenDrawsIntoACopy();
};

void MarkerOverlayTest::overlayGivesWhatAPenDrawsIntoACopy() {
    QRandomGenerator random(34);
    for (int round = 0; round < 200; ++round) {
        const QSize size(1 + random.bounded(300), 1 + random.bounded(200));
        const QImage picture = Noise(size, random);
        const QList<MarkerStroke> strokes = Strokes(size, random);
        QImage copy = picture.convertToFormat(QImage::Format_RGB32);
        {
            QPainter painter(&copy);
            for (const MarkerStroke& stroke : strokes) {
                painter.setPen(QPen(stroke.colour, 0));
                painter.drawLine(stroke.line);
            }
        }
        const MarkerOverlay overlay = MarkerOverlay::Rasterize(size, strokes);
        QCOMPARE(ShownArea(picture, overlay, picture.rect()), copy);
        // A part, partly beyond the picture: what lies beyond is zero, as copy() gives.
        const QRect part(random.bounded(size.width() + 20) - 10,
                         random.bounded(size.height() + 20) - 10, 1 + random.bounded(60),
                         1 + random.bounded(60));
        QCOMPARE(ShownArea(picture, overlay, part), copy.copy(part));
    }
}

QTEST_MAIN(MarkerOverlayTest)
#include "test_marker_overlay.moc"
