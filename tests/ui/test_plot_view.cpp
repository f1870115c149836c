// SPDX-License-Identifier: GPL-3.0-or-later
// The plot view as the window drives it, and the scaling rules behind Make Plot.
#include "peak_marks.h"
#include "plot_notes.h"
#include "plot_output.h"
#include "plot_rules.h"
#include "plot_scaling.h"
#include "qt_warnings.h"
#include "spectrum_plot.h"

#include <QLabel>
#include <QScrollArea>
#include <QtTest>
#include <qcustomplot.h>

#include <cmath>
#include <vector>

using namespace prismara;
using namespace prismara::ui;

namespace {

// The names come back in the legend's own order, so a test that compares whole lists also checks
// the order of the entries. Items that do not stand for a plottable fail the cast and are passed
// over.
QStringList LegendEntries(SpectrumPlot& plot) {
    QStringList entries;
    QCPLegend* legend = plot.legend().legend();
    for (int i = 0; i < legend->itemCount(); ++i)
        if (auto* item = qobject_cast<QCPPlottableLegendItem*>(legend->item(i)))
            entries << item->plottable()->name();
    return entries;
}

} // namespace

// The plot's notes: on screen a panel under the axes, most important first, that never takes
// the axes below 60 % of the room or 200 pixels; on a saved picture, lines under the axes.

namespace {

// Seven notes in Make Plot's order: a fit, an option, exposure with its shading, a ratio note
// and, last, the cautions.
QStringList SevenNotes() {
    return {"Sample: fitted, degree 2, 5 lines, RMS 0.21 nm",
            "Intensities sRGB-linearised; background beside the band subtracted.",
            "Sample over-exposed at 12 points (512.3 to 531.0 nm): the peak is cut off.",
            "Reference too dark at 40 points (400.0 to 420.0 nm).",
            "Transmittance and absorbance leave out 39 points where the reference is too dark.",
            "Reference: the red light lies nearer the blue end than the blue light.  Were the "
            "blue and red ends clicked the wrong way round?",
            "The sample's and the reference's bands run in opposite directions from blue to red."};
}

// Entry i is the key of line i in SevenNotes, so the two lists must be changed together. Entries 2
// and 3 name a shading, while 5 and 6 are the cautions that the order test expects at the top.
std::vector<NoteKey> SevenKeys() {
    return {{NoteRole::Trust, {}},
            {NoteRole::Option, {}},
            {NoteRole::Trust, ShadedRange::Kind::OverExposed},
            {NoteRole::Trust, ShadedRange::Kind::TooDark},
            {NoteRole::Trust, {}},
            {NoteRole::Caution, {}},
            {NoteRole::Caution, {}}};
}

} // namespace

class PlotViewTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs init before every test function and again for every data row, so a warning rule
    // set here holds for each of them without a call of their own.
    void init() { testing::FailOnQtWarnings(); }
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
    void panelKeepsTheAxesMostOfTheRoom_data();
    void panelKeepsTheAxesMostOfTheRoom();
    void cautionsComeFirstAndOptionsLast();
    void savedPictureCarriesTheNotesUnderTheAxes();
    void peakLabelsStayInsideTheAxes_data();
    void peakLabelsStayInsideTheAxes();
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
    // QCOMPARE leaves the function when it fails, so with a wrong count the loop below does not
    // ask for channels that are not there.
    QCOMPARE(plot.channelCount(), 8);
    for (int i = 0; i < 8; ++i) {
        const PlotChannel& c = plot.channel(i);
        QCOMPARE(c.name(), QString(names[i]));
        QCOMPARE(c.titleText(), QString(titles[i]));
        QCOMPARE(c.color(), colours[i]);
        QVERIFY(c.visible());
        // Being visible and being listed are two separate settings. A new channel is visible but
        // unlisted, which is why the legend is expected to be empty although it is itself shown.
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
        // The title text exists from the start, as the checks after the loop show, but the drawn
        // label stays empty until setTitleShow(true) copies the title to it.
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
    // The channels are listed in the order 5, 0, 2, yet the legend is expected to read 0, 2, 5.
    // Entries follow the channel number and not the order of the calls.
    for (int i : {5, 0, 2})
        plot.channel(i).setVisibleInLegend(true);
    QCOMPARE(LegendEntries(plot), QStringList({"Sample", "Channel 3", "Green Reference"}));
    plot.channel(2).setVisible(false);
    QCOMPARE(LegendEntries(plot), QStringList({"Sample", "Green Reference"}));
    QVERIFY(plot.channel(2).visibleInLegend()); // listed again once shown
    // The title is changed while the channel is listed and no replot follows, so the legend entry
    // itself must take the new text at once.
    plot.channel(0).setTitleText("Sample Red I");
    plot.channel(2).setVisible(true);
    QCOMPARE(LegendEntries(plot), QStringList({"Sample Red I", "Channel 3", "Green Reference"}));
    // A hidden legend gives its room back to the axes.
    plot.resize(673, 313);
    // QCustomPlot works out its layout during a replot, so the width of the axes is read only
    // after one. Without it the old width would be compared.
    plot.replotNow();
    const int withLegend = plot.customPlot()->axisRect()->width();
    plot.legend().setVisible(false);
    QVERIFY(!plot.legend().legend()->visible());
    plot.replotNow();
    QVERIFY(plot.customPlot()->axisRect()->width() > withLegend);
    plot.legend().setVisible(true);
    QVERIFY(plot.legend().legend()->visible());
    plot.replotNow();
    // The exact width must return, which shows that hiding and showing the legend leaves nothing
    // behind in the layout.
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
    // Deleting two takes the points at x = 1 and 2, so the former third point moves to index 0 and
    // 3, 4 and 5 remain.
    c.deletePoints(2);
    QCOMPARE(c.count(), 3);
    QCOMPARE(c.x(0), 3.0);
    QCOMPARE(c.y(0), 30.0);
    c.deletePoints(c.count());
    QCOMPARE(c.count(), 0);
    // The neighbouring channel was given nothing, so a count other than 0 would mean that channels
    // share their points.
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
    // The axes start at 0 to 100. A point past the maximum leaves the minimum alone and stretches
    // the span just far enough: 720 - 0 = 720 and 150 - 0 = 150.
    QTest::newRow("beyond the maximum") << 720.0 << 150.0 << 0.0 << 720.0 << 0.0 << 150.0;
    // Below the minimum it is the maximum of 100 that stays, so the span grows by the same amount
    // as the minimum drops: 100 + 20 = 120 and 100 + 0.5 = 100.5.
    QTest::newRow("below the minimum") << -20.0 << -0.5 << -20.0 << 120.0 << -0.5 << 100.5;
    // A NaN must not reach the range, where it would spoil the minimum and the span. Both axes are
    // expected to keep their starting values.
    QTest::newRow("not a number is no point") << qQNaN() << 50.0 << 0.0 << 100.0 << 0.0 << 100.0;
}

void PlotViewTest::axesTrackPointsOutsideThem() {
    QFETCH(double, x);
    QFETCH(double, y);
    SpectrumPlot plot;
    plot.channel(0).addPoint(x, y);
    // QTEST compares with the named column of the current data row. The ranges are read without a
    // replot, so tracking has to happen when the point is added.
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
    // Ticks count from the minimum and not from multiples of the increment: 400 + 5 x 64 = 720
    // gives six ticks, whereas multiples of 64 would have begun at 448.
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
    // The range first holds 0.1 / 0.02 = 5 intervals. This point stretches it to 320, where the
    // same increment would ask for 16000, so the step has to be worked out again.
    plot.channel(0).addPoint(720, 1);
    QCOMPARE(x.span(), 320.0);
    QVERIFY(x.tickStep() >= 320.0 / kMaxMajorTicks);
    // Division in floating point can land just under or just over a whole number, so a remainder
    // close to 0 and one close to 1 both count as whole.
    QCOMPARE(std::fmod(x.tickStep() / 0.02, 1.0) < 1e-6 ||
                 std::fmod(x.tickStep() / 0.02, 1.0) > 1 - 1e-6,
             true); // a whole multiple of the increment
    plot.replotNow();
    // A range cut into n intervals has n + 1 ticks, counting both ends, hence the one added to the
    // limit.
    QVERIFY(x.axis()->tickVector().size() <= kMaxMajorTicks + 1);
    QVERIFY(x.axis()->tickVector().size() >= 2);
}

