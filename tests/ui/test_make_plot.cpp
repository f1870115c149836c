// SPDX-License-Identifier: GPL-3.0-or-later
// Make Plot: extraction, scaling, the channels' roles and data, and its failures.
#include "main_window_probe.h"
#include "plot_output.h"
#include "plot_rules.h"
#include "plot_scaling.h"
#include "plot_test_support.h"
#include "qt_warnings.h"

#include <QtTest>
#include <qcustomplot.h>

#include <cmath>

using namespace prismara;
using namespace prismara::ui;
using prismara::ui::testing::Calibration;
using prismara::ui::testing::GeneratedPicture;
using prismara::ui::testing::GradientPicture;
using prismara::ui::testing::PlotWindow;

namespace {

// Runs Make Plot in a window built afresh for each test row and compares the plot's axes, channels
// and dialogs with hand-worked figures. A test loads a picture for side 0 (sample) or side 1
// (reference), types the band's ends and wavelengths, selects a trace and an abscissa, then
// presses Make Plot. Results are read from the plot's eight channels, four per side, and through a
// probe from the spectra and the ratio behind them. Dialogs collect in a list that grows until it
// is cleared, so an exact match on it also counts the messages of earlier presses.
const QString kScaleMessage = QString::fromLatin1(kScaleParametersMessage);
const QString kWavelengthMessage = QString::fromLatin1(kWavelengthRangeMessage);

// Everything of the plot but the X axis, to show that a failed command left it alone.
struct PlotState {
    // One entry per channel, the number of its points and not their values: new points in the same
    // number would compare equal here.
    QList<int> counts;
    QStringList titles;
    QList<bool> visible, inLegend;
    bool legend = false;
    double yMin = 0, ySpan = 0;
    QString yTitle;
    bool yTitleShow = false;
    // The defaulted comparison takes in each member, so a field added to this struct is compared
    // at once, but it tells nothing until StateOf fills it too.
    bool operator==(const PlotState&) const = default;
};

// Reads the plot as it stands and changes nothing, so it can be called before and after a command
// and the two results compared with ==. The X axis is left out on purpose, since a command that
// stops early may already have moved it; tests that care about it check it apart.
PlotState StateOf(SpectrumPlot& plot) {
    PlotState s;
    for (int i = 0; i < plot.channelCount(); ++i) {
        s.counts << plot.channel(i).count();
        s.titles << plot.channel(i).titleText();
        s.visible << plot.channel(i).visible();
        s.inLegend << plot.channel(i).visibleInLegend();
    }
    s.legend = plot.legend().visible();
    s.yMin = plot.yAxis().min();
    s.ySpan = plot.yAxis().span();
    s.yTitle = plot.yAxis().title();
    s.yTitleShow = plot.yAxis().titleShow();
    return s;
}

// Copies the X values out, so the list outlives the next plot that refills the channel.
QList<double> Xs(const PlotChannel& c) {
    QList<double> v;
    for (int i = 0; i < c.count(); ++i)
        v << c.x(i);
    return v;
}

QList<double> Ys(const PlotChannel& c) {
    QList<double> v;
    for (int i = 0; i < c.count(); ++i)
        v << c.y(i);
    return v;
}

// The extracted arrays are compared up to their record's count and not to their full length. The
// count must not exceed the vector's size, as the end iterator is computed without a check.
QList<double> First(const std::vector<double>& values, int count) {
    return QList<double>(values.begin(), values.begin() + count);
}

// The X values expected of a pixel plot: the points are numbered from 0, so a count of 51 gives 0
// to 50.
QList<double> Indexes(int count) {
    QList<double> v;
    for (int i = 0; i < count; ++i)
        v << i;
    return v;
}

// One black picture with a single lit pixel on a one-pixel band: the largest total is that
// pixel's sum.
QImage OnePixelBand(QRgb lit) {
    return GeneratedPicture(12, 12,
                            [lit](int x, int y) { return x == 5 && y == 4 ? lit : qRgb(0, 0, 0); });
}

} // namespace

