// SPDX-License-Identifier: GPL-3.0-or-later
// File > Save Measurement and Open Measurement: a measurement saved from the window gives
// prismara-cli the same export and series, and reopened gives the same plot; a measurement
// whose photographs are missing or changed is refused and changes nothing.
#include "beer_lambert_window.h"
#include "calibration_examples.h"
#include "main_window_probe.h"
#include "plot_test_support.h"
#include "qt_warnings.h"

#include "calibration_file.h"
#include "measurement_file.h"
#include "number_format.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace prismara;
using namespace prismara::ui;
using prismara::ui::testing::Calibration;
using prismara::ui::testing::PdfLines;
using prismara::ui::testing::PlotWindow;

namespace {

const QString kFolder = QStringLiteral(PRISMARA_TEST_DATA "/absorbance/");
const int kAbsorbance = 4, kWavelength = 1;

QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The modelled dye (tests/make_absorbance_photographs.py) with both intensity options on, the
// reference side fitted, and a series of three standards and an unknown read from it.
struct DyeMeasurement : PlotWindow {
    QTemporaryDir calibrationFolder;
    DyeMeasurement() {
        MainWindowProbe probe(*window);
        probe.ui().lineariseAction->setChecked(true);
        probe.ui().backgroundAction->setChecked(true);
        probe.loadSpectrumImage(kFolder + "reference_srgb.jpg", 1);
        for (int side : {0, 1})
            calibrate(side, Calibration{"400.0", "700.0", 50, 66, 350, 54});
        setWidth(11);
        // A fit of the reference's 301 points, a little off the straight line.
        SideCalibration fit = prismara::test_examples::DyeBandFit();
        fit.photographWidth = probe.workingPicture(1).width();
        fit.photographHeight = probe.workingPicture(1).height();
        // Loaded from a file, as a student does with the lamp's calibration.
        QVERIFY(
            WriteCalibrationFile(calibrationFolder.filePath("lamp.json").toStdString(), fit).ok());
        dialogs.openAnswer = calibrationFolder.filePath("lamp.json");
        window->guarded([&] { window->loadCalibration(Side::Reference); });
        window->guarded([&] { window->showBeerLambertSeries(); });
        for (const auto& [photograph, concentration] :
             {std::pair{"050", "0.5"}, std::pair{"100", "1"}, std::pair{"150", "1.5"}}) {
            plotSample(photograph);
            series().ui().concentration->setText(QString::fromLatin1(concentration));
            series().ui().addStandardButton->click();
        }
        plotSample("100");
        series().ui().label->setText("Tea");
        series().ui().addUnknownButton->click();
    }
    void plotSample(const char* concentration) {
        MainWindowProbe(*window).loadSpectrumImage(
            kFolder + QStringLiteral("sample_srgb_c%1.jpg").arg(concentration), 0);
        select(kAbsorbance, kWavelength);
        makePlot();
    }
    BeerLambertWindow& series() { return *MainWindowProbe(*window).seriesWindow(); }
    void save(const QString& path) {
        dialogs.saveAnswer = path;
        window->guarded([&] { window->saveMeasurement(); });
    }
};

std::string Number(double value) {
    return FormatGeneral15(value, '.');
}

} // namespace

class MeasurementWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init() { testing::FailOnQtWarnings(); }
    void savedMeasurementRunsInTheCliToTheSameExportAndSeries();
    void reopenedMeasurementPlotsTheSamePicture();
    void missingOrChangedPhotographsAreRefusedAndAMovedOneLocated();
    void theKeySavesAndTheRecentListReopens();
    void savingLeavesThePlotCurrent();
    void reportAfterOpeningWaitsForMakePlot();
    void titleNamesTheMeasurementAndMarksItsChanges();
    void aMeasurementDroppedOnTheWindowOpens();
};