void PlotViewTest::spanThatCannotBeDrawn() {
    SpectrumPlot plot;
    plot.xAxis().setMin(5);
    plot.xAxis().setSpan(0);
    // A span of zero is replaced by 1 while the minimum stays where it was put, so the axis covers
    // 5 to 6. The replot then has to cope with that range.
    QCOMPARE(plot.xAxis().min(), 5.0);
    QCOMPARE(plot.xAxis().span(), 1.0);
    plot.replotNow();
}

void PlotViewTest::axisTickStep_data() {
    QTest::addColumn<double>("span");
    QTest::addColumn<double>("increment");
    QTest::addColumn<double>("step");
    QTest::newRow("as desired") << 320.0 << 64.0 << 64.0;
    // This row and the next mark the limit: 40 intervals keep the increment, while 41 double it,
    // which leaves 20.5.
    QTest::newRow("40 intervals") << 40.0 << 1.0 << 1.0;
    QTest::newRow("41 intervals: twice") << 41.0 << 1.0 << 2.0;
    // 16000 intervals are 400 times the 40 allowed, so the step is 400 x 0.02 = 8.
    QTest::newRow("16000 intervals") << 320.0 << 0.02 << 0.02 * 400;
    // 100 / 64 is about 1.6 intervals, too few for a useful scale. A step of 0 stands for leaving
    // the choice to the axis, as it does for an increment that is zero or negative.
    QTest::newRow("under two intervals: the axis' choice") << 100.0 << 64.0 << 0.0;
    QTest::newRow("no increment") << 100.0 << 0.0 << 0.0;
    QTest::newRow("negative increment") << 100.0 << -5.0 << 0.0;
}

void PlotViewTest::axisTickStep() {
    QFETCH(double, span);
    QFETCH(double, increment);
    QTEST(AxisTickStep(span, increment), "step");
}

void PlotViewTest::panelKeepsTheAxesMostOfTheRoom_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("designed") << QSize(673, 289);
    QTest::newRow("1366x768") << QSize(560, 260);
    QTest::newRow("large") << QSize(1200, 700);
}

void PlotViewTest::panelKeepsTheAxesMostOfTheRoom() {
    QFETCH(QSize, size);
    SpectrumPlot plot;
    plot.resize(size);
    plot.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plot));
    // Measured while there are no notes, this is the whole height that the axes and the panel must
    // later share.
    const int axesBefore = plot.customPlot()->height();
    plot.notes().setLines(SevenNotes(), SevenKeys());
    // Qt passes on layout changes through posted events, so the heights are still the old ones
    // until the event loop has run.
    QTest::qWait(0);
    QCoreApplication::processEvents();
    const int axes = plot.customPlot()->height();
    const int panel = plot.notes().panel()->height();
    QVERIFY(plot.notes().panel()->isVisible());
    QCOMPARE(axes + panel, axesBefore); // the two share the room the axes had alone
    QVERIFY2(axes >= 0.6 * (axes + panel),
             qPrintable(QString("%1 of %2").arg(axes).arg(axes + panel)));
    // A plot that had less than 200 pixels to begin with cannot be held to 200, hence the smaller
    // of the two. With 289 pixels the floor of 200 is stricter than 60 %, which is 173.4; with 700
    // the share rules, at 420.
    QVERIFY(axes >= std::min(200, axesBefore));
    // Nothing of the notes is inside the plot on screen.
    QVERIFY(!plot.notes().element());
    plot.notes().setLines({});
    QVERIFY(plot.notes().panel()->isHidden());
}

void PlotViewTest::cautionsComeFirstAndOptionsLast() {
    SpectrumPlot plot;
    plot.notes().setLines(SevenNotes(), SevenKeys());
    const QStringList shown = plot.notes().shownLines();
    // The cautions are the sixth and seventh lines given. They move to the top but keep their
    // order between themselves.
    QVERIFY(shown[0].startsWith("Reference: the red light"));
    QVERIFY(shown[1].startsWith("The sample's and the reference's bands"));
    QVERIFY(shown.back().startsWith("Intensities sRGB-linearised"));
    QCOMPARE(plot.notes().lines(), SevenNotes()); // as Make Plot gave them
    // The exposure notes carry the key of their shading.
    const QString html = plot.notes().panel()->findChild<QLabel*>("plotNotesText")->text();
    // The entity is a filled square. Two of the seven keys name a shading, so two squares are
    // expected, and a note without a shading must not get one.
    QCOMPARE(html.count(QStringLiteral("&#9632;")), 2);
}