// Qt Test runs the private slots in the order declared. A slot ending in _data is not a test
// itself: it builds the rows for the slot of the same name, which then runs once per row.
class MakePlotTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init before each row as well as before each test without rows, so the setting
    // is made anew each time.
    void init() { testing::FailOnQtWarnings(); }
    void failureLeavesThePlotAsItWas_data();
    void failureLeavesThePlotAsItWas();
    void axisFigures_data();
    void axisFigures();
    void intensitySpanFollowsTheLargestTotal_data();
    void intensitySpanFollowsTheLargestTotal();
    void channelRoles_data();
    void channelRoles();
    void dataFedForEachSelection_data();
    void dataFedForEachSelection();
    void transmittanceWithPixelsChosenUsesTheWavelengthAxis();
    void savedDataOfARatioPlotNameIt();
    void pressingTwiceGivesTheSamePlot();
    void onlyTheLoadedSideNeedsAPixelRange();
    void recordsBelongToThisPlot();
    void extractionMessageDoesNotStopTheCommand();
    void fieldThatIsNotANumberEndsTheCommand();
    void commandTakesTheFieldBeingEdited_data();
    void commandTakesTheFieldBeingEdited();
};

void MakePlotTest::failureLeavesThePlotAsItWas_data() {
    // The position in the list of traces: 0 sample intensity, 1 reference intensity, 2 both, 3
    // transmittance, 4 absorbance.
    QTest::addColumn<int>("trace");
    // 0 plots against the pixel number, 1 against the wavelength.
    QTest::addColumn<int>("abscissa");
    QTest::addColumn<bool>("referenceLoaded");
    QTest::addColumn<int>("coincidentSide"); // -1: none
    QTest::addColumn<QString>("sampleRed");  // red wavelength typed for the sample
    QTest::addColumn<QString>("message");    // empty: none
    QTest::addColumn<QString>("xTitle");
    QTest::addColumn<bool>("xTitleShow");
    // The values streamed into a row must have the column's exact type. Write 0.0 and not 0 here,
    // because Qt Test stops on an int given to a double column.
    QTest::addColumn<double>("xMin");
    QTest::addColumn<double>("xSpan");
    QTest::addColumn<double>("xIncrement");

    // The first plot (both sides, pixel abscissa) leaves X 0..50 with increment 10 shown.
    QTest::newRow("pixel: loaded sample's points coincide")
        << 0 << 0 << true << 0 << "700.0" << kScaleMessage << "Pixel" << false << 0.0 << 100.0
        << 20.0;
    // The reference is checked as the sample is. Ends at (7, 8) and (7, 8) give a band of no
    // length, and the X axis then shows 0 to 100 in steps of 20 with its title hidden.
    QTest::newRow("pixel: loaded reference's points coincide")
        << 2 << 0 << true << 1 << "700.0" << kScaleMessage << "Pixel" << false << 0.0 << 100.0
        << 20.0;
    // The sample typed at 400.0 to 400.0 and the reference at 400.0 to 400.09: under 0.1 nm.
    QTest::newRow("wavelength range under 0.1 nm")
        << 2 << 1 << false << -1 << "400.0" << kWavelengthMessage << "Wavelength (nm)" << true
        << 0.0 << 50.0 << 10.0;
    // The reference alone is selected but has no picture. The command ends without a message, and
    // X still reads 0 to 50.
    QTest::newRow("selection uses a side not loaded (pixel)")
        << 1 << 0 << false << -1 << "700.0" << QString() << "Pixel" << true << 0.0 << 50.0 << 10.0;
    // Transmittance needs both sides. The X axis already shows 400 to 720 when the command ends,
    // which fixes the order: the axis is scaled first, and the missing side stops the command
    // before channels, legend or Y axis are touched.
    QTest::newRow("selection uses a side not loaded (wavelength)")
        << 3 << 1 << false << -1 << "700.0" << QString() << "Wavelength (nm)" << true << 400.0
        << 320.0 << 64.0;
}

