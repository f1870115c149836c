// SPDX-License-Identifier: GPL-3.0-or-later
// The Measure menu's intensity options, and what the window shows of the trust checks: the
// notes and shading on the plot, the strips on the picture, the export's headings.
#include "main_window_probe.h"
#include "plot_notes.h"
#include "plot_shading.h"
#include "plot_test_support.h"
#include "qt_warnings.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <qcustomplot.h>

#include <array>
#include <cstdlib>

using namespace prismara;
using namespace prismara::ui;
using prismara::ui::testing::GeneratedPicture;
using prismara::ui::testing::PlotWindow;
using prismara::ui::testing::ProgramWindows;

namespace {

// The sample's band runs down column 30 from row 5 to row 45 (41 points, 400 to 720 nm), three
// pixels wide and mid-grey on a dark picture: nothing over-exposed, nothing too dark, and the
// band brighter than beside it, so no caution says an end is off the band.
constexpr QRgb kGrey = qRgb(100, 120, 140);
constexpr QRgb kDark = qRgb(10, 12, 14);
constexpr int kBandColumn = 30;

// The band's pixels as `band` gives them, the rest dark.
template <typename Band> QImage BandPicture(Band band) {
    return GeneratedPicture(60, 50, [band](int x, int y) {
        return std::abs(x - kBandColumn) <= 1 ? band(x, y) : kDark;
    });
}

void PlotSample(PlotWindow& w, const QImage& picture) {
    w.load(0, picture);
    w.calibrate(0, {"400.0", "720.0", kBandColumn, 5, kBandColumn, 45});
    w.setWidth(3);
    w.select(0, 0); // the sample's intensity against the pixel number
    w.makePlot();
}

QImage Grey() {
    return BandPicture([](int, int) { return kGrey; });
}

void Toggle(PlotWindow& w, QAction* MainWindowControls::*action) {
    (MainWindowProbe(*w.window).ui().*action)->trigger();
}

QImage Rendered(SpectrumPlot& plot) {
    return plot.customPlot()->toPixmap(640, 400).toImage();
}

QByteArray FirstLine(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readLine() : QByteArray("<missing>");
}

// The picture's pixels drawn in the strips' colour.
int StripPixels(const QImage& shown) {
    int count = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            count += shown.pixel(x, y) == qRgb(255, 0, 255);
    return count;
}

} // namespace

class MeasureMenuTest : public QObject {
    Q_OBJECT
private slots:
    void init() { testing::FailOnQtWarnings(); }
    void choicesFeedTheSessionAndAreRemembered();
    void notesShowOnThePlotAndGoAtDefault();
    void overExposedPointsAreShaded();
    void exportHeadingsNameTheOptions_data();
    void exportHeadingsNameTheOptions();
    void stripsDrawnWhileTheBackgroundIsSubtracted();
    void cameraSettingsReadAtLoadAndCompared();
    void anOptionTakesTheFieldBeingEditedFirst();
};

void MeasureMenuTest::choicesFeedTheSessionAndAreRemembered() {
    // Settings in Qt's test folder under a test maker's name, never the user's own; the other
    // tests name no maker, so their windows keep no choices.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("PrismaraTests"));
    QCoreApplication::setApplicationName(QStringLiteral("MeasureMenuTest"));
    QSettings().clear();
    // The session's options and the menu's ticks, which must agree.
    using Choices = std::array<bool, 4>;
    auto options = [](ProgramWindows& w) {
        const ExtractionOptions o = MainWindowProbe(*w.window).session().extractionOptions();
        const MainWindowControls& ui = MainWindowProbe(*w.window).ui();
        return Choices{o.linearise, o.subtractBackground, ui.lineariseAction->isChecked(),
                       ui.backgroundAction->isChecked()};
    };
    auto chosen = [](bool linearise, bool background) {
        return Choices{linearise, background, linearise, background};
    };
    {
        ProgramWindows w;
        const MainWindowControls& ui = MainWindowProbe(*w.window).ui();
        QCOMPARE(ui.measureMenu->actions().mid(0, 2),
                 QList<QAction*>({ui.lineariseAction, ui.backgroundAction}));
        QCOMPARE(ui.lineariseAction->text(), QStringLiteral("sRGB-&Linearised Intensities"));
        QCOMPARE(ui.backgroundAction->text(),
                 QStringLiteral("Subtract &Background Beside the Band"));
        QVERIFY(ui.lineariseAction->isCheckable() && ui.backgroundAction->isCheckable());
        QVERIFY(MainWindowProbe(*w.window).session().trustChecks()); // always, in the window
        QCOMPARE(options(w), chosen(false, false));
        ui.lineariseAction->trigger();
        QCOMPARE(options(w), chosen(true, false));
        ui.backgroundAction->trigger();
        QCOMPARE(options(w), chosen(true, true));
    }
    {
        ProgramWindows next; // the next run
        QCOMPARE(options(next), chosen(true, true));
        MainWindowProbe(*next.window).ui().lineariseAction->trigger();
    }
    {
        ProgramWindows third;
        QCOMPARE(options(third), chosen(false, true));
    }
    QSettings().clear();
    QCoreApplication::setOrganizationName(QString());
    {
        ProgramWindows unnamed; // reads nothing
        QCOMPARE(options(unnamed), chosen(false, false));
    }
}