void PlotViewTest::savedPictureCarriesTheNotesUnderTheAxes() {
    SpectrumPlot plot;
    plot.resize(673, 400);
    plot.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plot));
    const QSize size(673, 400);
    const QImage without = QImage::fromData(PlotPicture(plot, PlotFileKind::Png, size));
    plot.notes().setLines(SevenNotes(), SevenKeys());
    const QImage with = QImage::fromData(PlotPicture(plot, PlotFileKind::Png, size));
    // The picture keeps the size asked for, so the notes must find their room inside it and not
    // make it taller.
    QCOMPARE(with.size(), size);
    QVERIFY(with != without);
    // Taken off the plot again once drawn.
    QVERIFY(!plot.notes().element());
    // Drawing a second time must give the same picture. A note element or an empty layout row left
    // from the first time would show up as a difference.
    QCOMPARE(QImage::fromData(PlotPicture(plot, PlotFileKind::Png, size)), with);
}

void PlotViewTest::peakLabelsStayInsideTheAxes_data() {
    QTest::addColumn<double>("position"); // nm, on an axis from 400 to 700
    QTest::addColumn<double>("height");   // on an axis from 0 to 1
    QTest::addColumn<bool>("minimum");    // a transmittance minimum: its label goes below
    QTest::newRow("in the middle") << 550.0 << 0.5 << false;
    // Half a nanometre from the left edge, a label centred over its cross would stick out, so it
    // has to be moved sideways. The next row does the same at the right edge.
    QTest::newRow("at the blue end") << 400.5 << 0.5 << false;
    QTest::newRow("at the red end") << 699.8 << 0.5 << false;
    QTest::newRow("at the top") << 550.0 << 0.99 << false;
    QTest::newRow("a minimum at the bottom") << 550.0 << 0.01 << true;
    QTest::newRow("a minimum in the corner") << 400.1 << 0.0 << true;
}

// A peak's label is written whole inside the axes, centred over its cross where there is room.
void PlotViewTest::peakLabelsStayInsideTheAxes() {
    QFETCH(double, position);
    QFETCH(double, height);
    QFETCH(bool, minimum);
    SpectrumPlot plot;
    plot.resize(673, 313);
    plot.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plot));
    // The second argument is the span and not the maximum: 400 and 300 give the axis from 400 to
    // 700 that the data rows assume.
    plot.xAxis().setRange(400, 300);
    plot.yAxis().setRange(0, 1);
    SpectrumPeak peak;
    peak.position = position;
    peak.height = height;
    MarkPeaks(plot, {peak}, false, minimum);
    plot.replotNow();
    QCustomPlot* qcp = plot.customPlot();
    QCPItemText* label = nullptr;
    for (int i = 0; i < qcp->itemCount(); ++i)
        if (auto* text = qobject_cast<QCPItemText*>(qcp->item(i));
            text && text->text() == PeakPositionText(position, false))
            label = text;
    // The label is found by its text, so PeakPositionText must be given the same position and flag
    // as MarkPeaks. Checking the pointer here stops the test before it is used.
    QVERIFY(label);
    const QRectF box(label->topLeft->pixelPosition(), label->bottomRight->pixelPosition());
    const QRect axes = qcp->axisRect()->rect();
    QVERIFY2(
        QRectF(axes).contains(box),
        qPrintable(
            QStringLiteral("%1 outside %2").arg(QDebug::toString(box), QDebug::toString(axes))));
    // Centring is asked for only in the rows at 550, far from both sides. Both numbers come from
    // the same literal, so the exact comparison holds, and one pixel is allowed for rounding.
    if (position == 550.0)
        QVERIFY(std::fabs(box.center().x() - plot.xAxis().axis()->coordToPixel(position)) <= 1);
}

// The macro supplies main with an application object, which widgets need. The class is declared in
// this source file, so its meta-object code has to be included after it.
QTEST_MAIN(PlotViewTest)
#include "test_plot_view.moc"
