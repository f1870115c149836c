// SPDX-License-Identifier: GPL-3.0-or-later
// The Measure menu's analysis: the peaks marked on the plot and listed, and the Beer-Lambert
// series window, on the modelled photographs of a red dye (tests/make_absorbance_photographs.py:
// absorbance exp(-(nm - 530)^2 / (2 30^2)) per unit of concentration).
#include "beer_lambert_window.h"
#include "main_window_probe.h"
#include "out_of_date_mark.h"
#include "peak_marks.h"
#include "peak_table_window.h"
#include "plot_test_support.h"
#include "qt_warnings.h"

#include "series_file.h"
#include "spectrum_peaks.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <sys/resource.h>

using namespace prismara;
using namespace prismara::ui;
using prismara::ui::testing::Calibration;
using prismara::ui::testing::PlotWindow;

namespace {

const QString kFolder = QStringLiteral(PRISMARA_TEST_DATA "/absorbance/");
const int kAbsorbance = 4, kSampleIntensity = 0, kBoth = 2, kWavelength = 1;

// The window with the modelled sRGB camera's reference loaded, both sides calibrated as the
// photographs were made, and linearised intensities with background subtracted.
struct DyeWindow : PlotWindow {
    explicit DyeWindow(bool classic = false) : PlotWindow(classic) {
        MainWindowProbe probe(*window);
        probe.loadSpectrumImage(kFolder + "reference_srgb.jpg", 1);
        for (int side : {0, 1})
            calibrate(side, Calibration{"400.0", "700.0", 50, 66, 350, 54});
        setWidth(11);
        probe.session().setExtractionOptions({true, true});
    }
    // The sample photograph of this concentration ("050", "100", "150"), plotted.
    void plotSample(const char* concentration, int trace = kAbsorbance) {
        MainWindowProbe(*window).loadSpectrumImage(
            kFolder + QStringLiteral("sample_srgb_c%1.jpg").arg(concentration), 0);
        select(trace, kWavelength);
        makePlot();
    }
    BeerLambertWindow& series() {
        window->showBeerLambertSeries();
        return *MainWindowProbe(*window).seriesWindow();
    }
    void addStandard(const char* concentration, const QString& typed) {
        plotSample(concentration);
        series().ui().concentration->setText(typed);
        series().ui().addStandardButton->click();
    }
};

} // namespace

class AnalysisTest : public QObject {
    Q_OBJECT
private slots:
    void init() { testing::FailOnQtWarnings(); }
    void peaksAreMarkedAndListedUntilTheNextPlot();
    void peaksNeedOnePlottedTrace();
    void seriesFromPhotographsGivesTheUnknown();
    void readingsNeedACurrentRatioPlot();
    void seriesRowsEditAndRemove();
    void seriesSavesAndLoadsAsCsv();
    void seriesPlotSaves();
    void seriesPlotSaveThatFailsKeepsTheOldFile();
    void peakTableIsMarkedOutOfDateUntilTheNextPeaks();
    void escapeClosesThePeaksWindow();
    void quittingWithAnUnsavedSeriesAsks();
    void closingTheSeriesWindowWithAnUnsavedSeriesAsks_data();
    void closingTheSeriesWindowWithAnUnsavedSeriesAsks();
};

void AnalysisTest::peaksAreMarkedAndListedUntilTheNextPlot() {
    DyeWindow w;
    w.plotSample("100");
    QVERIFY(w.dialogs.shown.isEmpty());
    MainWindowProbe probe(*w.window);
    probe.ui().peaksAction->trigger();

    // The dye's band, found where the model put it, marked and listed first.
    const QStringList labels = PeakMarkLabels(w.plot());
    QVERIFY(!labels.isEmpty());
    QVERIFY(labels.front().endsWith(" nm"));
    QVERIFY(std::fabs(labels.front().chopped(3).toDouble() - 530) <= 1);
    PeakTableWindow* table = probe.peakTable();
    QVERIFY(table && table->isVisible());
    QVERIFY(table->table()->rowCount() >= labels.size()); // crowded labels are left off
    QVERIFY(std::fabs(table->table()->item(0, 0)->text().toDouble() - 530) <= 1);
    // FWHM of a Gaussian of sigma 30 nm: 70.6 nm.
    QVERIFY(std::fabs(table->table()->item(0, 2)->text().toDouble() - 70.6) <= 0.03 * 70.6);

    // Copied as prismara-cli --peaks writes the same trace.
    QGuiApplication::clipboard()->clear();
    table->copyButton()->click();
    const std::string expected = PeakTableText(
        PeaksOfTrace(probe.sample(), probe.reference(), probe.ratio(), Trace::Absorbance,
                     Abscissa::Wavelength, &probe.session().measurableRange()),
        false);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromStdString(expected));
    QVERIFY(QGuiApplication::clipboard()->text().startsWith(
        "wavelength\theight\tFWHM\tfrom\tto\tlower_bound\n"));

    w.makePlot();
    QVERIFY(PeakMarkLabels(w.plot()).isEmpty());
}