// Makes one good plot, records it, spoils a single condition and presses again. The X axis must
// then show the row's own figures, while everything in PlotState must equal the record.
void MakePlotTest::failureLeavesThePlotAsItWas() {
    QFETCH(int, trace);
    QFETCH(int, abscissa);
    QFETCH(bool, referenceLoaded);
    QFETCH(int, coincidentSide);
    QFETCH(QString, sampleRed);
    QFETCH(QString, message);
    PlotWindow w;
    w.loadBoth();
    w.select(2, 0);
    w.makePlot();
    QVERIFY(w.dialogs.shown.isEmpty());
    const PlotState before = StateOf(w.plot());
    // The counts come from the bands' lengths. The sample's band runs 40 across and 30 down, so 50
    // pixels and 51 points with both ends counted; the reference's is 30 pixels long and gives 31.
    QCOMPARE(before.counts, QList<int>({51, 51, 51, 51, 31, 31, 31, 31}));

    if (!referenceLoaded)
        w.unload(1);
    if (coincidentSide >= 0)
        w.calibrate(coincidentSide, {"400.0", "700.0", 7, 8, 7, 8});
    // The text 400.0 also serves as the switch for the narrow-range row, which needs both sides
    // typed anew: the smallest blue end is 400.0 and the largest red end 400.09, a range of 0.09
    // nm. The other rows just write their red wavelength into the field.
    if (sampleRed == "400.0") {
        w.calibrate(0, {"400.0", "400.0", 5, 5, 45, 35});
        w.calibrate(1, {"400.0", "400.09", 10, 2, 10, 32});
    } else {
        MainWindowProbe(*w.window).ui().sampleFields.redNm->setText(sampleRed);
    }
    w.select(trace, abscissa);
    w.makePlot();

    // The list was empty after the first plot, so whatever it holds now comes from the second
    // press.
    QCOMPARE(w.dialogs.messages(), message.isEmpty() ? QStringList() : QStringList(message));
    QVERIFY(w.dialogs.errors().isEmpty());
    PlotAxis& x = w.plot().xAxis();
    QTEST(x.title(), "xTitle");
    QTEST(x.titleShow(), "xTitleShow");
    QTEST(x.min(), "xMin");
    QTEST(x.span(), "xSpan");
    QTEST(x.desiredIncrement(), "xIncrement");
    QVERIFY(StateOf(w.plot()) == before);
}

// In each row the increment is a fifth of the span: 320 gives 64, 280 gives 56 and 5 gives 1.
void MakePlotTest::axisFigures_data() {
    QTest::addColumn<int>("abscissa");
    QTest::addColumn<Calibration>("sample");
    QTest::addColumn<Calibration>("reference");
    QTest::addColumn<double>("xMin");
    QTest::addColumn<double>("xSpan");
    QTest::addColumn<double>("xIncrement");

    QTest::newRow("wavelength, both sides 400.0 to 720.0")
        << 1 << Calibration{"400.0", "720.0", 5, 5, 45, 35}
        << Calibration{"400.0", "720.0", 10, 2, 10, 32} << 400.0 << 320.0 << 64.0;
    // The axis has to hold both sides, so it starts at the smaller of 450.5 and 420.0 and ends at
    // the larger of 700.0 and 650.0: 420 to 700, a span of 280.
    QTest::newRow("wavelength, the smaller blue end and the larger red end")
        << 1 << Calibration{"450.5", "700.0", 5, 5, 45, 35}
        << Calibration{"420.0", "650.0", 10, 2, 10, 32} << 420.0 << 280.0 << 56.0;
    // 500 x 20: a band of 500.3998 pixels beside one of 300.
    QTest::newRow("pixel, 500.4-pixel band beside a 300-pixel band")
        << 0 << Calibration{"400.0", "720.0", 0, 0, 500, 20}
        << Calibration{"400.0", "720.0", 3, 0, 3, 300} << 0.0 << 500.0 << 100.0;
    // The sample's band is 5 pixels long and the reference's 300. The longer sets the span,
    // whichever side it belongs to.
    QTest::newRow("pixel, the reference's band is the longer")
        << 0 << Calibration{"400.0", "720.0", 0, 0, 3, 4}
        << Calibration{"400.0", "720.0", 3, 0, 3, 300} << 0.0 << 300.0 << 60.0;
    QTest::newRow("pixel, a 3-4-5 band")
        << 0 << Calibration{"400.0", "720.0", 0, 0, 3, 4}
        << Calibration{"400.0", "720.0", 0, 0, 0, 1} << 0.0 << 5.0 << 1.0;
}

