// SPDX-License-Identifier: GPL-3.0-or-later
// The export button, "CS&V File Export", "Export JCAMP-DX…" and the lab report: the dialog,
// the file, the messages.
#include "lab_report.h"
#include "main_window_probe.h"
#include "plot_test_support.h"
#include "qt_warnings.h"

#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

using namespace prismara;
using namespace prismara::ui;
using prismara::ui::testing::CommaSeparator;
using prismara::ui::testing::GeneratedPicture;
using prismara::ui::testing::PdfLines;
using prismara::ui::testing::PlotWindow;

namespace {

// Expected when the chosen file already exists in the current mode; the classic mode appends
// without it.
const QString kAppending = "Appending new data to pre-existing file.";
const QString kCurrentClosing = "TXT tab-delimited output data reflect most recent plot.";
const QString kClassicClosing = "Output data reflect most recent plot.";

// A sample of three points at 400, 500.5 and 601 nm, from a one-pixel band of three pixels,
// and no reference: the plot and the file stay small enough to spell out.
void PlotThreePoints(PlotWindow& w) {
    // The channel sums 60, 150 and 6 differ, so a swapped row or a wrong total shows up in the
    // expected files.
    const QRgb band[3] = {qRgb(10, 20, 30), qRgb(40, 50, 60), qRgb(1, 2, 3)};
    // Only column 1, rows 0 to 2, carries the band; the other pixels are black.
    w.load(0, GeneratedPicture(
                  4, 4, [&](int x, int y) { return x == 1 && y < 3 ? band[y] : qRgb(0, 0, 0); }));
    // The second wavelength belongs one step past the last pixel: (701.5 - 400) / 3 = 100.5, so
    // the three points fall at 400, 500.5 and 601.
    w.calibrate(0, {"400.0", "701.5", 1, 0, 1, 2});
    w.select(0, 1);
    w.makePlot();
    // Plotting itself must raise no message. On failure these macros return from the function they
    // stand in, so this helper has to return void.
    QVERIFY(w.dialogs.shown.isEmpty());
    QCOMPARE(MainWindowProbe(*w.window).sample().Count, 3);
    // Empties the record, so a test that counts requests or messages afterwards sees just its own.
    // An answer set earlier stays in force.
    w.dialogs.clear();
}

// The marker for a file that can't be opened keeps a missing file apart from an empty one, which
// would also read as no bytes.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// WriteOnly truncates, so the file holds exactly these bytes; the QFile destructor flushes and
// closes it on return, before the code under test opens it.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The exact bytes of an export in the current mode for PlotThreePoints() under a comma locale:
// tabs between fields, hence "500,5" with a decimal comma. The three data lines are followed by a
// fourth of blanks only.
QByteArray CurrentFile() {
    // Six tabs with a space at both ends. Where a blank block meets another, two spaces share one
    // field, and the comparison counts them.
    const QByteArray emptySpectrum = " \t \t \t \t \t \t ";
    const QByteArray emptyRatio = " \t \t ";
    // Each line has 15 fields, thus 14 tabs: six for the sample, six for the reference and two for
    // the ratio. Without a reference the last nine fields are blanks.
    return "pixel number\twavelength\tIsample(red)\tIsample(green)\tIsample(blue)\t"
           "Isample(total)\tpixel number\twavelength\tIref(red)\tIref(green)\tIref(blue)\t"
           "Iref(total)\twavelength\tTransmittance\tAbsorbance\r\n"
           "0\t400\t10\t20\t30\t60\t " +
           emptySpectrum + emptyRatio +
           "\r\n"
           "1\t500,5\t40\t50\t60\t150\t " +
           emptySpectrum + emptyRatio +
           "\r\n"
           "2\t601\t1\t2\t3\t6\t " +
           emptySpectrum + emptyRatio + "\r\n" + emptySpectrum + emptySpectrum + emptyRatio +
           "\r\n";
}

// The same table as CurrentFile() in the classic mode. The header puts a space after each comma,
// the numbers don't, and the line of blanks at the end is there too.
QByteArray ClassicFile() {
    // Comma-separated: the decimal separator is "." whatever the locale says.
    const QByteArray emptySpectrum = " , , , , , ,";
    // The spectrum block above ends on its comma, not on a space, so unlike the tab version no
    // field gets two spaces where blocks meet.
    const QByteArray emptyRatio = " , , ";
    return "pixel number, wavelength, Isample(red), Isample(green), Isample(blue), "
           "Isample(total), pixel number, wavelength, Iref(red), Iref(green), Iref(blue), "
           "Iref(total), wavelength, Transmittance, Absorbance\r\n"
           "0,400,10,20,30,60," +
           emptySpectrum + emptyRatio +
           "\r\n"
           "1,500.5,40,50,60,150," +
           emptySpectrum + emptyRatio +
           "\r\n"
           "2,601,1,2,3,6," +
           emptySpectrum + emptyRatio + "\r\n" + emptySpectrum + emptySpectrum + emptyRatio +
           "\r\n";
}

} // namespace