void AnalysisTest::peaksNeedOnePlottedTrace() {
    // Before any plot, and on the plot of both intensities, there is no one trace to search.
    DyeWindow w;
    MainWindowProbe probe(*w.window);
    probe.ui().peaksAction->trigger();
    w.plotSample("100", kBoth);
    probe.ui().peaksAction->trigger();
    QCOMPARE(w.dialogs.messages().size(), 2);
    QVERIFY(w.dialogs.messages().front().startsWith("Peaks are found on one trace."));
    QVERIFY(PeakMarkLabels(w.plot()).isEmpty());

    // An intensity plot against pixels gives its peaks in pixels.
    w.select(kSampleIntensity, 0);
    w.makePlot();
    probe.ui().peaksAction->trigger();
    QVERIFY(!PeakMarkLabels(w.plot()).isEmpty());
    QVERIFY(!PeakMarkLabels(w.plot()).front().endsWith(" nm"));
    QVERIFY(probe.peakTable()->tableText().startsWith("pixel\t"));
}

void AnalysisTest::seriesFromPhotographsGivesTheUnknown() {
    DyeWindow w;
    w.addStandard("050", "0.5");
    w.addStandard("100", "1.0");
    w.addStandard("150", "1,5"); // a decimal comma is taken too
    BeerLambertWindow& s = w.series();
    QVERIFY2(w.dialogs.shown.isEmpty(), qPrintable(w.dialogs.shown.value(0).text));

    // Read at the first standard's absorbance maximum, the line of the model (A = c).
    QVERIFY(std::fabs(s.series().wavelengthNm - 530) <= 1);
    QCOMPARE(s.ui().wavelengthNm->text(), QString::number(s.series().wavelengthNm, 'f', 1));
    QVERIFY(s.ui().wavelengthNm->isReadOnly());
    QCOMPARE(s.ui().standards->rowCount(), 3);
    QCOMPARE(s.ui().standards->item(2, 0)->text(), QString("S3"));
    const CalibrationFit& fit = s.fit();
    QVERIFY(fit.ok());
    QVERIFY(fit.rSquared >= 0.998);
    QVERIFY(std::fabs(fit.slope - 1.0) <= 0.05);
    QVERIFY(fit.slopeError && fit.interceptError);
    QVERIFY(s.ui().results->text().contains("R\u00b2 = "));
    QVERIFY(!s.ui().results->text().contains("uncentred"));

    // The unknown: the middle photograph again, twice (two readings of one unknown).
    w.plotSample("100");
    s.ui().label->setText("Tea");
    s.ui().addUnknownButton->click();
    s.ui().label->setText("Tea");
    s.ui().addUnknownButton->click();
    QCOMPARE(s.unknownResults().size(), size_t(1));
    const UnknownResult& tea = s.unknownResults().front();
    QCOMPARE(tea.readingCount, 2);
    QVERIFY(std::fabs(tea.concentration - 1.0) <= 0.03);
    QVERIFY(tea.concentrationUncertainty && *tea.concentrationUncertainty > 0);
    QVERIFY(!tea.extrapolated);
    QVERIFY(std::fabs(s.ui().unknowns->item(0, 2)->text().toDouble() - tea.concentration) <=
            *tea.concentrationUncertainty / 10);

    // An unknown stronger than the strongest standard left: the last photograph once its
    // standard is removed.
    s.ui().standards->selectRow(2);
    s.ui().removeStandardButton->click();
    QCOMPARE(s.ui().standards->rowCount(), 2);
    w.plotSample("150");
    s.ui().addUnknownButton->click();
    QCOMPARE(s.unknownResults().size(), size_t(2));
    QVERIFY(s.unknownResults()[1].extrapolated);
    QVERIFY(s.ui().unknowns->item(1, 4)->text().startsWith("extrapolated"));
    QCOMPARE(s.ui().unknowns->item(1, 0)->text(), QString("U2"));

    // Through the origin: the uncentred R² says so beside it.
    s.ui().throughOrigin->setChecked(true);
    QVERIFY(s.fit().throughOrigin);
    QCOMPARE(s.fit().intercept, 0.0);
    QVERIFY(s.ui().results->text().contains("uncentred"));

    // A path length shows the molar absorptivity.
    s.ui().pathLengthCm->setText("2");
    emit s.ui().pathLengthCm->textEdited("2");
    QVERIFY(s.fit().molarAbsorptivity);
    QCOMPARE(*s.fit().molarAbsorptivity, s.fit().slope / 2);
    QVERIFY(s.ui().results->text().contains("\u03b5 = "));
}