void MakePlotTest::axisFigures() {
    QFETCH(int, abscissa);
    QFETCH(Calibration, sample);
    QFETCH(Calibration, reference);
    PlotWindow w;
    // Large enough to hold the ends used by the rows, (500, 20) and (3, 300) among them. Both
    // sides get the same picture, so the rows differ in calibration and abscissa alone.
    const QImage picture = GradientPicture(520, 310);
    w.load(0, picture);
    w.load(1, picture);
    w.calibrate(0, sample);
    w.calibrate(1, reference);
    w.select(2, abscissa);
    w.makePlot();
    QVERIFY(w.dialogs.shown.isEmpty());
    PlotAxis& x = w.plot().xAxis();
    QTEST(x.min(), "xMin");
    QTEST(x.span(), "xSpan");
    QTEST(x.desiredIncrement(), "xIncrement");
    QVERIFY(x.titleShow());
    QCOMPARE(x.title(), abscissa == 0 ? QString("Pixel") : QString("Wavelength (nm)"));
    if (abscissa == 0) // sample points at X = 0, 1, 2, ...
        QCOMPARE(Xs(w.plot().channel(0)), Indexes(MainWindowProbe(*w.window).sample().Count));
    // One row also checks the ticks really drawn: 400 plus steps of 64 must land on 720 exactly,
    // six ticks in all. QCustomPlot works out its tick vector while replotting, so the replot has
    // to come before the vector is read.
    if (QTest::currentDataTag() == QLatin1String("wavelength, both sides 400.0 to 720.0")) {
        w.plot().replotNow();
        QCOMPARE(x.axis()->tickVector(),
                 QVector<double>({400.0, 464.0, 528.0, 592.0, 656.0, 720.0}));
    }
}

void MakePlotTest::intensitySpanFollowsTheLargestTotal_data() {
    QTest::addColumn<QRgb>("lit");
    QTest::addColumn<double>("ySpan");
    QTest::newRow("largest total 255: e^6 -> 403") << qRgb(255, 0, 0) << 403.0;
    QTest::newRow("largest total 1: Round(0.5) = 0 -> 1") << qRgb(0, 0, 1) << 1.0;
    QTest::newRow("black band: 1") << qRgb(0, 0, 0) << 1.0;
    QTest::newRow("largest total 765: e^7 -> 1097") << qRgb(255, 255, 255) << 1097.0;
}

void MakePlotTest::intensitySpanFollowsTheLargestTotal() {
    QFETCH(QRgb, lit);
    PlotWindow w;
    w.load(0, OnePixelBand(lit));
    // The band runs straight down column 5 from row 0 to row 9 and so crosses the lit pixel at (5,
    // 4).
    w.calibrate(0, {"400.0", "720.0", 5, 0, 5, 9});
    w.calibrate(1, {"400.0", "720.0", 1, 1, 2, 2});
    w.plot().yAxis().setMin(0);
    w.select(0, 0);
    w.makePlot();
    QVERIFY(w.dialogs.shown.isEmpty());
    QTEST(w.plot().yAxis().span(), "ySpan");
    QCOMPARE(w.plot().yAxis().min(), 0.0);
    QCOMPARE(w.plot().yAxis().title(), QString("Intensity"));
    QVERIFY(w.plot().yAxis().titleShow());
}

void MakePlotTest::channelRoles_data() {
    QTest::addColumn<int>("trace");
    QTest::addColumn<bool>("intensityFirst"); // an intensity plot of both sides came before
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QString>("shown"); // per channel: S shown, D drawn, H hidden
    QTest::addColumn<bool>("legend");
    QTest::addColumn<QString>("yTitle");

    // The titles a new plot starts with. The expected lists below begin as copies of this one,
    // because a plot renames the channels it uses and leaves the others' titles alone.
    const QStringList initial = {"Sample",         "Reference",        "Channel 3",
                                 "Channel 4",      "Red Reference",    "Green Reference",
                                 "Blue Reference", "Reference I Total"};
    QStringList sample = initial;
    sample[0] = "Sample Red I", sample[1] = "Sample Green I", sample[2] = "Sample Blue I";
    sample[3] = "Sample Intensity";
    QStringList reference = initial;
    reference[4] = "Reference Red I", reference[5] = "Reference Green I";
    reference[6] = "Reference Blue I", reference[7] = "Reference Intensity";
    // Titles are compared letter for letter, and those of a plot of both sides differ from the
    // single-side ones: "Blue i" with a small i, and "Total Intensity".
    const QStringList both = {
        "Sample Red I",    "Sample Green I",    "Sample Blue i",    "Sample Total Intensity",
        "Reference Red I", "Reference Green I", "Reference Blue i", "Reference Total Intensity"};

    QTest::newRow("Intensity (Sample)")
        << 0 << false << sample << "SSSSHHHH" << true << "Intensity";
    QTest::newRow("Intensity (Reference)")
        << 1 << false << reference << "HHHHSSSS" << true << "Intensity";
    QTest::newRow("Intensity (Both)") << 2 << false << both << "SSSSSSSS" << true << "Intensity";
    // The ratio's channel is named for what it shows (saved data, Edit dialog).
    QStringList transmittance = initial, absorbance = both;
    transmittance[0] = "Transmittance", absorbance[0] = "Absorbance";
    QTest::newRow("Transmittance, first plot")
        << 3 << false << transmittance << "DHHHHHHH" << false << "Transmittance";
    QTest::newRow("Absorbance after Both")
        << 4 << true << absorbance << "DHHHHHHH" << false << "Absorbance";
    // Going from both sides to the sample alone renames channels 0 to 3 and hides 4 to 7, which
    // keep the titles of the plot before. Hence the list joined from two halves.
    QTest::newRow("Intensity (Sample) after Both")
        << 0 << true << QStringList(sample.mid(0, 4) + both.mid(4)) << "SSSSHHHH" << true
        << "Intensity";
}

