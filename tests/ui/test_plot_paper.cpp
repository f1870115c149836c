// SPDX-License-Identifier: GPL-3.0-or-later
// The plot for paper: white background, black axes and text, a light grid, traces that print;
// a PNG at 300 dpi on A5; the window's plot stays black.
#include "plot_output.h"
#include "plot_toolbar.h"
#include "qt_warnings.h"
#include "scripted_dialogs.h"
#include "spectrum_plot.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <qcustomplot.h>

#include <vector>

using namespace prismara;
using namespace prismara::ui;
using prismara::ui::testing::ScriptedDialogs;

namespace {

double Luma(const QColor& c) {
    return 0.299 * c.red() + 0.587 * c.green() + 0.114 * c.blue();
}

// Channel c's height: between the grid lines, which lie at multiples of 10.
double Level(int c) {
    return 10.0 * c + 5.0;
}

// Whether the picture has the colour at the point or a pixel above or below it (lines one
// pixel thick fall on either side of a half).
bool NearColour(const QImage& image, QPoint at, const QColor& colour) {
    for (int dy : {0, -1, 1})
        if (QColor(image.pixel(at.x(), at.y() + dy)) == colour)
            return true;
    return false;
}

// A plot with every channel drawn as a horizontal line at its own height.
struct EightTraces {
    ScriptedDialogs dialogs;
    SpectrumPlot plot;
    EightTraces() {
        plot.resize(673, 313);
        plot.show();
        plot.setServices(&dialogs, {});
        plot.xAxis().setMin(0);
        plot.xAxis().setSpan(100);
        plot.yAxis().setMin(0);
        plot.yAxis().setSpan(90);
        plot.setPaused(true);
        for (int c = 0; c < plot.channelCount(); ++c)
            plot.channel(c).addPoints(std::vector<double>{0, 100},
                                      std::vector<double>{Level(c), Level(c)});
        plot.replotNow();
    }
    // Where channel c's line crosses the middle of the plot.
    QPoint onTrace(int c) const {
        const QCustomPlot& qcp = *plot.customPlot();
        return QPoint(int(qcp.xAxis->coordToPixel(50)), int(qcp.yAxis->coordToPixel(Level(c))));
    }
};

} // namespace

class PlotPaperTest : public QObject {
    Q_OBJECT
private slots:
    void init() { testing::FailOnQtWarnings(); }
    void traceColoursThatPrint();
    void paperStyleLastsOnlyForTheOutput();
    void pngAt300DpiOnA5();
};

void PlotPaperTest::traceColoursThatPrint() {
    SpectrumPlot plot;
    for (int c = 0; c < plot.channelCount(); ++c) {
        const QColor screen = plot.channel(c).color();
        const QColor paper = PaperTraceColor(screen);
        if (c == 3) { // white
            QCOMPARE(paper, QColor(Qt::black));
        } else if (c == 7) { // yellow
            QCOMPARE(paper, kPaperDarkOrange);
        } else if (Luma(screen) <= kPaperMaxLuma) {
            QCOMPARE(paper, screen); // dark enough already
        } else {
            // Darkened in proportion: the same hue, no lighter than the bound.
            QVERIFY2(Luma(paper) <= kPaperMaxLuma + 1.0, qPrintable(paper.name()));
            QCOMPARE(paper.hue(), screen.hue());
        }
    }
    // Named cases: the window's green and pink darken; red, blue and black keep theirs.
    QCOMPARE(PaperTraceColor(QColor(0, 255, 0)), QColor(0, 204, 0));
    QCOMPARE(PaperTraceColor(QColor(255, 128, 128)), QColor(184, 93, 93));
    QCOMPARE(PaperTraceColor(QColor(255, 0, 0)), QColor(255, 0, 0));
    QCOMPARE(PaperTraceColor(QColor(0, 0, 255)), QColor(0, 0, 255));
    QCOMPARE(PaperTraceColor(QColor(Qt::black)), QColor(Qt::black));
}