void MeasurementWindowTest::savedMeasurementRunsInTheCliToTheSameExportAndSeries() {
    QTemporaryDir dir;
    DyeMeasurement w;
    QVERIFY2(w.dialogs.shown.isEmpty(), qPrintable(w.dialogs.messages().join('|')));
    QCOMPARE(w.series().series().standards.size(), size_t(3));
    QVERIFY(MainWindowProbe(*w.window).session().isFitted(Side::Reference));
    QVERIFY(MainWindowProbe(*w.window).session().hasUnsavedWork());
    const QString exported = dir.filePath("window.txt");
    w.dialogs.saveAnswer = exported;
    w.exportData();
    w.dialogs.clear(); // the export's closing message
    const QString measurement = dir.filePath("dye.json");
    w.save(measurement);
    QVERIFY2(w.dialogs.shown.isEmpty(), qPrintable(w.dialogs.messages().join('|')));
    QVERIFY(!MainWindowProbe(*w.window).session().hasUnsavedWork());

    QProcess cli;
    cli.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QString fromCli = dir.filePath("cli.txt");
    const QString results = dir.filePath("series.tsv");
    cli.start(QStringLiteral(PRISMARA_CLI),
              {"--measurement", measurement, "-o", fromCli, "--series-results", results});
    QVERIFY(cli.waitForFinished(60000));
    QCOMPARE(cli.exitCode(), 0);
    QCOMPARE(Contents(fromCli), Contents(exported));

    // The series' figures as the window has them, in the tool's number format.
    const CalibrationFit& fit = w.series().fit();
    const UnknownResult& tea = w.series().unknownResults().front();
    const QStringList lines = QString::fromUtf8(Contents(results)).split('\n');
    QVERIFY(lines.size() > 7);
    QCOMPARE(lines[1], QString::fromStdString("slope\t" + Number(fit.slope) + "\t" +
                                              Number(*fit.slopeError)));
    QCOMPARE(lines[3], QString::fromStdString("R2\t" + Number(fit.rSquared) + "\t"));
    QVERIFY(lines[6].startsWith(QString::fromStdString("Tea\t" + Number(tea.concentration) + "\t" +
                                                       Number(*tea.concentrationUncertainty))));
}

void MeasurementWindowTest::reopenedMeasurementPlotsTheSamePicture() {
    QTemporaryDir dir;
    QImage before;
    const QString measurement = dir.filePath("dye.json");
    {
        DyeMeasurement w;
        w.window->resize(w.window->size());
        before = w.plot().grab().toImage();
        w.save(measurement);
    }
    PlotWindow reopened;
    QVERIFY(reopened.window->openMeasurementFile(measurement));
    QVERIFY2(reopened.dialogs.shown.isEmpty(), qPrintable(reopened.dialogs.messages().join('|')));
    MainWindowProbe probe(*reopened.window);
    QVERIFY(probe.ui().lineariseAction->isChecked() && probe.ui().backgroundAction->isChecked());
    QCOMPARE(probe.ui().traceGroup->itemIndex(), kAbsorbance);
    QCOMPARE(probe.fields(0).redX->text(), QString("350"));
    QCOMPARE(probe.session().beerLambert().series().standards.size(), size_t(3));
    reopened.makePlot();
    QCOMPARE(reopened.plot().grab().toImage(), before);
}