// Each row gets its own window, so the titles left by an earlier plot come solely from the
// optional first plot made here.
void MakePlotTest::channelRoles() {
    QFETCH(int, trace);
    QFETCH(bool, intensityFirst);
    QFETCH(QStringList, titles);
    QFETCH(QString, shown);
    QFETCH(bool, legend);
    PlotWindow w;
    w.loadBoth();
    if (intensityFirst) {
        w.select(2, 1);
        w.makePlot();
    }
    w.select(trace, 1);
    w.makePlot();
    QVERIFY(w.dialogs.shown.isEmpty());
    SpectrumPlot& plot = w.plot();
    for (int i = 0; i < 8; ++i) {
        QCOMPARE(plot.channel(i).titleText(), titles[i]);
        QCOMPARE(plot.channel(i).visible(), shown[i] != 'H');
        // A ratio curve is marked D: drawn, yet absent from the legend, which is itself hidden for
        // such plots. Visibility and legend entry therefore need separate checks.
        QCOMPARE(plot.channel(i).visibleInLegend(), shown[i] == 'S');
    }
    QCOMPARE(plot.legend().visible(), legend);
    QTEST(plot.yAxis().title(), "yTitle");
    QVERIFY(plot.yAxis().titleShow());
    if (trace >= 3) {
        // Set to 0 .. 1 (or 0 .. 2), then widened by the tracking to every point.
        const QList<double> ys = Ys(plot.channel(0));
        const double lo = std::min(0.0, *std::min_element(ys.begin(), ys.end()));
        // The upper end starts at 1 for transmittance and 2 for absorbance, and only a point
        // beyond it moves it. A highest transmittance of 1.3 would give 1.3, while one of 0.8
        // leaves 1.
        const double hi = std::max(trace == 3 ? 1.0 : 2.0, *std::max_element(ys.begin(), ys.end()));
        QCOMPARE(plot.yAxis().min(), lo);
        // The sum of minimum and span may differ from the expected end in its last digits;
        // QCOMPARE allows doubles a tiny relative difference.
        QCOMPARE(plot.yAxis().min() + plot.yAxis().span(), hi);
    }
}

// Crosses the five traces with the two abscissas, ten rows in all, each named by its pair.
void MakePlotTest::dataFedForEachSelection_data() {
    QTest::addColumn<int>("trace");
    QTest::addColumn<int>("abscissa");
    for (int abscissa = 0; abscissa < 2; ++abscissa)
        for (int trace = 0; trace < 5; ++trace)
            QTest::addRow("trace %d, abscissa %d", trace, abscissa) << trace << abscissa;
}

