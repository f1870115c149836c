// SPDX-License-Identifier: GPL-3.0-or-later
// The markers laid over a picture as it is painted cover exactly the pixels a one-pixel pen
// draws into a copy of it, whatever part is painted; a large picture reduced a band at a time
// is the whole copy's smooth reduction within a level per channel.
#include "band_markers.h"
#include "qt_warnings.h"
#include "reduced_picture.h"
#include "shown_picture.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>
#include <cstdlib>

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

// The largest difference of one channel between two pictures of the same size.
int LargestLevelDifference(const QImage& a, const QImage& b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)),
                                std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

} // namespace

class MarkerOverlayTest : public QObject {
    Q_OBJECT
private slots:
    void init() { testing::FailOnQtWarnings(); }
    void overlayGivesWhatAPenDrawsIntoACopy();
    void reductionByBandsAveragesTheAreaEachPixelCovers_data();
    void reductionByBandsAveragesTheAreaEachPixelCovers();
    void reductionByBandsIsTheWholeCopyReducedWithinALevel_data();
    void reductionByBandsIsTheWholeCopyReducedWithinALevel();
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
        const MarkerOverlay overlay = MarkerOverlay::rasterize(size, strokes);
        QCOMPARE(ShownArea(picture, overlay, picture.rect()), copy);
        // A part, partly beyond the picture: what lies beyond is zero, as copy() gives.
        const QRect part(random.bounded(size.width() + 20) - 10,
                         random.bounded(size.height() + 20) - 10, 1 + random.bounded(60),
                         1 + random.bounded(60));
        QCOMPARE(ShownArea(picture, overlay, part), copy.copy(part));
    }
}

void MarkerOverlayTest::reductionByBandsAveragesTheAreaEachPixelCovers_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<QList<int>>("levels"); // a grey picture's, row by row
    QTest::addColumn<QSize>("reduced");
    QTest::addColumn<QList<int>>("averages"); // what each reduced pixel shows, its fraction dropped
    // Each reduced pixel covers one and a half columns: (0 + 15 + 60 + 45) / 3 and
    // (15 + 92 + 45 + 255) / 3 = 135.67.
    QTest::newRow("three by two to two")
        << 3 << QList<int>{0, 30, 92, 60, 90, 255} << QSize(2, 1) << QList<int>{40, 135};
    // A third of a column at either end of the middle pixel's four thirds.
    QTest::newRow("four to three")
        << 4 << QList<int>{0, 255, 0, 255} << QSize(3, 1) << QList<int>{63, 127, 191};
    // Two and a half rows each: (10 + 20 + 15.5) / 2.5 and (15.5 + 40 + 50) / 2.5.
    QTest::newRow("rows only") << 1 << QList<int>{10, 20, 31, 40, 50} << QSize(1, 2)
                               << QList<int>{18, 42};
    QTest::newRow("to one pixel") << 2 << QList<int>{1, 2, 3, 5} << QSize(1, 1) << QList<int>{2};
}

// The reduction's own arithmetic, by hand: the exact average of the area a reduced pixel
// covers, its fraction dropped as Qt's smooth reduction drops it.
void MarkerOverlayTest::reductionByBandsAveragesTheAreaEachPixelCovers() {
    QFETCH(int, width);
    QFETCH(QList<int>, levels);
    QFETCH(QSize, reduced);
    QFETCH(QList<int>, averages);
    QImage picture(width, int(levels.size()) / width, QImage::Format_Grayscale8);
    for (int i = 0; i < levels.size(); ++i)
        picture.scanLine(i / width)[i % width] = uchar(levels[i]);
    const MarkerOverlay none;
    const QImage byBands = ReducedPicture(picture, &none, reduced, 1);
    QCOMPARE(byBands.size(), reduced);
    QList<int> shown;
    for (int y = 0; y < reduced.height(); ++y)
        for (int x = 0; x < reduced.width(); ++x)
            shown.append(qGray(byBands.pixel(x, y)));
    QCOMPARE(shown, averages);
}

void MarkerOverlayTest::reductionByBandsIsTheWholeCopyReducedWithinALevel_data() {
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

void MarkerOverlayTest::reductionByBandsIsTheWholeCopyReducedWithinALevel() {
    QFETCH(QSize, size);
    QFETCH(QSize, reduced);
    QFETCH(int, bandRows);
    QFETCH(bool, grey);
    QRandomGenerator random(35);
    QImage picture = Noise(size, random);
    if (grey)
        picture = picture.convertToFormat(QImage::Format_Grayscale8);
    const MarkerOverlay overlay = MarkerOverlay::rasterize(size, Strokes(size, random));
    const QImage whole = ShownArea(picture, overlay, picture.rect())
                             .scaled(reduced, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const qsizetype bandBytes = qsizetype(bandRows) * size.width() * 4;
    const QImage byBands = ReducedPicture(picture, &overlay, reduced, bandBytes);
    QCOMPARE(byBands.size(), reduced);
    QCOMPARE(byBands.format(), QImage::Format_RGB32);
    const int largest = LargestLevelDifference(byBands, whole);
    QVERIFY2(largest <= 1, qPrintable(QStringLiteral("%1 levels apart").arg(largest)));
    // Below the band size the whole copy is reduced as it is.
    QCOMPARE(ReducedPicture(picture, &overlay, reduced), whole);
}

QTEST_MAIN(MarkerOverlayTest)
#include "test_marker_overlay.moc"