void PlotPaperTest::paperStyleLastsOnlyForTheOutput() {
    EightTraces t;
    const QImage screenBefore = t.plot.customPlot()->toPixmap().toImage();
    const QByteArray png = PlotPicture(t.plot, PlotFileKind::Png, {}, PlotStyle::Paper);
    QImage paper;
    QVERIFY(paper.loadFromData(png, "PNG"));
    QCOMPARE(paper.size(), t.plot.customPlot()->size());
    QCOMPARE(QColor(paper.pixel(2, 2)), QColor(Qt::white)); // background
    const QCustomPlot& qcp = *t.plot.customPlot();
    const QRect axes = qcp.axisRect()->rect();
    bool axisBlack = false; // the Y axis' line, at the rectangle's left edge
    for (int dx : {-1, 0, 1})
        axisBlack |= QColor(paper.pixel(axes.left() + dx, axes.center().y())) == Qt::black;
    QVERIFY(axisBlack);
    for (int c = 0; c < t.plot.channelCount(); ++c)
        QVERIFY2(NearColour(paper, t.onTrace(c), PaperTraceColor(t.plot.channel(c).color())),
                 qPrintable(QString("channel %1").arg(c)));
    // A grid line: light grey, where the Y axis has a tick inside the rectangle.
    const double tick = qcp.yAxis->tickVector().at(1);
    const int gridY = int(qcp.yAxis->coordToPixel(tick));
    bool lightGrey = false;
    for (int x = axes.left() + 2; x < axes.right() && !lightGrey; ++x)
        lightGrey = QColor(paper.pixel(x, gridY)) == kPaperGrid;
    QVERIFY(lightGrey);

    // The window's plot is as it was, black.
    QCOMPARE(t.plot.customPlot()->toPixmap().toImage(), screenBefore);
    QCOMPARE(qcp.axisRect()->backgroundBrush().color(), QColor(Qt::black));
    QCOMPARE(t.plot.channel(3).color(), QColor(255, 255, 255));
}

void PlotPaperTest::pngAt300DpiOnA5() {
    QCOMPARE(SheetPixels(kA5At300Dpi), QSize(2480, 1748));
    EightTraces t;
    QTemporaryDir dir;
    t.dialogs.saveAnswer = dir.filePath("paper.png");
    t.plot.toolBar()->SaveForPaper->trigger();
    QVERIFY(t.dialogs.errors().isEmpty());
    QImage paper(dir.filePath("paper.png"));
    QCOMPARE(paper.size(), QSize(2480, 1748));
    QCOMPARE(paper.dotsPerMeterX(), 11811); // 300 dpi
    QCOMPARE(QColor(paper.pixel(5, 5)), QColor(Qt::white));
    QCOMPARE(QColor(paper.pixel(2479, 1747)), QColor(Qt::white));
    // Drawn at the scale of the sheet: across the middle, the axis and the trace that is white
    // on screen are black lines about three pixels thick.
    int black = 0;
    const int x = paper.width() / 2;
    for (int y = 0; y < paper.height(); ++y)
        black += QColor(paper.pixel(x, y)) == QColor(Qt::black);
    QVERIFY2(black >= 6, qPrintable(QString::number(black)));
    // The trace is at least half a millimetre thick (5.9 pixels at 300 dpi), thicker than the
    // axis: a printed trace must not be thinner than the grid.
    int run = 0, longest = 0;
    for (int y = 0; y < paper.height(); ++y) {
        run = QColor(paper.pixel(x, y)) == QColor(Qt::black) ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    QVERIFY2(longest >= 6, qPrintable(QString::number(longest)));
    // The ordinary Save keeps the window's look.
    t.dialogs.saveAnswer = dir.filePath("screen.png");
    t.plot.toolBar()->savePlot();
    QImage screen(dir.filePath("screen.png"));
    QCOMPARE(screen.size(), t.plot.customPlot()->size());
    QCOMPARE(QColor(screen.pixel(2, 2)), QColor(Qt::black));
}

QTEST_MAIN(PlotPaperTest)
#include "test_plot_paper.moc"