void MeasurementWindowTest::missingOrChangedPhotographsAreRefusedAndAMovedOneLocated() {
    QTemporaryDir dir;
    // The photographs beside the measurement, so that it names them relatively.
    for (const char* name : {"reference_srgb.jpg", "sample_srgb_c100.jpg"})
        QVERIFY(QFile::copy(kFolder + name, dir.filePath(name)));
    const QString measurement = dir.filePath("m.json");
    {
        PlotWindow w;
        MainWindowProbe(*w.window).loadSpectrumImage(dir.filePath("reference_srgb.jpg"), 1);
        MainWindowProbe(*w.window).loadSpectrumImage(dir.filePath("sample_srgb_c100.jpg"), 0);
        w.dialogs.saveAnswer = measurement;
        w.window->guarded([&] { w.window->saveMeasurement(); });
        QVERIFY(w.dialogs.shown.isEmpty());
    }
    const MeasurementReading saved = ReadMeasurementFile(measurement.toStdString());
    QVERIFY(saved.ok());
    QCOMPARE(QString::fromStdString(saved.measurement->reference.photograph->path),
             QString("reference_srgb.jpg"));

    PlotWindow w;
    MainWindowProbe probe(*w.window);
    probe.loadSpectrumImage(kFolder + "sample_srgb_c050.jpg", 0);
    const QString fieldBefore = probe.fields(0).redX->text();
    const auto unchanged = [&] {
        QVERIFY(probe.loaded(0) && !probe.loaded(1));
        QCOMPARE(probe.fields(0).redX->text(), fieldBefore);
    };

    // Moved away, and the user declines to look for it.
    QVERIFY(QDir(dir.path()).mkdir("moved"));
    QVERIFY(QFile::rename(dir.filePath("reference_srgb.jpg"),
                          dir.filePath("moved/reference_srgb.jpg")));
    QVERIFY(!w.window->openMeasurementFile(measurement));
    QVERIFY(w.dialogs.messages().value(0).contains("reference_srgb.jpg\" is not there"));
    unchanged();

    // Located where it went: the same bytes, so it opens.
    w.dialogs.clear();
    w.dialogs.openAnswer = dir.filePath("moved/reference_srgb.jpg");
    QVERIFY(w.window->openMeasurementFile(measurement));
    QVERIFY(probe.loaded(0) && probe.loaded(1));
    // Asked as the Load commands ask for a photograph, beside the measurement.
    const OpenFileRequest& locate = w.dialogs.openRequests.last();
    QCOMPARE(locate.caption, QString("Locate the Reference Photograph"));
    QCOMPARE(locate.filter, QString("JPeg and PNG Files (*.JPG *.PNG) | *.JPG;*.PNG"));
    QCOMPARE(locate.patterns, QStringList({"*.jpg", "*.jpeg", "*.png"}));
    QCOMPARE(locate.folder, QFileInfo(measurement).absolutePath());

    // Another photograph put in its place is refused by its bytes, and so is a wrong one
    // pointed at.
    PlotWindow other;
    QVERIFY(QFile::copy(kFolder + "sample_srgb_c150.jpg", dir.filePath("reference_srgb.jpg")));
    other.dialogs.openAnswer = kFolder + "sample_srgb_c050.jpg";
    QVERIFY(!other.window->openMeasurementFile(measurement));
    QVERIFY(other.dialogs.messages().value(0).contains("its bytes have changed"));
    QVERIFY(!MainWindowProbe(*other.window).loaded(0) && !MainWindowProbe(*other.window).loaded(1));

    // A damaged file is refused with the reader's reason.
    QFile damaged(dir.filePath("damaged.json"));
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    damaged.write("{\"format\": \"Prismara measurement\", \"version\": 1,");
    damaged.close();
    w.dialogs.clear();
    QVERIFY(!w.window->openMeasurementFile(damaged.fileName()));
    QCOMPARE(w.dialogs.messages().size(), 1);
}

