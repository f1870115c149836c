// SPDX-License-Identifier: GPL-3.0-or-later
// The plot's own tools: zoom, pause, data cursor, edit, copy, save and print.
#include "main_window_probe.h"
#include "plot_cursor.h"
#include "plot_edit_dialog.h"
#include "plot_output.h"
#include "plot_test_support.h"
#include "plot_toolbar.h"
#include "qt_warnings.h"

#include <QClipboard>
#include <QColorDialog>
#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <qcustomplot.h>

#include <vector>

using namespace prismara;
using namespace prismara::ui;
using prismara::ui::testing::PlotWindow;
using prismara::ui::testing::ScriptedDialogs;

namespace {

// A plot of its window's size with two short traces: channel 0 rises, channel 1 falls.
struct SmallPlot {
    // Declared before the plot, which is given its address: members are destroyed in reverse
    // order, so the plot goes first and never holds a pointer to dialogs that are gone.
    ScriptedDialogs dialogs;
    SpectrumPlot plot;
    SmallPlot() {
        plot.resize(673, 313);
        plot.show(); // laid out at its size
        plot.setServices(&dialogs, {});
        plot.xAxis().setMin(0);
        plot.xAxis().setSpan(100);
        // With Y left at its starting minimum, both axes show 0 to 100. The zoom and cursor tests
        // count on these numbers, and the points below all lie inside, so adding them moves
        // neither axis.
        plot.yAxis().setSpan(100);
        const std::vector<double> x = {10, 30, 50, 70, 90};
        plot.channel(0).addPoints(x, std::vector<double>{10, 30, 50, 70, 90});
        // The last value is 12, not 10, so the two traces are not mirror images; the cursor
        // readouts and the saved text expect exactly this number.
        plot.channel(1).addPoints(x, std::vector<double>{90, 70, 50, 30, 12});
        plot.channel(0).setTitleText("Rising");
        plot.channel(1).setTitleText("Falling");
        plot.replotNow();
    }
    // Data to pixels of the QCustomPlot widget, by the ranges in force at the call. Zooming or
    // resuming makes earlier results stale, so take the points before the action that changes the
    // ranges. Pixel Y grows downwards: a larger y gives a smaller pixel Y.
    QPointF pixel(double x, double y) const {
        return {plot.customPlot()->xAxis->coordToPixel(x),
                plot.customPlot()->yAxis->coordToPixel(y)};
    }
    PlotToolBar& tools() { return *plot.toolBar(); }
};

// A file that cannot be opened reads as empty, so a missing output fails the caller's check of the
// first bytes.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Each test builds its own SmallPlot or PlotWindow, so none depends on the order in which they
// run. A slot ending in _data supplies the rows for the slot of the same name, which then runs
// once a row.
class PlotToolBarTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test and each data row. A test that provokes a Qt warning on
    // purpose has to announce it with ignoreMessage, as the failed print does.
    void init() { testing::FailOnQtWarnings(); }
    void hasTheToolsInOrder();
    void zoomInAndOutByTwoAboutTheCentre();
    void zoomBoxSetsTheRanges();
    void pauseHoldsTheAxesWhileDataChange();
    void dataCursorFindsTheNearestVisiblePoint();
    void dragModesAndTheDataCursorExcludeEachOther();
    void twoCursorReadouts_data();
    void twoCursorReadouts();
    void savesEachFormat_data();
    void savesEachFormat();
    void savedDataMatchThePlottedPoints();
    void editChangesRangesTitlesAndColours();
    void copyPutsAPictureOnTheClipboard();
    void printsOnTheProgramsPrinter();
    void aFailedPrintLeavesThePrinterUsable();
};