void AnalysisTest::readingsNeedACurrentRatioPlot() {
    DyeWindow w;
    BeerLambertWindow& s = w.series();
    QVERIFY(!s.ui().addStandardButton->isEnabled()); // no plot yet
    struct Case {
        int trace;
        bool enabled;
    } cases[] = {{kSampleIntensity, false}, {kBoth, false}, {3, true}, {kAbsorbance, true}};
    for (const Case& c : cases) {
        w.plotSample("100", c.trace);
        QCOMPARE(s.ui().addStandardButton->isEnabled(), c.enabled);
        QCOMPARE(s.ui().addUnknownButton->isEnabled(), c.enabled);
        QCOMPARE(s.ui().plotState->text().isEmpty(), c.enabled);
    }
    // Out of date: another photograph loaded without Make Plot would be read under the old
    // plot's numbers, so the reading is refused, even when pressed by other means.
    MainWindowProbe(*w.window).loadSpectrumImage(kFolder + "sample_srgb_c050.jpg", 0);
    QVERIFY(!s.ui().addStandardButton->isEnabled());
    QVERIFY(s.ui().plotState->text().startsWith("The plot is out of date"));
    s.ui().concentration->setText("1");
    s.addStandard();
    QVERIFY(s.series().standards.empty());

    // A standard without its concentration is refused with a message.
    w.makePlot();
    QVERIFY(s.ui().addStandardButton->isEnabled());
    s.ui().concentration->clear();
    s.addStandard();
    QVERIFY(s.series().standards.empty());
    QCOMPARE(w.dialogs.messages().size(), 1);
}

void AnalysisTest::seriesRowsEditAndRemove() {
    DyeWindow w;
    w.addStandard("050", "0.5");
    w.addStandard("100", "1");
    BeerLambertWindow& s = w.series();
    s.ui().standards->item(1, 1)->setText("2");
    s.ui().standards->item(0, 0)->setText("Blank-ish");
    QTRY_COMPARE(s.series().standards[1].concentration, 2.0);
    QCOMPARE(s.series().standards[0].label, std::string("Blank-ish"));
    s.ui().standards->item(1, 1)->setText("minus one");
    QCOMPARE(w.dialogs.messages().size(), 1);
    QTRY_COMPARE(s.ui().standards->item(1, 1)->text(), QString("2")); // put back
    QCOMPARE(s.series().standards[1].concentration, 2.0);

    s.ui().standards->selectRow(0);
    s.ui().removeStandardButton->click();
    QCOMPARE(s.series().standards.size(), size_t(1));
    QVERIFY(!s.fit().errorsAvailable); // one standard with an intercept: no line
    s.ui().standards->selectRow(0);
    s.ui().removeStandardButton->click();
    QVERIFY(s.series().standards.empty());
    QVERIFY(!s.ui().wavelengthNm->isReadOnly()); // free to read at another wavelength again
}

void AnalysisTest::seriesSavesAndLoadsAsCsv() {
    QTemporaryDir dir;
    const QString path = dir.filePath("series.csv");
    DyeWindow w;
    w.addStandard("050", "0.5");
    w.addStandard("100", "1");
    w.addStandard("150", "1.5");
    BeerLambertWindow& s = w.series();
    s.ui().unit->setText("mmol/L");
    s.ui().pathLengthCm->setText("1");
    s.ui().throughOrigin->setChecked(true);
    s.ui().addUnknownButton->click();
    w.dialogs.saveAnswer = path;
    s.ui().saveSeriesButton->click();
    QVERIFY(w.dialogs.errors().isEmpty());
    QCOMPARE(w.dialogs.saveRequests.back().defaultSuffix, QString("csv"));
    const std::string saved = SeriesCsvText(s.series());
    QCOMPARE(s.series().concentrationUnit, std::string("mmol/L"));

    // Into a fresh window of the other edition: the same series, fit and unknowns.
    DyeWindow other(true);
    other.dialogs.openAnswer = path;
    BeerLambertWindow& t = other.series();
    t.ui().loadSeriesButton->click();
    QVERIFY(other.dialogs.errors().isEmpty());
    QCOMPARE(SeriesCsvText(t.series()), saved);
    QCOMPARE(t.fit().slope, s.fit().slope);
    QCOMPARE(t.unknownResults().front().concentration, s.unknownResults().front().concentration);
    QCOMPARE(t.ui().unit->text(), QString("mmol/L"));
    QVERIFY(t.ui().throughOrigin->isChecked());

    // A damaged file is refused and the series stays.
    QFile damaged(dir.filePath("damaged.csv"));
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    damaged.write("kind,label,concentration,absorbance\r\nwavelength_nm,530,,\r\n");
    damaged.close();
    other.dialogs.openAnswer = damaged.fileName();
    t.ui().loadSeriesButton->click();
    QCOMPARE(other.dialogs.errors().size(), 1);
    QCOMPARE(SeriesCsvText(t.series()), saved);
}