// Each test drives a whole main window through PlotWindow, whose dialogs are answered from preset
// values and recorded. The usual path is to plot, set the answer, press the button or trigger the
// action, then compare the bytes on disk and the messages shown. A slot ending in _data fills the
// table for the test of the same name, which then runs once per row. Every test builds its own
// window, so no plot or remembered file name passes from one test to another.
class ExportButtonTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and before each data row.
    void init() { testing::FailOnQtWarnings(); }
    void exportAfterAPlot_data();
    void exportAfterAPlot();
    void appendsToAnExistingFile_data();
    void appendsToAnExistingFile();
    void cancelledDialog_data();
    void cancelledDialog();
    void failureNamesTheFileAndTheReason();
    void exportKeepsOnlyThisPlotsRatio();
    void csvMenuReplacesTheFile();
    void jcampMenuWritesThePlottedTrace();
    void labReportIsSavedAndPrinted();
    void labReportTellsWhatBecameOfThisPlot();
    void labReportPaperFollowsTheLocale();
};

// QTEST looks up suffix, offered and bytes by column name, so renaming a column or changing its
// type here must be matched in the test.
void ExportButtonTest::exportAfterAPlot_data() {
    QTest::addColumn<bool>("classic");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("offered");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("closing");
    QTest::newRow("current") << false << "TXT"
                             << "TabDelimitedLUMData.txt" << CurrentFile() << kCurrentClosing;
    QTest::newRow("classic") << true << "CSV"
                             << "LumetraData.CSV" << ClassicFile() << kClassicClosing;
}

// Exports the same plot twice, to two new files: the first request must offer the mode's default
// name, the second the file just written.
void ExportButtonTest::exportAfterAPlot() {
    QFETCH(bool, classic);
    QFETCH(QString, closing);
    QTemporaryDir dir;
    PlotWindow w(classic, &CommaSeparator); // the process-wide settings, not the fields\'
    PlotThreePoints(w);
    const QString first = dir.filePath("first.txt"), second = dir.filePath("second.txt");

    w.dialogs.saveAnswer = first;
    MainWindowProbe(*w.window).ui().exportButton->click();
    QCOMPARE(w.dialogs.saveRequests.size(), 1);
    // A copy, because the second click adds to the list.
    const SaveFileRequest request = w.dialogs.saveRequests[0];
    QTEST(request.defaultSuffix, "suffix");
    QTEST(request.fileName, "offered");
    // No overwrite question, since this button appends to an existing file instead of replacing
    // it.
    QVERIFY(!request.confirmOverwrite);
    QVERIFY(request.filter.isEmpty());
    QTEST(ReadAll(first), "bytes");
    QCOMPARE(w.dialogs.messages(), QStringList(closing));
    QVERIFY(w.dialogs.errors().isEmpty());

    // The next export offers the file chosen last.
    w.dialogs.saveAnswer = second;
    MainWindowProbe(*w.window).ui().exportButton->click();
    QCOMPARE(w.dialogs.saveRequests[1].fileName, first);
    // The name moves on to the new choice once the second export is done.
    QCOMPARE(MainWindowProbe(*w.window).exportFileName(), second);
    QTEST(ReadAll(second), "bytes");
}