void MakePlotTest::dataFedForEachSelection() {
    QFETCH(int, trace);
    QFETCH(int, abscissa);
    PlotWindow w;
    w.loadBoth();
    w.select(trace, abscissa);
    w.makePlot();
    QVERIFY(w.dialogs.shown.isEmpty());
    MainWindow& f = *w.window;
    // Both spectra and the ratio are worked out whatever trace is selected. The selection decides
    // just which of them reach the channels.
    QVERIFY(MainWindowProbe(f).sample().Count == 51 && MainWindowProbe(f).reference().Count == 31 &&
            MainWindowProbe(f).ratio().RatioCount > 0);
    SpectrumPlot& plot = w.plot();
    const bool sample = trace == 0 || trace == 2;
    const bool reference = trace == 1 || trace == 2;
    for (int side = 0; side < 2; ++side) {
        const TSpectrum& s =
            side == 0 ? MainWindowProbe(f).sample() : MainWindowProbe(f).reference();
        const bool fed = side == 0 ? sample : reference;
        const std::vector<double>* columns[4] = {&s.Red, &s.Green, &s.Blue, &s.Total};
        for (int c = 0; c < 4; ++c) {
            // The sample has channels 0 to 3 and the reference 4 to 7, each in the order red,
            // green, blue, total: the reference's blue is 1 * 4 + 2 = 6.
            const PlotChannel& channel = plot.channel(side * 4 + c);
            if (!fed) {
                // Channel 0 carries the ratio for traces 3 and 4, so it is exempt here and checked
                // after the loop. The remaining channels of a side not selected must be empty.
                if (side * 4 + c != 0 || trace < 3)
                    QCOMPARE(channel.count(), 0);
                continue;
            }
            QCOMPARE(Xs(channel), abscissa == 0 ? Indexes(s.Count) : First(s.Wavelength, s.Count));
            QCOMPARE(Ys(channel), First(*columns[c], s.Count));
        }
    }
    if (trace >= 3) {
        const RatioResults& r = MainWindowProbe(f).ratio();
        QCOMPARE(Xs(plot.channel(0)), First(r.RatioWavelength, r.RatioCount));
        QCOMPARE(Ys(plot.channel(0)),
                 First(trace == 3 ? r.Transmittance : r.Absorbance, r.RatioCount));
    }
}

void MakePlotTest::transmittanceWithPixelsChosenUsesTheWavelengthAxis() {
    PlotWindow w;
    w.loadBoth();
    w.select(3, 0);
    w.makePlot();
    // "Pixel Number" chosen, yet the axis is the wavelength axis its points lie on.
    PlotAxis& x = w.plot().xAxis();
    QCOMPARE(x.title(), QString("Wavelength (nm)"));
    QCOMPARE(x.min(), 400.0);
    QCOMPARE(x.span(), 320.0);
    QCOMPARE(x.desiredIncrement(), 64.0);
    const RatioResults& r = MainWindowProbe(*w.window).ratio();
    QCOMPARE(Xs(w.plot().channel(0)), First(r.RatioWavelength, r.RatioCount));
}

void MakePlotTest::savedDataOfARatioPlotNameIt() {
    PlotWindow w;
    w.loadBoth();
    w.select(2, 1); // an intensity plot first, so channel 0 had another title
    w.makePlot();
    for (const auto& [trace, name] : {std::pair{3, "Transmittance"}, std::pair{4, "Absorbance"}}) {
        w.select(trace, 0);
        w.makePlot();
        const QByteArray text = PlotDataText(w.plot());
        // The whole first line is compared, so it also shows that the seven channels without
        // points add no columns. The second pass checks that the name left by the first is
        // replaced.
        QCOMPARE(text.left(text.indexOf("\r\n")), QByteArray(name) + " X\t" + name + " Y");
    }
}

// PlotState holds counts alone, so the points are compared as well, for an intensity plot and for
// a ratio.
void MakePlotTest::pressingTwiceGivesTheSamePlot() {
    PlotWindow w;
    w.loadBoth();
    for (int trace : {2, 4}) {
        w.select(trace, 1);
        w.makePlot();
        const PlotState first = StateOf(w.plot());
        // Two lists per channel, X then Y: channel i is at 2 * i and 2 * i + 1, so channel 3 is at
        // 6 and 7.
        QList<QList<double>> points;
        for (int i = 0; i < 8; ++i)
            points << Xs(w.plot().channel(i)) << Ys(w.plot().channel(i));
        w.makePlot();
        QVERIFY(StateOf(w.plot()) == first);
        for (int i = 0; i < 8; ++i) {
            QCOMPARE(Xs(w.plot().channel(i)), points[2 * i]);
            QCOMPARE(Ys(w.plot().channel(i)), points[2 * i + 1]);
        }
    }
}

// Coinciding points stop the command for a loaded side, as the failure rows show. A side without a
// picture must not be held to that.
void MakePlotTest::onlyTheLoadedSideNeedsAPixelRange() {
    // The reference's points are still at their start values (0, 0) and (0, 0).
    PlotWindow w;
    w.load(0, GradientPicture());
    w.calibrate(0, {"400.0", "720.0", 5, 5, 45, 35});
    w.select(0, 0);
    w.makePlot();
    QVERIFY(w.dialogs.shown.isEmpty());
    QCOMPARE(w.plot().xAxis().span(), 50.0);
    QVERIFY(w.plot().xAxis().titleShow());
    QCOMPARE(w.plot().channel(3).count(), 51);
}