void PlotToolBarTest::hasTheToolsInOrder() {
    SmallPlot s;
    QStringList names;
    // Separators have no part in the comparison, but the order of the actions does: a tool moved
    // or renamed fails here.
    for (QAction* a : s.tools().actions())
        if (!a->isSeparator())
            names << a->objectName();
    QCOMPARE(names, QStringList({"Resume", "Pause", "ScrollMode", "ZoomMode", "ZoomIn", "ZoomOut",
                                 "ZoomBox", "DataCursor", "Edit", "Copy", "Save", "Print"}));
    // Other tests pick readouts by position in this menu: 2 is Value Y, 3 Period, 4 Peak-Peak and
    // 5 Frequency. A new entry in between shifts them all.
    QCOMPARE(s.tools().CursorMenu->actions().size(), 6);
    QCOMPARE(s.tools().CursorMenu->actions()[3]->text(), QString("Period"));
    // Dragging does nothing until a mode is chosen.
    QCOMPARE(s.plot.dragMode(), SpectrumPlot::DragMode::None);
    QVERIFY(!(s.plot.customPlot()->interactions() & QCP::iRangeDrag));
    s.tools().ScrollMode->trigger();
    QVERIFY(s.plot.customPlot()->interactions() & QCP::iRangeDrag);
    s.tools().ZoomMode->trigger();
    QVERIFY(!s.tools().ScrollMode->isChecked());
    // With srmCustom the library draws the selection rectangle but neither zooms nor selects by
    // itself; acting on the finished rectangle is left to the program.
    QCOMPARE(s.plot.customPlot()->selectionRectMode(), QCP::srmCustom);
}

// The centre stays at 50 throughout. Zooming in halves the span from 100 to 50, so the minimum is
// 50 - 25 = 25; zooming out twice gives 100, then 200, and the minimum 50 - 100 = -50.
void PlotToolBarTest::zoomInAndOutByTwoAboutTheCentre() {
    SmallPlot s;
    s.tools().ZoomIn->trigger();
    QCOMPARE(s.plot.xAxis().min(), 25.0);
    QCOMPARE(s.plot.xAxis().span(), 50.0);
    QCOMPARE(s.plot.yAxis().min(), 25.0);
    QCOMPARE(s.plot.yAxis().span(), 50.0);
    s.tools().ZoomOut->trigger();
    s.tools().ZoomOut->trigger();
    QCOMPARE(s.plot.xAxis().min(), -50.0);
    QCOMPARE(s.plot.xAxis().span(), 200.0);
    QCOMPARE(s.plot.yAxis().span(), 200.0);
}

void PlotToolBarTest::zoomBoxSetsTheRanges() {
    SmallPlot s;
    s.tools().ZoomBox->trigger();
    QVERIFY(s.plot.zoomBoxPending());
    // Top left to bottom right on screen: x runs from 20 to 60 and y from 70 down to 30. The
    // expected ranges are therefore minimum 20 and span 40 in X, minimum 30 and span 40 in Y. Both
    // corners are converted before the drag, while the ranges are still 0 to 100.
    const QPoint from = s.pixel(20, 70).toPoint(), to = s.pixel(60, 30).toPoint();
    QWidget* area = s.plot.customPlot();
    QTest::mousePress(area, Qt::LeftButton, {}, from);
    QTest::mouseMove(area, (from + to) / 2);
    QTest::mouseMove(area, to);
    QTest::mouseRelease(area, Qt::LeftButton, {}, to);
    // Whole pixels: within one pixel's worth of data.
    const double xPixel = 100.0 / s.plot.customPlot()->axisRect()->width();
    const double yPixel = 100.0 / s.plot.customPlot()->axisRect()->height();
    QVERIFY(std::fabs(s.plot.xAxis().min() - 20) <= xPixel);
    QVERIFY(std::fabs(s.plot.xAxis().span() - 40) <= 2 * xPixel);
    QVERIFY(std::fabs(s.plot.yAxis().min() - 30) <= yPixel);
    QVERIFY(std::fabs(s.plot.yAxis().span() - 40) <= 2 * yPixel);
    QVERIFY(!s.plot.zoomBoxPending()); // one box only
}