void ExportButtonTest::appendsToAnExistingFile_data() {
    QTest::addColumn<bool>("classic");
    QTest::addColumn<QStringList>("messages");
    // The messages are compared as a whole list, so their order counts: first the notice about
    // appending, then the closing one.
    QTest::newRow("current") << false << QStringList({kAppending, kCurrentClosing});
    QTest::newRow("classic") << true << QStringList({kClassicClosing});
}

void ExportButtonTest::appendsToAnExistingFile() {
    QFETCH(bool, classic);
    QTemporaryDir dir;
    const QString path = dir.filePath("runs.txt");
    // It lacks a final line end on purpose: the new header must follow "at the end" directly, with
    // no line break put in between and no old byte changed.
    const QByteArray old = "earlier run\r\nno line end at the end";
    WriteFile(path, old);
    PlotWindow w(classic, &CommaSeparator); // the process-wide settings, not the fields\'
    PlotThreePoints(w);
    // The appending message comes before anything is written.
    QList<qint64> sizeAtMessage;
    // Takes the file's size at the moment a message is shown. A fresh QFileInfo each time avoids a
    // cached size.
    w.dialogs.duringMessage = [&](const QString&) { sizeAtMessage << QFileInfo(path).size(); };
    w.dialogs.saveAnswer = path;
    MainWindowProbe(*w.window).ui().exportButton->click();
    QTEST(w.dialogs.messages(), "messages");
    const QByteArray plot = classic ? ClassicFile() : CurrentFile();
    QCOMPARE(ReadAll(path), old + plot);
    // The classic mode shows just the closing message, which comes after the writing, so there the
    // size would already have grown.
    if (!classic)
        QCOMPARE(sizeAtMessage.first(), qint64(old.size()));

    // Pressing again without a new plot appends the same numbers under a new header.
    MainWindowProbe(*w.window).ui().exportButton->click();
    QCOMPARE(ReadAll(path), old + plot + plot);
}

void ExportButtonTest::cancelledDialog_data() {
    QTest::addColumn<bool>("classic");
    QTest::newRow("current") << false;
    QTest::newRow("classic: no closing message either") << true;
}

// Cancelling must leave no trace: one request, no message or error, and the default name still on
// offer.
void ExportButtonTest::cancelledDialog() {
    QFETCH(bool, classic);
    PlotWindow w(classic);
    PlotThreePoints(w);
    // An empty optional stands for the Cancel button.
    w.dialogs.saveAnswer = std::nullopt;
    MainWindowProbe(*w.window).ui().exportButton->click();
    QCOMPARE(w.dialogs.saveRequests.size(), 1);
    QVERIFY(w.dialogs.shown.isEmpty());
    // A cancelled dialog keeps the name offered.
    QCOMPARE(MainWindowProbe(*w.window).exportFileName(),
             classic ? QString("LumetraData.CSV") : QString("TabDelimitedLUMData.txt"));
}

// Tries two targets that can't be opened for writing, a file in a folder that doesn't exist and a
// folder itself. The expected reasons are the POSIX wordings for these errors.
void ExportButtonTest::failureNamesTheFileAndTheReason() {
    QTemporaryDir dir;
    PlotWindow w;
    PlotThreePoints(w);
    const QString missing = dir.filePath("no such folder/data.txt");
    w.dialogs.saveAnswer = missing;
    MainWindowProbe(*w.window).ui().exportButton->click();
    QCOMPARE(w.dialogs.errors(),
             QStringList("Could not write \"" + missing + "\": No such file or directory."));
    QVERIFY(w.dialogs.messages().isEmpty()); // no closing message after a failure
    QCOMPARE(MainWindowProbe(*w.window).exportFileName(), missing); // kept for the next try

    // Without this the first error would still be in the list compared below.
    w.dialogs.clear();
    w.dialogs.saveAnswer = dir.path(); // a folder
    MainWindowProbe(*w.window).ui().exportButton->click();
    QCOMPARE(w.dialogs.errors(),
             QStringList("Could not write \"" + dir.path() + "\": Is a directory."));
    QVERIFY(w.dialogs.messages().isEmpty());
}

