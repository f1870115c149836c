// SPDX-License-Identifier: GPL-3.0-or-later
// The markers laid over a picture as it is painted cover exactly the pixels a one-pixel pen
// draws into a copy of it, whatever part is painted; a large picture reduced a band at a time
// is exactly the whole copy reduced.
#include "band_markers.h"
#include "qt_warnings.h"
#include "reduced_picture.h"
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
    void init() { testing::FailOnQtWarnings(); }
    void overlayGivesWhatAPenDrawsIntoACopy();
    void reductionByBandsIsTheWholeCopyReduced_data();
    void reductionByBandsIsTheWholeCopyReduced();
    void bandMarkersShowTheStripsOnlyWhenAsked_data();
    void bandMarkersShowTheStripsOnlyWhenAsked();
};

void MarkerOverlayTest::bandMarkersShowTheStripsOnlyWhenAsked_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("strips");
    QTest::addColumn<int>("edges");
    QTest::newRow("narrow band") << 3 << false << 0;
    QTest::newRow("wide band") << 11 << false << 2;
    QTest::newRow("wide band, background subtracted") << 11 << true << 2;
}

// The pane and the lab report draw one description of a band's markers: the end squares in
// red and blue, the centre line, the edges of a wide band and, only while the background is
// subtracted, the strips where it is measured.
void MarkerOverlayTest::bandMarkersShowTheStripsOnlyWhenAsked() {
    QFETCH(int, width);
    QFETCH(bool, strips);
    QFETCH(int, edges);
    prismara::TSpectrum band(2000);
    band.BlueX = 40, band.BlueY = 100, band.RedX = 360, band.RedY = 90;
    band.SpectrumWidth = width;
    const BandMarkers m = BandMarkersOf(band, QSize(400, 200), strips);
    QVERIFY(m.fitsPicture);
    QMap<BandMarkers::Kind, int> count;
    for (const BandMarkers::Stroke& stroke : m.strokes)
        ++count[stroke.kind];
    QCOMPARE(count.value(BandMarkers::Kind::EndSquare), 8);
    QCOMPARE(count.value(BandMarkers::Kind::CentreLine), 1);
    QCOMPARE(count.value(BandMarkers::Kind::Edge), edges);
    QCOMPARE(count.value(BandMarkers::Kind::Strip) > 0, strips);
    QCOMPARE(m.strokes.front().stroke.colour, m.redColour);
    QCOMPARE(m.blueEnd, QPointF(40, 100));
    QCOMPARE(m.pixelStrokes().size(), m.strokes.size());
    // An end beyond the picture: nothing at all.
    band.RedX = 900;
    QVERIFY(!BandMarkersOf(band, QSize(400, 200), strips).fitsPicture);
}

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

void MarkerOverlayTest::reductionByBandsIsTheWholeCopyReduced_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("reduced");
    QTest::addColumn<int>("bandRows");
    QTest::addColumn<bool>("grey");
    QTest::newRow("fit, uneven ratio") << QSize(997, 613) << QSize(311, 191) << 40 << false;
    QTest::newRow("half") << QSize(800, 600) << QSize(400, 300) << 64 << false;
    QTest::newRow("one row a band") << QSize(640, 480) << QSize(213, 160) << 1 << false;
    QTest::newRow("band under a reduced row") << QSize(300, 900) << QSize(30, 90) << 4 << false;
    QTest::newRow("just below natural size") << QSize(500, 400) << QSize(499, 399) << 9 << false;
    QTest::newRow("only the width reduced") << QSize(500, 400) << QSize(250, 400) << 7 << false;
    QTest::newRow("only the height reduced") << QSize(500, 400) << QSize(500, 133) << 7 << false;
    QTest::newRow("to one pixel") << QSize(321, 123) << QSize(1, 1) << 5 << false;
    QTest::newRow("grey") << QSize(997, 613) << QSize(187, 115) << 33 << true;
}

void MarkerOverlayTest::reductionByBandsIsTheWholeCopyReduced() {
    QFETCH(QSize, size);
    QFETCH(QSize, reduced);
    QFETCH(int, bandRows);
    QFETCH(bool, grey);
    QRandomGenerator random(35);
    QImage picture = Noise(size, random);
    if (grey)
        picture = picture.convertToFormat(QImage::Format_Grayscale8);
    const MarkerOverlay overlay = MarkerOverlay::Rasterize(size, Strokes(size, random));
    const QImage whole = ShownArea(picture, overlay, picture.rect())
                             .scaled(reduced, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const qsizetype bandBytes = qsizetype(bandRows) * size.width() * 4;
    QCOMPARE(ReducedPicture(picture, &overlay, reduced, bandBytes), whole);
    // Below the band size the whole copy is reduced as it is.
    QCOMPARE(ReducedPicture(picture, &overlay, reduced), whole);
}

QTEST_MAIN(MarkerOverlayTest)
#include "test_marker_overlay.moc"