void PlotToolBarTest::pauseHoldsTheAxesWhileDataChange() {
    SmallPlot s;
    s.tools().Pause->trigger();
    QVERIFY(s.plot.paused() && s.tools().Pause->isChecked());
    // Far outside both ranges: unpaused axes would follow it at once. The point is stored during
    // the pause, and Resume catches up with it.
    s.plot.channel(0).addPoint(400, 250);
    QCOMPARE(s.plot.xAxis().span(), 100.0);
    QCOMPARE(s.plot.yAxis().span(), 100.0);
    s.tools().Resume->trigger();
    QVERIFY(!s.plot.paused() && !s.tools().Pause->isChecked());
    // Only the upper ends are checked, 400 and 250, so the test holds whether an axis gets there
    // by scrolling or by growing.
    QCOMPARE(s.plot.xAxis().min() + s.plot.xAxis().span(), 400.0);
    QCOMPARE(s.plot.yAxis().min() + s.plot.yAxis().span(), 250.0);
}

void PlotToolBarTest::dataCursorFindsTheNearestVisiblePoint() {
    SmallPlot s;
    // Measured on screen: (68, 36) lies next to the falling trace's (70, 30); of the rising
    // trace, (70, 70) is nearer on screen than (50, 50), as X is drawn wider than Y.
    const QPointF click = s.pixel(68, 36);
    // The fields are channel, index of the point in it, x and y: index 3 is the fourth point,
    // counted from 0.
    QCOMPARE(NearestVisiblePoint(s.plot, click), (ChannelPoint{1, 3, 70, 30}));
    s.plot.channel(1).setVisible(false);
    QCOMPARE(NearestVisiblePoint(s.plot, click), (ChannelPoint{0, 3, 70, 70}));
    s.plot.channel(0).setVisible(false);
    // With every trace that has points hidden there is no answer, and the optional is empty.
    QVERIFY(!NearestVisiblePoint(s.plot, click));
    s.plot.channel(0).setVisible(true);
    s.plot.channel(1).setVisible(true);

    // Through the toolbar and a click on the plot: the readout in the channel's colour.
    s.tools().DataCursor->trigger();
    PlotDataCursor& cursor = s.plot.dataCursor();
    QVERIFY(cursor.visible());
    // The click misses the point by two units each way; the cursor snaps to the data point (90,
    // 12), not to the place clicked.
    QTest::mouseClick(s.plot.customPlot(), Qt::LeftButton, {}, s.pixel(88, 14).toPoint());
    QCOMPARE(cursor.point(0), (std::optional<ChannelPoint>(ChannelPoint{1, 4, 90, 12})));
    QCOMPARE(cursor.text(), QString("X: 90  Y: 12"));
    QCOMPARE(cursor.label()->color(), QColor(0, 255, 0));
    // Another one-cursor readout changes the text only; the cursor keeps its point.
    s.tools().CursorMenu->actions()[2]->trigger(); // "Value Y"
    QCOMPARE(cursor.text(), QString("Y: 12"));
    // The channel the cursor sat on is hidden: it moves to the nearest shown point.
    s.plot.channel(1).setVisible(false);
    // The search starts from where the cursor was, (90, 12), not from the last click at (88, 14).
    QCOMPARE(cursor.point(0), NearestVisiblePoint(s.plot, s.pixel(90, 12)));
    QCOMPARE(cursor.point(0)->channel, 0);
}