void MakePlotTest::recordsBelongToThisPlot() {
    PlotWindow w;
    w.loadBoth();
    w.select(2, 1);
    w.makePlot();
    QVERIFY(MainWindowProbe(*w.window).reference().Count == 31 &&
            MainWindowProbe(*w.window).ratio().RatioCount > 0);

    // The reference's picture is gone: its earlier spectrum and the ratio go with it.
    w.unload(1);
    w.select(0, 1);
    w.makePlot();
    QVERIFY(w.dialogs.shown.isEmpty());
    QCOMPARE(MainWindowProbe(*w.window).sample().Count, 51);
    QCOMPARE(MainWindowProbe(*w.window).reference().Count, 0);
    // A count of 0 alone could hide old values left in the array, so its contents are checked too.
    QVERIFY(std::all_of(MainWindowProbe(*w.window).reference().Wavelength.begin(),
                        MainWindowProbe(*w.window).reference().Wavelength.end(),
                        [](double v) { return v == 0; }));
    QCOMPARE(MainWindowProbe(*w.window).ratio().RatioCount, 0);

    // Both loaded again but without a 2 nm overlap: no ratio of an earlier plot survives.
    w.load(1, GradientPicture());
    // The reference is not calibrated again, so the ratio appearing here shows that its typed
    // values outlived the unloading. It also makes sure there is a ratio to lose in the next step.
    w.select(2, 1);
    w.makePlot();
    QVERIFY(MainWindowProbe(*w.window).ratio().RatioCount > 0);
    // 800 to 900 nm has nothing in common with the sample's 400 to 720. The band's ends stay the
    // same, so the reference still yields 31 points and the ratio alone is emptied.
    w.calibrate(1, {"800.0", "900.0", 10, 2, 10, 32});
    w.makePlot();
    QCOMPARE(w.dialogs.messages().size(), 1); // the ratio's own overlap message
    QCOMPARE(MainWindowProbe(*w.window).reference().Count, 31);
    QCOMPARE(MainWindowProbe(*w.window).ratio().RatioCount, 0);
}

void MakePlotTest::extractionMessageDoesNotStopTheCommand() {
    PlotWindow w;
    const QImage colour = GradientPicture();
    w.load(0, colour.convertToFormat(QImage::Format_Grayscale8));
    w.calibrate(0, {"400.0", "720.0", 5, 5, 45, 35});
    w.select(0, 0);
    w.makePlot();
    QCOMPARE(w.dialogs.messages(),
             QStringList("JPG pixel format not 15, 16, 24, or 32 bit.  Can not process data."));
    // The command went on: the sample's channels are set up, with no points.
    QCOMPARE(MainWindowProbe(*w.window).sample().Count, 0);
    QCOMPARE(w.plot().channel(0).titleText(), QString("Sample Red I"));
    QVERIFY(w.plot().legend().visible());
    QCOMPARE(w.plot().channel(0).count(), 0);
    QCOMPARE(w.plot().yAxis().span(), 1.0); // nothing extracted

    // Bitmaps of other layouts are read as they are or converted, never misread.
    w.load(0, colour.convertToFormat(QImage::Format_RGB32));
    w.makePlot();
    const QList<double> fromRgb32 = Ys(w.plot().channel(3));
    // The same colours in another memory layout must give the same totals. The calibration typed
    // at the start still applies after each load.
    w.load(0, colour.convertToFormat(QImage::Format_RGB888));
    w.makePlot();
    QCOMPARE(Ys(w.plot().channel(3)), fromRgb32);
    w.load(0, colour);
    w.makePlot();
    QCOMPARE(Ys(w.plot().channel(3)), fromRgb32);
    // The list was not cleared, so the single entry is the greyscale message and the three later
    // presses added none.
    QCOMPARE(w.dialogs.messages().size(), 1);
}