void AnalysisTest::seriesPlotSaves() {
    QTemporaryDir dir;
    DyeWindow w;
    w.addStandard("050", "0.5");
    w.addStandard("100", "1");
    w.plotSample("150");
    w.series().ui().label->setText("Tea");
    w.series().ui().addUnknownButton->click();
    BeerLambertWindow& s = w.series();
    for (const char* name : {"line.png", "line.pdf"}) {
        w.dialogs.saveAnswer = dir.filePath(name);
        s.ui().savePlotButton->click();
        QVERIFY(QFileInfo(*w.dialogs.saveAnswer).size() > 0);
    }
    // The page says what the line gave: its equation, R² and the unknown's result; the
    // picture differs from the plot on screen by those lines under the axes.
    const QString page = s.pageText();
    QVERIFY(page.startsWith("A = "));
    QVERIFY(page.contains(QString::fromUtf8("R\u00b2 = ")));
    QVERIFY(page.contains("Tea: c = "));
    const QImage saved(dir.filePath("line.png"));
    QCOMPARE(saved.size(), s.ui().plot->size());
    QVERIFY(saved != s.ui().plot->toPixmap().toImage());
    QCOMPARE(s.ui().plot->plotLayout()->rowCount(), 1); // taken off again
    w.dialogs.saveAnswer = dir.filePath("line.bmp");
    s.ui().savePlotButton->click();
    QCOMPARE(w.dialogs.errors().size(), 1);
    w.dialogs.printAnswer = false;
    s.ui().printPlotButton->click();
    QCOMPARE(w.dialogs.printDialogCount, 1);
}

// A write cut short part-way (here by a limit on file size, as a full disk would) must leave
// the file that was there before as it was, not a truncated picture.
void AnalysisTest::seriesPlotSaveThatFailsKeepsTheOldFile() {
    QTemporaryDir dir;
    DyeWindow w;
    w.addStandard("050", "0.5");
    w.addStandard("100", "1");
    BeerLambertWindow& s = w.series();
    const QString path = dir.filePath("line.png");
    const QByteArray old = QByteArray("the plot saved last week\n").repeated(16);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(old);
    }
    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 1024; // far below any PNG of the plot
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    w.dialogs.saveAnswer = path;
    s.ui().savePlotButton->click();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    QCOMPARE(w.dialogs.errors().size(), 1);
    QVERIFY2(w.dialogs.errors().front().contains(path), qPrintable(w.dialogs.errors().front()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

QTEST_MAIN(AnalysisTest)
void AnalysisTest::peakTableIsMarkedOutOfDateUntilTheNextPeaks() {
    DyeWindow w;
    w.plotSample("100");
    MainWindowProbe probe(*w.window);
    probe.ui().peaksAction->trigger();
    PeakTableWindow* table = probe.peakTable();
    QVERIFY(table && !table->outOfDate());
    // Another plot: the listed peaks are the old plot's.
    w.select(kSampleIntensity, kWavelength);
    w.makePlot();
    QVERIFY(table->outOfDate());
    QCOMPARE(table->findChild<QLabel*>("peaksOutOfDate")->text(), kOutOfDateText);
    probe.ui().peaksAction->trigger();
    QVERIFY(!table->outOfDate());
    // A new photograph makes the plot, and so the table, out of date.
    probe.loadSpectrumImage(kFolder + "sample_srgb_c050.jpg", 0);
    QVERIFY(w.plot().outOfDate() && table->outOfDate());
}

void AnalysisTest::escapeClosesThePeaksWindow() {
    DyeWindow w;
    w.plotSample("100");
    MainWindowProbe probe(*w.window);
    probe.ui().peaksAction->trigger();
    PeakTableWindow* table = probe.peakTable();
    QVERIFY(table);
    table->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(table));
    table->table()->setFocus();
    QTest::keyClick(table->table(), Qt::Key_Escape);
    QVERIFY(!table->isVisible());
    // Peaks shows it again.
    probe.ui().peaksAction->trigger();
    QVERIFY(table->isVisible());
}

void AnalysisTest::quittingWithAnUnsavedSeriesAsks() {
    QTemporaryDir dir;
    DyeWindow w;
    QVERIFY(w.showActive());
    // Nothing to lose: no question.
    QVERIFY(w.window->close());
    QVERIFY(w.dialogs.shown.isEmpty());
    w.window->show();
    w.addStandard("100", "1");
    const auto asked = [&] {
        return std::count_if(w.dialogs.shown.begin(), w.dialogs.shown.end(),
                             [](const auto& s) { return s.kind == "question"; });
    };

    // Cancel, and a Save whose file dialog is cancelled, keep the window.
    w.dialogs.saveChoice = SaveChoice::Cancel;
    QVERIFY(!w.window->close());
    QCOMPARE(asked(), 1);
    w.dialogs.saveChoice = SaveChoice::Save;
    w.dialogs.saveAnswer.reset();
    QVERIFY(!w.window->close());
    QVERIFY(w.window->isVisible());
    // Ctrl+Q from the series window asks too.
    w.dialogs.saveChoice = SaveChoice::Cancel;
    w.series().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.series()));
    QTest::keyClick(&w.series(), Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(asked(), 3);
    QVERIFY(w.window->isVisible());

    // Saved through the question: the file holds the series, and the window closes.
    w.dialogs.saveChoice = SaveChoice::Save;
    w.dialogs.saveAnswer = dir.filePath("series.csv");
    QVERIFY(w.window->close());
    QVERIFY(LoadSeriesFile(dir.filePath("series.csv").toStdString()).ok());
    // Saved: quitting asks nothing more until the series changes.
    w.window->show();
    QVERIFY(w.window->close());
    QCOMPARE(asked(), 4);
    w.window->show();
    w.addStandard("150", "1.5");
    w.dialogs.saveChoice = SaveChoice::Discard;
    QVERIFY(w.window->close());
    QCOMPARE(asked(), 5);
}