void PlotToolBarTest::dragModesAndTheDataCursorExcludeEachOther() {
    SmallPlot s;
    PlotToolBar& tools = s.tools();
    // The three buttons as one string, a letter for pressed and a dash for not, so that one
    // comparison also catches a second button left down.
    auto pressed = [&] {
        return QString("%1%2%3").arg(tools.ScrollMode->isChecked() ? "S" : "-",
                                     tools.ZoomMode->isChecked() ? "Z" : "-",
                                     tools.DataCursor->isChecked() ? "C" : "-");
    };
    tools.ZoomMode->trigger();
    QCOMPARE(pressed(), QString("-Z-"));
    tools.DataCursor->trigger(); // leaves zoom mode: a click now reads values
    QCOMPARE(pressed(), QString("--C"));
    QCOMPARE(s.plot.dragMode(), SpectrumPlot::DragMode::None);
    QVERIFY(s.plot.dataCursor().visible());
    tools.ScrollMode->trigger(); // and the reverse
    QCOMPARE(pressed(), QString("S--"));
    QVERIFY(!s.plot.dataCursor().visible());
    tools.ZoomMode->trigger();
    QCOMPARE(pressed(), QString("-Z-"));
    // Triggering the pressed mode releases it, so the buttons are not a group in which one must
    // stay down.
    tools.ZoomMode->trigger(); // off again: nothing pressed
    QCOMPARE(pressed(), QString("---"));
}

void PlotToolBarTest::twoCursorReadouts_data() {
    QTest::addColumn<int>("readout");
    QTest::addColumn<QString>("text");
    // The cursors stand at (30, 30) and (70, 70). Period is the distance in X, 70 - 30 = 40;
    // Peak-Peak the distance in Y, also 40; Frequency is one over the period, 1 / 40 = 0.025.
    QTest::newRow("Period") << 3 << "Period: 40";
    QTest::newRow("Peak-Peak") << 4 << "Peak-Peak: 40";
    QTest::newRow("Frequency") << 5 << "Frequency: 0.025";
}

void PlotToolBarTest::twoCursorReadouts() {
    QFETCH(int, readout);
    SmallPlot s;
    s.tools().CursorMenu->actions()[readout]->trigger();
    PlotDataCursor& cursor = s.plot.dataCursor();
    QVERIFY(cursor.visible());
    // The second cursor is placed after the first; the text is read only when both have a point.
    QVERIFY(cursor.placeAt(0, s.pixel(30, 30)));
    QVERIFY(cursor.placeAt(1, s.pixel(70, 70)));
    QTEST(cursor.text(), "text");
    // A click moves the nearer cursor only.
    QVERIFY(cursor.moveNearestCursor(s.pixel(90, 88)));
    QCOMPARE(cursor.point(0)->x, 30.0);
    QCOMPARE(cursor.point(1)->x, 90.0);
    // Both points have x = 5, so the period is 0 and has no reciprocal: a dash stands in for the
    // number.
    QCOMPARE(CursorReadoutText(CursorReadout::Frequency, {0, 0, 5, 1}, {0, 1, 5, 2}),
             QString("Frequency: -"));
}

void PlotToolBarTest::savesEachFormat_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("start");
    QTest::newRow("PNG") << "plot.png" << QByteArray("\x89PNG\r\n\x1a\n");
    // The capital suffix is deliberate: the format is chosen from the file name regardless of
    // case.
    QTest::newRow("PDF") << "plot.PDF" << QByteArray("%PDF-");
    QTest::newRow("SVG") << "plot.svg" << QByteArray("<?xml");
    QTest::newRow("tab-separated data") << "plot.txt" << QByteArray("Rising X\tRising Y\t");
}

void PlotToolBarTest::savesEachFormat() {
    QFETCH(QString, name);
    QFETCH(QByteArray, start);
    QTemporaryDir dir;
    SmallPlot s;
    s.dialogs.saveAnswer = dir.filePath(name);
    s.tools().Save->trigger();
    QCOMPARE(s.dialogs.saveRequests.size(), 1);
    QVERIFY(s.dialogs.saveRequests[0].confirmOverwrite);
    QVERIFY(s.dialogs.errors().isEmpty());
    const QByteArray bytes = ReadAll(dir.filePath(name));
    QVERIFY2(bytes.startsWith(start), bytes.left(40).constData());
    // The picture has the pixel size of the plot in the window, with no scaling.
    if (name.endsWith("png"))
        QCOMPARE(QImage::fromData(bytes).size(), s.plot.customPlot()->size());
    if (name.endsWith("svg"))
        QVERIFY(bytes.contains("<svg") && bytes.contains("Lumetra Spectrum"));

    // A suffix that belongs to no format is refused with one error naming the file. This second
    // request also shows that the last name saved is remembered.
    s.dialogs.saveAnswer = dir.filePath("plot.doc");
    s.tools().Save->trigger();
    QCOMPARE(s.dialogs.saveRequests[1].fileName, dir.filePath(name)); // offered again
    QCOMPARE(s.dialogs.errors().size(), 1);
    QVERIFY(s.dialogs.errors()[0].contains("plot.doc"));
}