void MakePlotTest::fieldThatIsNotANumberEndsTheCommand() {
    PlotWindow w;
    w.loadBoth();
    w.select(2, 1);
    w.makePlot();
    const PlotState before = StateOf(w.plot());
    const double xSpan = w.plot().xAxis().span();
    const int32_t count = MainWindowProbe(*w.window).sample().Count;
    // Make Plot takes the field being edited first, and its check refuses the text.
    QVERIFY(w.showActive());
    CheckedEdit* edit = MainWindowProbe(*w.window).ui().referenceFields.blueX;
    edit->setFocus(Qt::TabFocusReason);
    edit->selectAll();
    QTest::keyClicks(edit, "x9");
    w.dialogs.clear();
    // click() presses the button from code and leaves the focus in the field, so the command
    // itself has to take the text.
    MainWindowProbe(*w.window).ui().makePlotButton->click();
    // The upper limit named in the message is the reference picture's width, so it is read from
    // the picture and not written as a number.
    const int width = MainWindowProbe(*w.window).workingPicture(1).width();
    QCOMPARE(w.dialogs.messages(),
             QStringList(QString("Input must be an integer between 0 and %1.").arg(width)));
    QCOMPARE(edit->text(), QString("x9"));
    QVERIFY(StateOf(w.plot()) == before);
    QCOMPARE(w.plot().xAxis().span(), xSpan);
    QCOMPARE(MainWindowProbe(*w.window).sample().Count, count);
}

// Text out of range is moved to the limit with a message and the plot goes ahead, as -3 becomes 0.
// Text that is no number is refused: it stays in the field, the session keeps its width of 3, and
// no plot is made.
void MakePlotTest::commandTakesTheFieldBeingEdited_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");      // the field's text afterwards
    QTest::addColumn<double>("value");      // in the session afterwards
    QTest::addColumn<QStringList>("shown"); // messages and errors, in order
    QTest::addColumn<bool>("plotted");
    QTest::newRow("a wavelength, to one decimal") << int(Field::SampleRedNm) << "650.04"
                                                  << "650.0" << 650.0 << QStringList() << true;
    QTest::newRow("an end beyond the photograph")
        << int(Field::SampleBlueY) << "-3"
        << "0" << 0.0
        << QStringList("Entered value below allowed minimum of 0.  Setting to allowed minimum.")
        << true;
    QTest::newRow("a width under one pixel")
        << int(Field::BandWidth) << "0"
        << "1" << 1.0
        << QStringList("Entered value below allowed minimum of 1.  Setting to allowed minimum.")
        << true;
    QTest::newRow("not a number") << int(Field::BandWidth) << "x"
                                  << "x" << 3.0
                                  << QStringList("Input must be an integer between 1 and 99.")
                                  << false;
}

// Ctrl+M while a field is still being edited plots what leaving the field would have taken,
// with the field's own message; a field it refuses keeps the focus and stops Make Plot.
void MakePlotTest::commandTakesTheFieldBeingEdited() {
    QFETCH(int, field);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(double, value);
    QFETCH(QStringList, shown);
    QFETCH(bool, plotted);
    PlotWindow w;
    MainWindowProbe probe(*w.window);
    w.loadBoth();
    w.select(0, 1);
    w.makePlot();
    QVERIFY(w.showActive());
    CheckedEdit* edit = probe.ui().field(Field(field));
    edit->setFocus(Qt::TabFocusReason);
    // Selects the old text so that the typed text replaces it.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, typed);
    QVERIFY(!w.plot().outOfDate()); // typing changes nothing until the field is taken
    w.dialogs.clear();
    QTest::keyClick(edit, Qt::Key_M, Qt::ControlModifier);

    QStringList said;
    for (const auto& s : w.dialogs.shown)
        said << s.text;
    QCOMPARE(said, shown);
    QCOMPARE(edit->text(), kept);
    const TSpectrum& sample = probe.sample();
    // Reads the value from where the session keeps it, not from the field, since a refused field
    // shows one thing and the session holds another.
    const double taken = Field(field) == Field::SampleRedNm
                             ? probe.session().typedWavelengths(Side::Sample).second
                         : Field(field) == Field::SampleBlueY ? double(sample.BlueY)
                         : Field(field) == Field::BandWidth   ? double(sample.SpectrumWidth)
                                                              : double(sample.BlueX);
    QCOMPARE(taken, value);
    // Plotted anew, or the plot before still shows the session, which took nothing.
    QVERIFY(!w.plot().outOfDate());
    // True for the refused row too, because the plot made before the typing is still the current
    // one.
    QCOMPARE(probe.session().madePlot() != nullptr, true);
    if (!plotted)
        QCOMPARE(QApplication::focusWidget(), edit);
}

// Supplies main() with the application object the widgets need. The .moc file is included after it
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(MakePlotTest)
#include "test_make_plot.moc"