void AnalysisTest::closingTheSeriesWindowWithAnUnsavedSeriesAsks_data() {
    QTest::addColumn<bool>("unsaved");
    QTest::addColumn<SaveChoice>("choice");
    QTest::addColumn<bool>("fileChosen"); // in the save dialog, else it is cancelled
    QTest::addColumn<bool>("closes");
    QTest::addColumn<int>("standardsLeft");
    QTest::newRow("nothing to lose") << false << SaveChoice::Cancel << false << true << 0;
    QTest::newRow("cancel") << true << SaveChoice::Cancel << false << false << 1;
    QTest::newRow("save, dialog cancelled") << true << SaveChoice::Save << false << false << 1;
    QTest::newRow("save") << true << SaveChoice::Save << true << true << 1;
    QTest::newRow("discard") << true << SaveChoice::Discard << false << true << 0;
}

void AnalysisTest::closingTheSeriesWindowWithAnUnsavedSeriesAsks() {
    QFETCH(bool, unsaved);
    QFETCH(SaveChoice, choice);
    QFETCH(bool, fileChosen);
    QFETCH(bool, closes);
    QFETCH(int, standardsLeft);
    QTemporaryDir dir;
    DyeWindow w;
    QVERIFY(w.showActive());
    if (unsaved)
        w.addStandard("100", "1");
    w.dialogs.saveChoice = choice;
    if (fileChosen)
        w.dialogs.saveAnswer = dir.filePath("series.csv");
    else
        w.dialogs.saveAnswer.reset();
    const auto asked = [&] {
        return std::count_if(w.dialogs.shown.begin(), w.dialogs.shown.end(),
                             [](const auto& s) { return s.kind == "question"; });
    };
    BeerLambertWindow& series = w.series();
    QCOMPARE(series.close(), closes);
    QCOMPARE(series.isVisible(), !closes);
    QCOMPARE(asked(), unsaved ? 1 : 0);
    QCOMPARE(int(series.series().standards.size()), standardsLeft);
    QCOMPARE(series.ui().standards->rowCount(), standardsLeft);
    if (fileChosen)
        QCOMPARE(LoadSeriesFile(dir.filePath("series.csv").toStdString()).series->standards.size(),
                 std::size_t(1));
    // Closed: the series is saved or thrown away, and quitting asks nothing more.
    if (closes) {
        QVERIFY(w.window->close());
        QCOMPARE(asked(), unsaved ? 1 : 0);
    }
}

#include "test_analysis.moc"