void PlotToolBarTest::savedDataMatchThePlottedPoints() {
    SmallPlot s;
    // Drops the first three points of the rising trace, leaving (70, 70) and (90, 90), so the two
    // columns pairs differ in length.
    s.plot.channel(0).deletePoints(3);
    s.plot.channel(4).addPoint(0.5, 1e-5);
    s.plot.channel(4).setTitleText("Hidden");
    s.plot.channel(4).setVisible(false);
    // Hidden channel 4 gets no columns. Rows run to the longest shown channel, here five; the
    // shorter one leaves its cells empty but keeps their tabs, so later columns stay in place.
    // Lines end in CR LF.
    QCOMPARE(PlotDataText(s.plot), QByteArray("Rising X\tRising Y\tFalling X\tFalling Y\r\n"
                                              "70\t70\t10\t90\r\n"
                                              "90\t90\t30\t70\r\n"
                                              "\t\t50\t50\r\n"
                                              "\t\t70\t30\r\n"
                                              "\t\t90\t12\r\n"));
}

void PlotToolBarTest::editChangesRangesTitlesAndColours() {
    SmallPlot s;
    // One answer serves two dialogs. The click on the colour button below opens the colour dialog
    // while the edit dialog is still being answered, and this function is entered again for it.
    // The cast to QColorDialog must come first, as anything else is taken to be the edit dialog.
    s.dialogs.modalAnswer = [](QDialog& dialog) {
        if (auto* colour = qobject_cast<QColorDialog*>(&dialog)) {
            colour->setCurrentColor(QColor(10, 20, 30));
            return int(QDialog::Accepted);
        }
        auto& edit = static_cast<PlotEditDialog&>(dialog);
        edit.xFields.min->setText("400");
        // A decimal comma is accepted: this is read as 320.5.
        edit.xFields.span->setText("320,5");
        edit.yFields.title->setText("Counts");
        edit.channelTitles[1]->setText("Dark");
        edit.channelColourButtons[1]->click();
        return int(QDialog::Accepted);
    };
    s.tools().Edit->trigger();
    QCOMPARE(s.dialogs.modalCount, 2);
    QCOMPARE(s.plot.xAxis().min(), 400.0);
    QCOMPARE(s.plot.xAxis().span(), 320.5);
    QCOMPARE(s.plot.yAxis().title(), QString("Counts"));
    QCOMPARE(s.plot.channel(1).titleText(), QString("Dark"));
    QCOMPARE(s.plot.channel(1).color(), QColor(10, 20, 30));
    QCOMPARE(s.plot.channel(0).color(), QColor(255, 0, 0));

    // A span that is not above 0 changes nothing; a cancelled dialog neither.
    s.dialogs.modalAnswer = [](QDialog& dialog) {
        auto& edit = static_cast<PlotEditDialog&>(dialog);
        edit.xFields.span->setText("0");
        // A valid title next to the invalid span: it must not be applied either, as the dialog's
        // fields are taken together or not at all.
        edit.channelTitles[1]->setText("Changed");
        return int(QDialog::Accepted);
    };
    s.tools().Edit->trigger();
    QCOMPARE(s.plot.xAxis().span(), 320.5);
    QCOMPARE(s.plot.channel(1).titleText(), QString("Dark"));
    s.dialogs.modalAnswer = [](QDialog& dialog) {
        static_cast<PlotEditDialog&>(dialog).channelTitles[1]->setText("Changed");
        return int(QDialog::Rejected);
    };
    s.tools().Edit->trigger();
    QCOMPARE(s.plot.channel(1).titleText(), QString("Dark"));
}