void MeasurementWindowTest::theKeySavesAndTheRecentListReopens() {
    // Settings in Qt's test folder under a test maker's name, never the user's own.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("PrismaraTests"));
    QCoreApplication::setApplicationName(QStringLiteral("MeasurementWindowTest"));
    QSettings().clear();
    QTemporaryDir dir;
    const QString measurement = dir.filePath("kept.json");
    {
        PlotWindow w;
        QVERIFY(w.showActive());
        MainWindowProbe(*w.window).loadSpectrumImage(kFolder + "reference_srgb.jpg", 1);
        QVERIFY(!MainWindowProbe(*w.window).ui().recentMeasurementsMenu->isEnabled());
        w.dialogs.saveAnswer = measurement;
        QTest::keyClick(w.window.get(), Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(QFile::exists(measurement));
    }
    PlotWindow next; // the next run
    const QMenu* recent = MainWindowProbe(*next.window).ui().recentMeasurementsMenu;
    QVERIFY(recent->isEnabled());
    QCOMPARE(recent->actions().size(), 1);
    QCOMPARE(recent->actions().front()->text(), QString("&1 kept.json"));
    recent->actions().front()->trigger();
    QVERIFY2(next.dialogs.shown.isEmpty(), qPrintable(next.dialogs.messages().join('|')));
    QVERIFY(MainWindowProbe(*next.window).loaded(1));
    QSettings().clear();
    QCoreApplication::setOrganizationName(QString());
}

// Saving changes nothing the plot shows: the plot, and what the report says of it, stay.
void MeasurementWindowTest::savingLeavesThePlotCurrent() {
    QTemporaryDir dir;
    DyeMeasurement w; // its last Make Plot: the sample's absorbance, the reference fitted
    MainWindowProbe probe(*w.window);
    w.dialogs.saveAnswer = dir.filePath("numbers.txt");
    w.exportData();
    w.dialogs.clear();
    QVERIFY(!w.plot().outOfDate());
    w.dialogs.saveAnswer = dir.filePath("dye.json");
    probe.ui().saveMeasurementAction->trigger();
    QVERIFY2(w.dialogs.shown.isEmpty(), qPrintable(w.dialogs.messages().join('|')));
    QVERIFY(QFile::exists(dir.filePath("dye.json")));
    QVERIFY(!w.plot().outOfDate());
    QVERIFY(!probe.session().hasUnsavedWork());
    // The report still names the export of this plot.
    w.dialogs.modalAnswer = [](QDialog& dialog) {
        dialog.findChild<QLineEdit*>("reportTitleEdit")->setText("Ada Lovelace, dye");
        return int(QDialog::Accepted);
    };
    w.dialogs.saveAnswer = dir.filePath("report.pdf");
    probe.ui().saveLabReportAction->trigger();
    QVERIFY2(w.dialogs.shown.isEmpty(), qPrintable(w.dialogs.messages().join('|')));
    QVERIFY(PdfLines(dir.filePath("report.pdf")).contains("Numbers exported to numbers.txt."));
}

// The report of a measurement just opened would show its photographs beside the plot of the
// one before: it waits for Make Plot.
void MeasurementWindowTest::reportAfterOpeningWaitsForMakePlot() {
    QTemporaryDir dir;
    PlotWindow w;
    MainWindowProbe probe(*w.window);
    probe.loadSpectrumImage(kFolder + "sample_srgb_c100.jpg", 0);
    probe.loadSpectrumImage(kFolder + "reference_srgb.jpg", 1);
    for (int side : {0, 1})
        w.calibrate(side, Calibration{"400.0", "700.0", 50, 66, 350, 54});
    w.setWidth(11);
    w.select(kAbsorbance, kWavelength);
    w.makePlot();
    w.dialogs.saveAnswer = dir.filePath("dye.json");
    w.window->guarded([&] { w.window->saveMeasurement(); });
    probe.loadSpectrumImage(kFolder + "sample_srgb_c050.jpg", 0);
    w.select(kAbsorbance - 1, 0);
    w.makePlot(); // the transmittance of another sample against pixels
    QVERIFY2(w.dialogs.shown.isEmpty(), qPrintable(w.dialogs.messages().join('|')));

    QVERIFY(w.window->openMeasurementFile(dir.filePath("dye.json")));
    w.dialogs.modalAnswer = [](QDialog& dialog) {
        dialog.findChild<QLineEdit*>("reportTitleEdit")->setText("Ada Lovelace, dye");
        return int(QDialog::Accepted);
    };
    w.dialogs.saveAnswer = dir.filePath("report.pdf");
    probe.ui().saveLabReportAction->trigger();
    QCOMPARE(w.dialogs.errors(), QStringList("Make a plot first: the lab report shows the plot."));
    QVERIFY(!QFile::exists(dir.filePath("report.pdf")));

    w.dialogs.clear();
    w.makePlot();
    probe.ui().saveLabReportAction->trigger();
    QVERIFY2(w.dialogs.shown.isEmpty(), qPrintable(w.dialogs.messages().join('|')));
    const QStringList lines = PdfLines(dir.filePath("report.pdf"));
    QVERIFY(!lines.filter("Sample: sample_srgb_c100.jpg").isEmpty());
    QVERIFY(!lines.filter("Absorbance").isEmpty());
}

// The title bar names the measurement's file and marks unsaved changes, as Qt shows them.
void MeasurementWindowTest::titleNamesTheMeasurementAndMarksItsChanges() {
    QTemporaryDir dir;
    PlotWindow w;
    MainWindowProbe probe(*w.window);
    w.window->winId(); // the platform's window: its title is the one shown
    const auto shown = [&] { return w.window->windowHandle()->title(); };
    QCOMPARE(shown(), QString("Lumetra Spectrometer"));
    probe.loadSpectrumImage(kFolder + "reference_srgb.jpg", 1);
    QCOMPARE(shown(), QString("Lumetra Spectrometer*"));
    const QString file = dir.filePath("dye.json");
    w.dialogs.saveAnswer = file;
    probe.ui().saveMeasurementAction->trigger();
    QVERIFY2(w.dialogs.shown.isEmpty(), qPrintable(w.dialogs.messages().join('|')));
    QCOMPARE(shown(), QString("dye.json - Lumetra Spectrometer"));
    QCOMPARE(w.window->windowFilePath(), file);
    w.select(kAbsorbance, kWavelength);
    QCOMPARE(shown(), QString("dye.json* - Lumetra Spectrometer"));
    // Opened again, it is what its file holds.
    w.window->guarded([&] { w.window->openMeasurementFile(file); });
    QCOMPARE(shown(), QString("dye.json - Lumetra Spectrometer"));
    QVERIFY(!w.window->isWindowModified());
}

// A measurement file dropped anywhere on the window, a picture pane too, opens as File > Open
// Measurement opens it; any other file dropped beside the panes is refused.
void MeasurementWindowTest::aMeasurementDroppedOnTheWindowOpens() {
    QTemporaryDir dir;
    const QString measurement = dir.filePath("dropped.json");
    {
        PlotWindow w;
        MainWindowProbe(*w.window).loadSpectrumImage(kFolder + "reference_srgb.jpg", 1);
        w.dialogs.saveAnswer = measurement;
        w.window->guarded([&] { w.window->saveMeasurement(); });
        QVERIFY(w.dialogs.shown.isEmpty());
    }
    for (int target = 0; target < 2; ++target) {
        PlotWindow w;
        MainWindowProbe probe(*w.window);
        QWidget* on = target == 0 ? static_cast<QWidget*>(w.window.get())
                                  : static_cast<QWidget*>(probe.ui().sampleScroll);
        QVERIFY(!testing::DropFiles(on, {kFolder + "reference_srgb.jpg", measurement}));
        QVERIFY(!testing::DropFiles(w.window.get(), {dir.filePath("missing.txt")}));
        QVERIFY(!probe.loaded(1));
        QVERIFY(testing::DropFiles(on, {measurement}));
        QVERIFY2(w.dialogs.shown.isEmpty(), qPrintable(w.dialogs.messages().join('|')));
        QVERIFY(probe.loaded(1) && !probe.loaded(0));
        QVERIFY(w.window->windowTitle().contains("dropped.json"));
        QVERIFY(!probe.session().hasUnsavedWork());
    }
}

QTEST_MAIN(MeasurementWindowTest)
#include "test_measurement_window.moc"