void MeasureMenuTest::notesShowOnThePlotAndGoAtDefault() {
    PlotWindow w;
    PlotSample(w, Grey());
    QVERIFY(w.dialogs.shown.isEmpty());
    QVERIFY(w.plot().notes().lines().isEmpty());
    QVERIFY(w.plot().notes().panel()->isHidden());
    const QImage plain = Rendered(w.plot());

    Toggle(w, &MainWindowControls::lineariseAction);
    w.makePlot();
    QCOMPARE(w.plot().notes().lines(), QStringList("Intensities sRGB-linearised."));
    QVERIFY(!w.plot().notes().panel()->isHidden());
    // In the panel under the axes, not inside the plot's own layout, nor in a box.
    QCOMPARE(w.plot().customPlot()->plotLayout()->rowCount(), 2);
    QVERIFY(w.dialogs.shown.isEmpty());
    QVERIFY(Rendered(w.plot()) != plain);

    // Back at default the plot is drawn exactly as before the option was tried.
    Toggle(w, &MainWindowControls::lineariseAction);
    w.makePlot();
    QVERIFY(w.plot().notes().lines().isEmpty());
    QVERIFY(w.plot().notes().panel()->isHidden());
    QCOMPARE(w.plot().customPlot()->plotLayout()->rowCount(), 2);
    QCOMPARE(Rendered(w.plot()), plain);
}

void MeasureMenuTest::overExposedPointsAreShaded() {
    // Rows 20 to 24 white across a neutral grey band: points 15 to 19 are over-exposed. (On a
    // tinted band the white rows would pull one colour's centre along the band more than
    // another's, and a caution would say the ends look reversed.)
    PlotWindow w;
    PlotSample(w, BandPicture([](int, int y) {
                   return y >= 20 && y < 25 ? qRgb(255, 255, 255) : qRgb(120, 120, 120);
               }));
    const std::vector<ShadedRange>& ranges = w.plot().shading().ranges();
    QCOMPARE(ranges.size(), size_t(1));
    QCOMPARE(ranges[0].kind, ShadedRange::Kind::OverExposed);
    QCOMPARE(ranges[0].side, Side::Sample);
    QCOMPARE(ranges[0].from, 14.5);
    QCOMPARE(ranges[0].to, 19.5);
    QCOMPARE(w.plot().notes().lines().size(), 1);
    QVERIFY(w.plot().notes().lines()[0].startsWith("Sample over-exposed at 5 points"));

    // Drawn behind the trace: the plot's black turns reddish inside the range only.
    QCustomPlot& qcp = *w.plot().customPlot();
    const QImage shot = Rendered(w.plot());
    const int inside = int(qcp.xAxis->coordToPixel(17));
    const int outside = int(qcp.xAxis->coordToPixel(30));
    int reddish = 0;
    for (int y = qcp.axisRect()->top() + 2; y < qcp.axisRect()->bottom() - 2; ++y) {
        if (shot.pixel(outside, y) != qRgb(0, 0, 0))
            continue; // a trace or grid line there
        const QColor in = shot.pixelColor(inside, y);
        reddish += in.red() > 20 && in.red() > 2 * in.green();
    }
    QVERIFY2(reddish > 100, qPrintable(QString::number(reddish)));

    // The next Make Plot of a clean picture clears them.
    PlotSample(w, Grey());
    QVERIFY(w.plot().shading().ranges().empty());
    QVERIFY(w.plot().notes().lines().isEmpty());
}

void MeasureMenuTest::exportHeadingsNameTheOptions_data() {
    QTest::addColumn<bool>("classic");
    QTest::addColumn<bool>("linearise");
    QTest::addColumn<bool>("background");
    QTest::addColumn<QByteArray>("heading");
    QTest::newRow("current, default") << false << false << false << QByteArray("Isample(red)\t");
    QTest::newRow("current, background")
        << false << false << true << QByteArray("Isample(red) [bg]\t");
    QTest::newRow("classic, both") << true << true << true << QByteArray("Isample(red) [lin bg],");
}