void ExportButtonTest::exportKeepsOnlyThisPlotsRatio() {
    // A ratio computed by an earlier plot is not written once the reference is gone.
    QTemporaryDir dir;
    PlotWindow w;
    w.loadBoth();
    w.select(2, 1);
    w.makePlot();
    // Makes sure the first plot did produce a ratio; otherwise the blank ratio columns below would
    // prove nothing.
    QVERIFY(MainWindowProbe(*w.window).ratio().RatioCount > 0);
    // Drops the reference picture, so the next plot has the sample alone.
    w.unload(1);
    w.select(0, 1);
    w.makePlot();
    const QString path = dir.filePath("only-sample.txt");
    w.dialogs.saveAnswer = path;
    MainWindowProbe(*w.window).ui().exportButton->click();
    // Splitting at '\n' leaves the '\r' on each line and an empty piece after the last one, giving
    // 54 pieces.
    const QList<QByteArray> lines = ReadAll(path).split('\n');
    QCOMPARE(lines.size(), 1 + 52 + 1); // header, lines 0 .. 51, and after the last line end
    for (int i = 1; i <= 52; ++i)
        QVERIFY2(lines[i].endsWith(" \t \t \t \t \t \t  \t \t \r"), lines[i].constData());
}

// The menu's CSV is the same in both modes and differs from the button's: empty fields instead of
// spaces, no line of blanks at the end, "." as decimal separator, and replacing instead of
// appending.
void ExportButtonTest::csvMenuReplacesTheFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath("data.csv");
    // Longer leftovers would show up if the file were overwritten in place without being cut.
    WriteFile(path, "an older, longer file that must go entirely\r\n\r\n\r\n");
    for (bool classic : {false, true}) {
        PlotWindow w(classic, &CommaSeparator); // the process-wide settings, not the fields\'
        PlotThreePoints(w);
        w.dialogs.saveAnswer = path;
        MainWindowProbe(*w.window).ui().csvExportAction->trigger();
        QCOMPARE(w.dialogs.saveRequests.size(), 1);
        QVERIFY(w.dialogs.saveRequests[0].confirmOverwrite); // it asks before replacing
        QCOMPARE(w.dialogs.saveRequests[0].defaultSuffix, QString("csv"));
        QCOMPARE(ReadAll(path),
                 QByteArray("pixel number,wavelength,Isample(red),Isample(green),"
                            "Isample(blue),Isample(total),pixel number,wavelength,Iref(red),"
                            "Iref(green),Iref(blue),Iref(total),wavelength,Transmittance,"
                            "Absorbance\r\n"
                            "0,400,10,20,30,60,,,,,,,,,\r\n"
                            "1,500.5,40,50,60,150,,,,,,,,,\r\n"
                            "2,601,1,2,3,6,,,,,,,,,\r\n"));
        // Unlike the button, the menu shows no closing message.
        QVERIFY(w.dialogs.shown.isEmpty());
        w.dialogs.saveAnswer = std::nullopt; // cancelled: the file stays
        MainWindowProbe(*w.window).ui().csvExportAction->trigger();
        // The second request already offers the file just written.
        QCOMPARE(w.dialogs.saveRequests[1].fileName, path);
        QVERIFY(ReadAll(path).startsWith("pixel number,"));
    }
}