void PlotToolBarTest::copyPutsAPictureOnTheClipboard() {
    SmallPlot s;
    // Emptied first, so that a picture from an earlier copy cannot pass for this one.
    QGuiApplication::clipboard()->clear();
    s.tools().Copy->trigger();
    QCOMPARE(QGuiApplication::clipboard()->image().size(), s.plot.customPlot()->size());
}

void PlotToolBarTest::printsOnTheProgramsPrinter() {
    QTemporaryDir dir;
    PlotWindow w;
    w.loadBoth();
    w.makePlot();
    // A reference to the window's own printer, not a copy: what is set here is what the Print tool
    // starts from.
    QPrinter& printer = MainWindowProbe(*w.window).printer(); // the printer Print Setup chose
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("printed.pdf"));
    // The opposite of what the plot prints in, so the checks at the end can tell the job's page
    // from the printer's own setting.
    printer.setPageOrientation(QPageLayout::Portrait);
    w.plot().toolBar()->Print->trigger(); // the print dialog cancelled: nothing printed
    QCOMPARE(w.dialogs.printDialogCount, 1);
    QVERIFY(!QFile::exists(dir.filePath("printed.pdf")));
    w.dialogs.printAnswer = true;
    w.plot().toolBar()->Print->trigger();
    QVERIFY(w.dialogs.shown.isEmpty());
    const QByteArray pdf = ReadAll(dir.filePath("printed.pdf"));
    QVERIFY(pdf.startsWith("%PDF-"));
    // The job's name, as the document's title (UTF-16, big-endian).
    QByteArray title("/Title (\xfe\xff");
    for (QChar c : QString("Lumetra Spectrum"))
        title += char(c.unicode() >> 8), title += char(c.unicode() & 0xff);
    QVERIFY(pdf.contains(title));
    // Latin-1 turns each byte into one character, so the expression can search a file that is
    // partly binary. The two captures are the page's width and height.
    const QRegularExpressionMatch box = QRegularExpression(R"(/MediaBox \[0 0 ([\d.]+) ([\d.]+)\])")
                                            .match(QString::fromLatin1(pdf));
    QVERIFY(box.hasMatch());
    QVERIFY(box.captured(1).toDouble() > box.captured(2).toDouble()); // landscape
    // The program's printer keeps its own settings for other jobs.
    QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Portrait);
}

void PlotToolBarTest::aFailedPrintLeavesThePrinterUsable() {
    QTemporaryDir dir;
    PlotWindow w;
    w.loadBoth();
    w.makePlot();
    w.dialogs.printAnswer = true;
    // As on a machine without printers: the dialog confirmed with no printer and no file.
    QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false"); // Qt's own say
    w.plot().toolBar()->Print->trigger();
    QCOMPARE(w.dialogs.errors().size(), 1); // the job could not start
    // The same printer object that has just failed, now with somewhere to write. The error count
    // staying at 1 shows that the second job started.
    MainWindowProbe(*w.window).printer().setOutputFormat(QPrinter::PdfFormat);
    MainWindowProbe(*w.window).printer().setOutputFileName(dir.filePath("plot.pdf"));
    w.plot().toolBar()->Print->trigger();
    QCOMPARE(w.dialogs.errors().size(), 1);
    QVERIFY(ReadAll(dir.filePath("plot.pdf")).startsWith("%PDF-"));
    // A new name, so that the file left by the toolbar's job cannot satisfy the check of the
    // menu's.
    MainWindowProbe(*w.window).printer().setOutputFileName(dir.filePath("menu.pdf"));
    w.window->printFromMenu(); // and the menu's job too
    QVERIFY(ReadAll(dir.filePath("menu.pdf")).startsWith("%PDF-"));
}

// Supplies main() with an application object, which widgets need. The moc output is included below
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(PlotToolBarTest)
#include "test_plot_toolbar.moc"
