// SPDX-License-Identifier: GPL-3.0-or-later
// The plot view as the window drives it, and the scaling rules behind Make Plot.
#include "plot_rules.h"
#include "plot_scaling.h"
#include "spectrum_plot.h"

#include <QtTest>
#include <qcustomplot.h>

#include <cmath>
#include <vector>

using namespace prismara;
using namespace prismara::ui;

namespace {

QStringList LegendEntries(SpectrumPlot& plot) {
    QStringList entries;
    QCPLegend* legend = plot.legend().legend();
    for (int i = 0; i < legend->itemCount(); ++i)
        if (auto* item = qobject_cast<QCPPlottableLegendItem*>(legend->item(i)))
            entries << item->plottable()->name();
    return entries;
}

} // namespace

class PlotViewTest : public QObject {
    Q_OBJECT
private slots:
    void startsAsDesigned();
    void hiddenChannelLeavesTheLegend();
    void pointsAreKeptAndDeletedFromTheStart();
    void axesTrackPointsOutsideThem_data();
    void axesTrackPointsOutsideThem();
    void ticksFollowTheDesiredIncrementFromTheMinimum();
    void tickCountIsCapped();
    void spanThatCannotBeDrawn();
    void axisTickStep_data();
    void axisTickStep();
};

void PlotViewTest::startsAsDesigned() {
    SpectrumPlot plot;
    const char* names[] = {"Channel 1", "Channel 2", "Channel 3", "Channel 4",
                           "Channel 5", "Channel 6", "Channel 7", "Channel 8"};
    const char* titles[] = {"Sample",         "Reference",        "Channel 3",
                            "Channel 4",      "Red Reference",    "Green Reference",
                            "Blue Reference", "Reference I Total"};
    const QColor colours[] = {QColor(255, 0, 0),     QColor(0, 255, 0),     QColor(0, 128, 255),
                              QColor(255, 255, 255), QColor(255, 128, 128), QColor(0, 128, 0),
                              QColor(0, 0, 255),     QColor(255, 255, 0)};
    QCOMPARE(plot.channelCount(), 8);
    for (int i = 0; i < 8; ++i) {
        const PlotChannel& c = plot.channel(i);
        QCOMPARE(c.name(), QString(names[i]));
        QCOMPARE(c.titleText(), QString(titles[i]));
        QCOMPARE(c.color(), colours[i]);
        QVERIFY(c.visible());
        QVERIFY(!c.visibleInLegend());
        QCOMPARE(c.count(), 0);
    }
    QVERIFY(LegendEntries(plot).isEmpty());
    QVERIFY(plot.legend().visible());
    QCOMPARE(plot.legend().legend()->fillOrder(), QCPLayoutGrid::foRowsFirst); // one column
    QCOMPARE(plot.titleText(), QString("Lumetra Spectrum"));
    QCOMPARE(plot.customPlot()->axisRect()->backgroundBrush().color(), QColor(Qt::black));
    for (PlotAxis* axis : {&plot.xAxis(), &plot.yAxis()}) {
        QCOMPARE(axis->min(), 0.0);
        QCOMPARE(axis->span(), 100.0);
        QVERIFY(!axis->titleShow());
        QVERIFY(axis->axis()->label().isEmpty());
        QVERIFY(axis->axis()->grid()->visible());
        QCOMPARE(axis->axis()->tickLabelColor(), QColor(Qt::white));
        QVERIFY(axis->trackingEnabled());
    }
    QCOMPARE(plot.xAxis().title(), QString("X-Axis 1"));
    QCOMPARE(plot.yAxis().title(), QString("Y-Axis 1"));
    plot.xAxis().setTitleShow(true);
    QCOMPARE(plot.xAxis().axis()->label(), QString("X-Axis 1"));
}

void PlotViewTest::hiddenChannelLeavesTheLegend() {
    SpectrumPlot plot;
    for (int i : {5, 0, 2})
        plot.channel(i).setVisibleInLegend(true);
    QCOMPARE(LegendEntries(plot), QStringList({"Sample", "Channel 3", "Green Reference"}));
    plot.channel(2).setVisible(false);
    QCOMPARE(LegendEntries(plot), QStringList({"Sample", "Green Reference"}));
    QVERIFY(plot.channel(2).visibleInLegend()); // listed again once shown
    plot.channel(0).setTitleText("Sample Red I");
    plot.channel(2).setVisible(true);
    QCOMPARE(LegendEntries(plot), QStringList({"Sample Red I", "Channel 3", "Green Reference"}));
    // A hidden legend gives its room back to the axes.
    plot.resize(673, 313);
    plot.replotNow();
    const int withLegend = plot.customPlot()->axisRect()->width();
    plot.legend().setVisible(false);
    QVERIFY(!plot.legend().legend()->visible());
    plot.replotNow();
    QVERIFY(plot.customPlot()->axisRect()->width() > withLegend);
    plot.legend().setVisible(true);
    QVERIFY(plot.legend().legend()->visible());
    plot.replotNow();
    QCOMPARE(plot.customPlot()->axisRect()->width(), withLegend);
}

