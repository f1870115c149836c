// SPDX-License-Identifier: GPL-3.0-or-later
// The mark that says the plot is out of date: from a change after Make Plot to the next one.
#include "click_meaning_dialog.h"
#include "main_window_probe.h"
#include "plot_test_support.h"
#include "qt_warnings.h"

#include <QtTest>

using namespace prismara;
using namespace prismara::ui;
using prismara::ui::testing::PlotWindow;

namespace {

const QString kOutOfDate = "Out of date: press Make Plot";

QString Fixture(const QString& name) {
    return QStringLiteral(PRISMARA_TEST_DATA "/ui/") + name;
}

} // namespace

class PlotFreshnessTest : public QObject {
    Q_OBJECT
private slots:
    void init() { testing::FailOnQtWarnings(); }
    void eachChangeMarksThePlotUntilTheNextMakePlot_data();
    void eachChangeMarksThePlotUntilTheNextMakePlot();
    void noMarkBeforeTheFirstPlotNorForAFailedLoad();
};

void PlotFreshnessTest::eachChangeMarksThePlotUntilTheNextMakePlot_data() {
    QTest::addColumn<int>("change");
    QTest::newRow("a field left") << 0;
    QTest::newRow("a picture click") << 1;
    QTest::newRow("the width stepped") << 2;
    QTest::newRow("another trace") << 3;
    QTest::newRow("another abscissa") << 4;
    QTest::newRow("a photograph loaded") << 5;
    QTest::newRow("an option through a menu command") << 6;
}

void PlotFreshnessTest::eachChangeMarksThePlotUntilTheNextMakePlot() {
    QFETCH(int, change);
    PlotWindow w;
    w.loadBoth();
    w.select(2, 0);
    w.makePlot();
    QVERIFY(!w.plot().outOfDate());
    QVERIFY(w.plot().outOfDateText().isEmpty());
    const QString exportCaption = MainWindowProbe(*w.window).ui().exportButton->text();

    MainWindowProbe probe(*w.window);
    switch (change) {
    case 0:
        probe.ui().sampleFields.redX->setText("44");
        QVERIFY(w.window->checkField(Field::SampleRedX));
        break;
    case 1:
        // The click is the red end.
        w.dialogs.modalAnswer = [](QDialog& dialog) {
            auto& meaning = static_cast<ClickMeaningDialog&>(dialog);
            QTimer::singleShot(0, &dialog, [&meaning] { meaning.redEndButton->click(); });
            return dialog.exec();
        };
        w.window->samplePictureClicked(QPoint(30, 20));
        QCOMPARE(probe.sample().RedX, 30);
        break;
    case 2:
        w.window->stepBandWidth(+1);
        break;
    case 3:
        w.select(3, 0);
        break;
    case 4:
        w.select(2, 1);
        break;
    case 5:
        w.window->guarded([&] { probe.loadSpectrumImage(Fixture("colour.jpg"), 1); });
        break;
    case 6:
        probe.session().setExtractionOptions({.linearise = true});
        probe.ui().printSetupAction->trigger(); // any menu command looks again
        break;
    }
    QVERIFY(w.plot().outOfDate());
    QCOMPARE(w.plot().outOfDateText(), kOutOfDate);
    QCOMPARE(probe.ui().exportButton->text(), exportCaption);

    // Changing back does not make the old plot current: only Make Plot does.
    if (change == 3 || change == 4)
        w.select(2, 0);
    QVERIFY(w.plot().outOfDate());
    w.makePlot();
    QVERIFY2(!w.plot().outOfDate(), qPrintable(w.dialogs.errors().join(' ')));
}

void PlotFreshnessTest::noMarkBeforeTheFirstPlotNorForAFailedLoad() {
    PlotWindow w;
    MainWindowProbe probe(*w.window);
    w.loadBoth();
    probe.ui().sampleFields.redX->setText("44"); // nothing plotted yet to be out of date
    QVERIFY(!w.plot().outOfDate());
    w.makePlot();
    // A file that cannot be read leaves the side, and so the plot, as it was.
    w.window->guarded([&] { probe.loadSpectrumImage(Fixture("missing.jpg"), 0); });
    QCOMPARE(w.dialogs.errors().size(), 1);
    QVERIFY(!w.plot().outOfDate());
    // A file refused as not a JPG leaves the side without a photograph: the plot is out of date.
    w.window->guarded([&] { probe.loadSpectrumImage(Fixture("text.jpg"), 0); });
    QVERIFY(w.plot().outOfDate());
}

QTEST_MAIN(PlotFreshnessTest)
#include "test_plot_freshness.moc"