void MeasureMenuTest::exportHeadingsNameTheOptions() {
    QFETCH(bool, classic);
    QFETCH(bool, linearise);
    QFETCH(bool, background);
    QFETCH(QByteArray, heading);
    QTemporaryDir dir;
    PlotWindow w(classic);
    if (linearise)
        Toggle(w, &MainWindowControls::lineariseAction);
    if (background)
        Toggle(w, &MainWindowControls::backgroundAction);
    PlotSample(w, Grey());
    w.dialogs.saveAnswer = dir.filePath("export.txt");
    MainWindowProbe(*w.window).ui().exportButton->click();
    QVERIFY2(FirstLine(dir.filePath("export.txt")).contains(heading),
             FirstLine(dir.filePath("export.txt")).constData());

    // The CSV menu export: comma-separated, the same suffix.
    w.dialogs.saveAnswer = dir.filePath("export.csv");
    MainWindowProbe(*w.window).ui().csvExportAction->trigger();
    QByteArray csvHeading = heading;
    csvHeading.chop(1);
    QVERIFY(FirstLine(dir.filePath("export.csv")).contains(csvHeading + ","));
    QVERIFY(w.dialogs.errors().isEmpty());
}

void MeasureMenuTest::stripsDrawnWhileTheBackgroundIsSubtracted() {
    PlotWindow w;
    w.load(0, GeneratedPicture(60, 50, [](int, int) { return qRgb(0, 0, 0); }));
    w.calibrate(0, {"400.0", "720.0", kBandColumn, 5, kBandColumn, 45});
    w.setWidth(3);
    MainWindowProbe probe(*w.window);
    probe.takeFields(0);
    QCOMPARE(StripPixels(probe.picture(0)->shownPicture()), 0);

    Toggle(w, &MainWindowControls::backgroundAction); // redrawn at once
    const QImage& shown = probe.picture(0)->shownPicture();
    QVERIFY(StripPixels(shown) > 100);
    // Width 3: h = 1, gap 2, strips 3 wide from 4 to 6 pixels beside the centre column.
    for (int x : {kBandColumn - 6, kBandColumn + 4})
        QCOMPARE(shown.pixel(x, 25), qRgb(255, 0, 255));
    for (int x = kBandColumn - 2; x <= kBandColumn + 2; ++x)
        QVERIFY(shown.pixel(x, 25) != qRgb(255, 0, 255));

    Toggle(w, &MainWindowControls::backgroundAction);
    QCOMPARE(StripPixels(probe.picture(0)->shownPicture()), 0);
}

void MeasureMenuTest::cameraSettingsReadAtLoadAndCompared() {
    const QString data = QStringLiteral(PRISMARA_TEST_DATA "/cli/");
    PlotWindow w;
    MainWindowProbe probe(*w.window);
    w.calibrate(0, {"400.0", "700.0", 4, 22, 59, 22});
    w.calibrate(1, {"400.0", "700.0", 4, 22, 59, 22});
    w.setWidth(5);
    probe.loadSpectrumImage(data + "sample-exif.jpg", 0);
    probe.loadSpectrumImage(data + "reference-exif.jpg", 1);
    const PhotographSettings& sample = probe.session().photographSettings(Side::Sample);
    QVERIFY(sample.exposureTime);
    QCOMPARE(*sample.exposureTime, 1.0 / 50);
    QCOMPARE(*probe.session().photographSettings(Side::Reference).exposureTime, 1.0 / 100);

    w.select(3, 1); // transmittance
    w.makePlot();
    const QStringList notes = w.plot().notes().lines();
    QVERIFY2(notes.filter("different settings (exposure time 1/50 s and 1/100 s)").size() == 1,
             qPrintable(notes.join('\n')));

    // A refused file leaves the side without settings.
    w.window->guarded([&] { probe.loadSpectrumImage(data + "no-picture.txt", 0); });
    QVERIFY(!probe.session().photographSettings(Side::Sample).exposureTime);
}

// An option is a command like Make Plot: the field being edited is taken first, and a field
// refused leaves the option as it was.
void MeasureMenuTest::anOptionTakesTheFieldBeingEditedFirst() {
    PlotWindow w;
    MainWindowProbe probe(*w.window);
    w.loadBoth();
    QVERIFY(w.showActive());
    QAction* linearise = probe.ui().lineariseAction;
    CheckedEdit* width = probe.ui().bandWidthEdit;
    width->setFocus(Qt::TabFocusReason);
    width->setText("x");
    linearise->trigger();
    QCOMPARE(w.dialogs.messages(), QStringList("Input must be an integer between 1 and 99."));
    QVERIFY(!linearise->isChecked());
    QVERIFY(!probe.session().extractionOptions().linearise);
    QCOMPARE(QApplication::focusWidget(), width);

    w.dialogs.clear();
    width->setText("7");
    linearise->trigger();
    QVERIFY(w.dialogs.shown.isEmpty());
    QVERIFY(linearise->isChecked());
    QVERIFY(probe.session().extractionOptions().linearise);
    QCOMPARE(probe.session().bandWidth(), 7);
}

QTEST_MAIN(MeasureMenuTest)
#include "test_measure_menu.moc"