void PlotViewTest::pointsAreKeptAndDeletedFromTheStart() {
    SpectrumPlot plot;
    PlotChannel& c = plot.channel(3);
    const std::vector<double> x = {1, 2, 3, 4}, y = {10, 20, 30, 40};
    c.addPoints(x, y);
    c.addPoint(5, 50);
    QCOMPARE(c.count(), 5);
    QCOMPARE(c.x(4), 5.0);
    QCOMPARE(c.y(4), 50.0);
    c.deletePoints(2);
    QCOMPARE(c.count(), 3);
    QCOMPARE(c.x(0), 3.0);
    QCOMPARE(c.y(0), 30.0);
    c.deletePoints(c.count());
    QCOMPARE(c.count(), 0);
    QCOMPARE(plot.channel(2).count(), 0);
}

void PlotViewTest::axesTrackPointsOutsideThem_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("xMin");
    QTest::addColumn<double>("xSpan");
    QTest::addColumn<double>("yMin");
    QTest::addColumn<double>("ySpan");
    QTest::newRow("inside: nothing moves") << 50.0 << 50.0 << 0.0 << 100.0 << 0.0 << 100.0;
    QTest::newRow("beyond the maximum") << 720.0 << 150.0 << 0.0 << 720.0 << 0.0 << 150.0;
    QTest::newRow("below the minimum") << -20.0 << -0.5 << -20.0 << 120.0 << -0.5 << 100.5;
    QTest::newRow("not a number is no point") << qQNaN() << 50.0 << 0.0 << 100.0 << 0.0 << 100.0;
}

void PlotViewTest::axesTrackPointsOutsideThem() {
    QFETCH(double, x);
    QFETCH(double, y);
    SpectrumPlot plot;
    plot.channel(0).addPoint(x, y);
    QTEST(plot.xAxis().min(), "xMin");
    QTEST(plot.xAxis().span(), "xSpan");
    QTEST(plot.yAxis().min(), "yMin");
    QTEST(plot.yAxis().span(), "ySpan");
}

void PlotViewTest::ticksFollowTheDesiredIncrementFromTheMinimum() {
    SpectrumPlot plot;
    PlotAxis& x = plot.xAxis();
    x.setMin(400);
    x.setSpan(320);
    x.setDesiredIncrement(64);
    plot.replotNow();
    QCOMPARE(x.axis()->tickVector(), QVector<double>({400, 464, 528, 592, 656, 720}));
    x.setMin(0);
    x.setSpan(500);
    x.setDesiredIncrement(100);
    plot.replotNow();
    QCOMPARE(x.axis()->tickVector(), QVector<double>({0, 100, 200, 300, 400, 500}));
}

void PlotViewTest::tickCountIsCapped() {
    // A 0.1 nm range's increment of 0.02 nm, and then points at 400..720 widen the axis.
    SpectrumPlot plot;
    PlotAxis& x = plot.xAxis();
    x.setMin(400);
    x.setSpan(0.1);
    x.setDesiredIncrement(0.02);
    plot.channel(0).addPoint(720, 1);
    QCOMPARE(x.span(), 320.0);
    QVERIFY(x.tickStep() >= 320.0 / kMaxMajorTicks);
    QCOMPARE(std::fmod(x.tickStep() / 0.02, 1.0) < 1e-6 ||
                 std::fmod(x.tickStep() / 0.02, 1.0) > 1 - 1e-6,
             true); // a whole multiple of the increment
    plot.replotNow();
    QVERIFY(x.axis()->tickVector().size() <= kMaxMajorTicks + 1);
    QVERIFY(x.axis()->tickVector().size() >= 2);
}

void PlotViewTest::spanThatCannotBeDrawn() {
    SpectrumPlot plot;
    plot.xAxis().setMin(5);
    plot.xAxis().setSpan(0);
    QCOMPARE(plot.xAxis().min(), 5.0);
    QCOMPARE(plot.xAxis().span(), 1.0);
    plot.replotNow();
}

void PlotViewTest::axisTickStep_data() {
    QTest::addColumn<double>("span");
    QTest::addColumn<double>("increment");
    QTest::addColumn<double>("step");
    QTest::newRow("as desired") << 320.0 << 64.0 << 64.0;
    QTest::newRow("40 intervals") << 40.0 << 1.0 << 1.0;
    QTest::newRow("41 intervals: twice") << 41.0 << 1.0 << 2.0;
    QTest::newRow("16000 intervals") << 320.0 << 0.02 << 0.02 * 400;
    QTest::newRow("under two intervals: the axis' choice") << 100.0 << 64.0 << 0.0;
    QTest::newRow("no increment") << 100.0 << 0.0 << 0.0;
    QTest::newRow("negative increment") << 100.0 << -5.0 << 0.0;
}

void PlotViewTest::axisTickStep() {
    QFETCH(double, span);
    QFETCH(double, increment);
    QTEST(AxisTickStep(span, increment), "step");
}

QTEST_MAIN(PlotViewTest)
#include "test_plot_view.moc"