void ExportButtonTest::jcampMenuWritesThePlottedTrace() {
    QTemporaryDir dir;
    const QString path = dir.filePath("spectrum.jdx");
    for (bool classic : {false, true}) {
        PlotWindow w(classic, &CommaSeparator); // "." whatever the locale
        // Set before the two clear() calls that follow, and still the answer when the export
        // finally asks.
        w.dialogs.saveAnswer = path;
        QAction* jcamp = MainWindowProbe(*w.window).ui().jcampExportAction;
        jcamp->trigger(); // nothing plotted: nothing to ask for
        QVERIFY(w.dialogs.saveRequests.isEmpty());
        QCOMPARE(w.dialogs.errors().size(), 1);
        w.dialogs.clear();
        PlotThreePoints(w);
        jcamp->trigger();
        QCOMPARE(w.dialogs.saveRequests.size(), 1);
        QVERIFY(w.dialogs.saveRequests[0].confirmOverwrite);
        QCOMPARE(w.dialogs.saveRequests[0].defaultSuffix, QString("jdx"));
        // Just the start and the end are compared; the header lines between them are left open.
        const QByteArray written = ReadAll(path);
        QVERIFY2(
            written.startsWith("##TITLE=Sample intensity (total), sample\r\n##JCAMP-DX=4.24\r\n"),
            written.constData());
        // X++(Y..Y) gives the first x and then the y values at even steps: 400, then the totals
        // 10+20+30 = 60, 40+50+60 = 150 and 1+2+3 = 6.
        QVERIFY2(written.endsWith("\r\n##XYDATA=(X++(Y..Y))\r\n400 60 150 6\r\n##END=\r\n"),
                 written.constData());
        QVERIFY(w.dialogs.shown.isEmpty());
    }
}

void ExportButtonTest::labReportIsSavedAndPrinted() {
    QTemporaryDir dir;
    for (bool classic : {false, true}) {
        PlotWindow w(classic, &CommaSeparator);
        const MainWindowControls& ui = MainWindowProbe(*w.window).ui();
        w.dialogs.saveAnswer = dir.filePath("report.pdf");
        ui.saveLabReportAction->trigger(); // nothing plotted: nothing to ask for
        QCOMPARE(w.dialogs.errors().size(), 1);
        // The missing plot must be noticed before the title dialog opens.
        QCOMPARE(w.dialogs.modalCount, 0);
        w.dialogs.clear();
        PlotThreePoints(w);
        // Runs in place of the dialog: it types the title and returns the result code. The field
        // is found by its object name, so renaming it would make findChild() return null.
        w.dialogs.modalAnswer = [](QDialog& dialog) {
            dialog.findChild<QLineEdit*>("reportTitleEdit")->setText("Ada Lovelace, dye");
            return int(QDialog::Accepted);
        };
        ui.saveLabReportAction->trigger();
        QCOMPARE(w.dialogs.saveRequests.size(), 1);
        QCOMPARE(w.dialogs.saveRequests[0].defaultSuffix, QString("pdf"));
        // PDF files begin with this signature; the content is examined in the next test.
        QVERIFY(ReadAll(dir.filePath("report.pdf")).startsWith("%PDF"));
        // The student's line is asked once.
        QPrinter& printer = MainWindowProbe(*w.window).printer();
        // Sends the window's printer to a file, so the test needs no real printer.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("printed.pdf"));
        w.dialogs.printAnswer = true;
        ui.printLabReportAction->trigger();
        // Still one after both saving and printing: the second report reuses the title.
        QCOMPARE(w.dialogs.modalCount, 1);
        QCOMPARE(w.dialogs.printDialogCount, 1);
        QVERIFY(ReadAll(dir.filePath("printed.pdf")).startsWith("%PDF"));
        QVERIFY(w.dialogs.shown.isEmpty());
    }
}

// The report's last lines name the file this plot's numbers were written to last, and its peaks
// are there only when Peaks was used on this plot; once the measurement changed there is no
// report until the plot is made again.
void ExportButtonTest::labReportTellsWhatBecameOfThisPlot() {
    QTemporaryDir dir;
    PlotWindow w;
    const MainWindowControls& ui = MainWindowProbe(*w.window).ui();
    PlotThreePoints(w); // the five steps but the export
    w.dialogs.modalAnswer = [](QDialog& dialog) {
        dialog.findChild<QLineEdit*>("reportTitleEdit")->setText("Ada Lovelace, dye");
        return int(QDialog::Accepted);
    };
    // Calls exportText() directly inside guarded() rather than clicking the button.
    const auto save = [&](const QString& name) {
        w.dialogs.saveAnswer = dir.filePath(name);
        w.window->guarded([&] { w.window->exportText(); });
    };
    // One action and what the report must say after it. The actions run one after another in the
    // same window, so a row's expectation builds on the rows before it.
    struct Step {
        const char* name;
        std::function<void()> action;
        QString exportLine; // empty: none
        bool peaks;
    };
    // The CSV file takes over from numbers.txt while the peaks stay; a new plot then clears both,
    // and a JCAMP-DX export counts as writing the numbers too.
    const Step steps[] = {
        {"the five steps without the export", [] {}, {}, false},
        {"exported", [&] { save("numbers.txt"); }, "Numbers exported to numbers.txt.", false},
        {"Peaks", [&] { ui.peaksAction->trigger(); }, "Numbers exported to numbers.txt.", true},
        {"CSV",
         [&] {
             w.dialogs.saveAnswer = dir.filePath("numbers.csv");
             ui.csvExportAction->trigger();
         },
         "Numbers exported to numbers.csv.", true},
        {"a later plot", [&] { w.makePlot(); }, {}, false},
        {"JCAMP-DX",
         [&] {
             w.dialogs.saveAnswer = dir.filePath("spectrum.jdx");
             ui.jcampExportAction->trigger();
         },
         "Numbers exported to spectrum.jdx.", false},
    };
    int n = 0;
    for (const Step& step : steps) {
        step.action();
        // Otherwise that message would fail the check below that saving the report shows nothing.
        w.dialogs.clear(); // the export's closing message
        // A new file for every step, so a report that wasn't written can't be mistaken for an
        // earlier one.
        const QString report = dir.filePath(QStringLiteral("report%1.pdf").arg(++n));
        // Must come after the action, which may have set its own answer.
        w.dialogs.saveAnswer = report;
        ui.saveLabReportAction->trigger();
        QVERIFY2(w.dialogs.shown.isEmpty(), qPrintable(w.dialogs.messages().join('|')));
        const QStringList lines = PdfLines(report);
        QVERIFY2(lines.contains("Ada Lovelace, dye"), step.name);
        // Compares all lines with this phrase, so a leftover line naming an earlier file would
        // fail as well.
        const QStringList exported = lines.filter("Numbers exported to");
        QCOMPARE(exported,
                 step.exportLine.isEmpty() ? QStringList() : QStringList(step.exportLine));
        // contains() matches a whole line, here the heading, not a word inside another line.
        QVERIFY2(lines.contains("Peaks") == step.peaks, step.name);
    }

    // A field changed since: the report would show the plot beside what it was not made from.
    w.calibrate(0, {"400.0", "701.0", 1, 0, 1, 2});
    // The end wavelength went from 701.5 to 701.0 with no new plot, so the report must be refused
    // and no file created.
    w.dialogs.saveAnswer = dir.filePath("changed.pdf");
    ui.saveLabReportAction->trigger();
    QCOMPARE(w.dialogs.errors(),
             QStringList("Make the plot again first: the lab report shows the plot, and the "
                         "measurement has changed since it was made."));
    QVERIFY(!QFile::exists(dir.filePath("changed.pdf")));
}

// Passes the locales explicitly, so the result doesn't depend on the machine's own settings.
void ExportButtonTest::labReportPaperFollowsTheLocale() {
    QCOMPARE(ReportPageSize(QLocale(QLocale::English, QLocale::UnitedStates)).id(),
             QPageSize::Letter);
    QCOMPARE(ReportPageSize(QLocale(QLocale::German, QLocale::Germany)).id(), QPageSize::A4);
}

// Supplies main() with the application object. The moc output is included below because the
// Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(ExportButtonTest)
#include "test_export_button.moc"
