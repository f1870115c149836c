// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up, the window's controls, side parameters and markers.
#include "main_window.h"
#include "main_window_probe.h"
#include "marker_geometry.h"
#include "plot_notes.h"
#include "program_windows.h"
#include "qt_warnings.h"
#include "window_layout.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace prismara;
using namespace prismara::ui;

using testing::CommaSeparator;
using testing::PointSeparator;

// The README's five steps with the keyboard alone: Tab from control to control in the order
// of the steps, arrows and Enter in the file lists, the ends, wavelengths and width typed,
// arrows in the trace and abscissa groups, Ctrl+M to plot and Ctrl+S to export.

namespace {

// PRISMARA_TEST_DATA has to expand to a string literal, since it is joined to "/absorbance" by
// literal concatenation. The folder must hold sample_srgb_c100.jpg and reference_srgb.jpg, which
// the keyboard test picks by name.
const QString kFolder = QStringLiteral(PRISMARA_TEST_DATA "/absorbance");

// The key goes to whatever holds the application's focus, never to a named control, so a test that
// uses it also proves where the focus is. There is a focus widget only while the window is active;
// hence the tests call showActive() first. A failed QVERIFY returns from this helper alone, not
// from the test that called it.
void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus);
    QTest::keyClick(focus, Qt::Key(key), modifiers);
}

// Replaces the field's text but does not leave the field. The session takes the value only when a
// Tab or Enter follows, so callers send that key themselves.
void Type(const QString& text) {
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus);
    QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier); // over what the field holds
    QTest::keyClicks(focus, text);
}

// Down in the focused file list until `name` is chosen, then Enter to load it.
void LoadByKeys(const QString& name) {
    // Fails here unless the caller has already moved the focus to a file list; the Tab presses
    // before the call must add up to exactly that.
    auto* files = qobject_cast<FileListBox*>(QApplication::focusWidget());
    QVERIFY(files);
    // The search only moves down from the current selection and is bounded by the row count, so a
    // name that is not there ends the loop and fails in the comparison below instead of looping
    // for ever. section('/', -1) keeps the part after the last slash: "/a/b/photo.jpg" gives
    // "photo.jpg".
    for (int i = 0; i < files->count() && files->selectedPath().section('/', -1) != name; ++i)
        Key(Qt::Key_Down);
    QCOMPARE(files->selectedPath().section('/', -1), name);
    Key(Qt::Key_Return);
}

} // namespace

// Each test builds its own windows, dialogs and pictures as locals, so none depends on another
// having run. Some set the fields and call takeFields() through the probe without showing the
// window; those that depend on focus or on real key presses show it and wait until it is active. A
// slot ending in _data fills the table for the test of the same name, which then runs once a row.
class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls init() before every test function and again before each row of its table, so
    // the check on Qt's warnings is set up afresh for each.
    void init() { testing::FailOnQtWarnings(); }
    void startUpDefaults_data();
    void startUpDefaults();
    void tabOrderFollowsTheLayout();
    void everyTabStopShowsTheFocus();
    void fileListsShowEightRows_data();
    void fileListsShowEightRows();
    void controlsSitWhereTheEditionPutsThem();
    void messageBoxIsTitledWithTheApplicationTitle();
    void markerGeometry_data();
    void markerGeometry();
    void markersAreDrawnOnTheDisplayedCopyOnly();
    void redPointBeyondThePictureShowsTheSizeMessage();
    void paneTakesTheNewPictureSizeAlsoWhenMarkersDoNotFit();
    void markersOfPointsAtTheEndsOfTheIntegerRange();
    void sideNotLoadedReadsFieldsAndDrawsNothing();
    void conversionErrorReachesTheGuard();
    void aFieldLeftIsASessionCommandAtOnce_data();
    void aFieldLeftIsASessionCommandAtOnce();
    void closingWithAFieldInFocusChecksNothing();
    void fiveStepsWithTheKeyboardAlone();
};

// The texts differ by edition as well as by separator: the current edition writes 400,0 under a
// decimal comma, while the classic one keeps 400.0 under both.
void MainWindowTest::startUpDefaults_data() {
    QTest::addColumn<bool>("classic");
    QTest::addColumn<bool>("decimalComma");
    QTest::addColumn<QString>("blueText");
    QTest::addColumn<QString>("redText");
    QTest::newRow("current") << false << false << "400.0"
                             << "720.0";
    QTest::newRow("current, decimal comma") << false << true << "400,0"
                                            << "720,0";
    QTest::newRow("classic") << true << false << "400.0"
                             << "720.0";
    QTest::newRow("classic, decimal comma") << true << true << "400.0"
                                            << "720.0";
}

void MainWindowTest::startUpDefaults() {
    QFETCH(bool, classic);
    QFETCH(bool, decimalComma);
    QFETCH(QString, blueText);
    QFETCH(QString, redText);
    testing::ScriptedDialogs dialogs;
    MainWindow window(classic ? EditionSettings::classic() : EditionSettings::current(), dialogs,
                      {decimalComma ? &CommaSeparator : &PointSeparator, &PointSeparator});

    // winId() forces the native window into being. This window is never shown, so without the call
    // windowHandle() would be null in the next line.
    window.winId(); // the platform's window: its title is the one shown
    QCOMPARE(window.windowHandle()->title(), QString("Lumetra Spectrometer"));
    QVERIFY(!window.isWindowModified());
    QCOMPARE(MainWindowProbe(window).ui().clientArea->size(),
             classic ? QSize(1016, 722) : QSize(1192, 684));
    for (CheckedEdit* e : {MainWindowProbe(window).ui().sampleFields.blueNm,
                           MainWindowProbe(window).ui().referenceFields.blueNm})
        QCOMPARE(e->text(), blueText);
    for (CheckedEdit* e : {MainWindowProbe(window).ui().sampleFields.redNm,
                           MainWindowProbe(window).ui().referenceFields.redNm})
        QCOMPARE(e->text(), redText);
    // The wavelengths are compared as numbers here, whatever separator the fields show. Only the
    // capacity depends on the edition, 1025 points or 4097, and both sides start with no points in
    // use.
    for (const TSpectrum* s :
         {&MainWindowProbe(window).sample(), &MainWindowProbe(window).reference()}) {
        QCOMPARE(s->BlueWavelength, 400.0);
        QCOMPARE(s->RedWavelength, 720.0);
        QCOMPARE(s->SpectrumWidth, 1);
        QCOMPARE(s->Count, 0);
        QCOMPARE(s->capacity(), classic ? 1025 : 4097);
    }
    QVERIFY(!MainWindowProbe(window).ui().makePlotButton->isEnabled());
    QVERIFY(!MainWindowProbe(window).ui().exportButton->isEnabled());
    QVERIFY(!MainWindowProbe(window).loaded(0) && !MainWindowProbe(window).loaded(1));
    QCOMPARE(MainWindowProbe(window).ui().exportButton->text(),
             classic ? QString("Generate CSV File for Excel")
                     : QString("Generate Tab-delimited TXT File for Excel"));
    // The file name and the button's caption have to change together: classic offers a CSV file,
    // current a tab-delimited text file.
    QCOMPARE(MainWindowProbe(window).exportFileName(),
             classic ? QString("LumetraData.CSV") : QString("TabDelimitedLUMData.txt"));
    QCOMPARE(MainWindowProbe(window).ui().bandWidthEdit->text(), QString("1"));
    QCOMPARE(MainWindowProbe(window).ui().bandWidthArrows->position(), 1);
    QCOMPARE(MainWindowProbe(window).ui().traceGroup->itemIndex(), 0);
    QCOMPARE(MainWindowProbe(window).ui().abscissaGroup->itemIndex(), 0);
    QCOMPARE(MainWindowProbe(window).ui().sampleFiles->nameFilters(),
             QStringList({"*.png", "*.jpg", "*.jpeg", "*.bmp", "*.ico", "*.emf", "*.wmf"}));
    QVERIFY(MainWindowProbe(window).ui().loadSampleAction->isEnabled() &&
            MainWindowProbe(window).ui().printAction->isEnabled());
}

// Walks Qt's focus chain rather than pressing Tab, so the window need not be shown and the two
// buttons that start disabled are covered too. A control added to the layout is not noticed here
// until it is put in the list at its place.
void MainWindowTest::tabOrderFollowsTheLayout() {
    // The five steps: photographs, ends and wavelengths, width, trace, Make Plot, export.
    testing::ScriptedDialogs dialogs;
    MainWindow window(EditionSettings::current(), dialogs);
    const MainWindowControls& ui = MainWindowProbe(window).ui();
    const QList<QWidget*> expected = {ui.sampleDrives,
                                      ui.sampleFolders,
                                      ui.sampleFiles,
                                      ui.referenceDrives,
                                      ui.referenceFolders,
                                      ui.referenceFiles,
                                      ui.sampleFields.blueX,
                                      ui.sampleFields.blueY,
                                      ui.sampleFields.redX,
                                      ui.sampleFields.redY,
                                      ui.sampleFields.blueNm,
                                      ui.sampleFields.redNm,
                                      ui.referenceFields.blueX,
                                      ui.referenceFields.blueY,
                                      ui.referenceFields.redX,
                                      ui.referenceFields.redY,
                                      ui.referenceFields.blueNm,
                                      ui.referenceFields.redNm,
                                      ui.bandWidthEdit,
                                      ui.traceGroup,
                                      ui.abscissaGroup,
                                      ui.makePlotButton,
                                      ui.exportButton};
    // Compares the 22 neighbouring pairs of the 23 controls. The step from the last control back
    // to the first is not compared.
    for (int i = 0; i + 1 < expected.size(); ++i) {
        // nextInFocusChain may pass through a control's own children; walk to the next listed.
        QWidget* w = expected[i]->nextInFocusChain();
        // The chain is a ring, so the walk always meets a listed control again. It stops at the
        // first one it meets, so a control out of its place makes the comparison below fail for
        // that pair.
        while (w && !expected.contains(w))
            w = w->nextInFocusChain();
        QCOMPARE(w, expected[i + 1]);
    }
}

// Tab from the first control round the whole window, with both buttons on and a note under
// the plot: each control the focus lands on is on screen and draws itself otherwise than
// when it has not the focus.
void MainWindowTest::everyTabStopShowsTheFocus() {
    QTemporaryDir dir; // a name in each file list, for the focused list to mark
    QFile(dir.filePath("photo.jpg")).open(QIODevice::WriteOnly);
    testing::ProgramWindows p;
    const MainWindowControls& ui = MainWindowProbe(*p.window).ui();
    ui.sampleFolders->setDirectory(dir.path());
    ui.referenceFolders->setDirectory(dir.path());
    // Both buttons start disabled and Tab passes over disabled controls, so without these two
    // lines neither would be among the stops.
    ui.makePlotButton->setEnabled(true);
    ui.exportButton->setEnabled(true);
    ui.plot->notes().setLines({QStringLiteral("A note under the axes.")});
    QVERIFY(p.showActive());
    ui.sampleDrives->setFocus(Qt::TabFocusReason);
    Key(Qt::Key_Tab); // from here on each control is reached by Tab, the first one last
    QList<QWidget*> stops;
    // The round ends when the focus comes back to a control already seen. Since the first Tab
    // moved off sampleDrives, that control is reached last, and its unfocused look is also
    // compared after a real Tab.
    for (QWidget* focus = QApplication::focusWidget(); focus && !stops.contains(focus);
         focus = QApplication::focusWidget()) {
        stops << focus;
        const QString name = QStringLiteral("%1 (%2)").arg(
            focus->objectName(), QString::fromLatin1(focus->metaObject()->className()));
        QVERIFY2(focus->isVisible(), qPrintable(name));
        // The picture with the focus is taken before the Tab and compared with one taken after it.
        // A control that swallowed the Tab would keep the focus, look the same in both and fail
        // under its own name.
        const QImage focused = focus->grab().toImage();
        Key(Qt::Key_Tab);
        QVERIFY2(focus->grab().toImage() != focused, qPrintable(name));
    }
    QVERIFY(stops.contains(ui.sampleDrives) && stops.contains(ui.exportButton));
}

void MainWindowTest::fileListsShowEightRows_data() {
    QTest::addColumn<bool>("classic");
    QTest::newRow("current") << false;
    QTest::newRow("classic") << true;
}

// At the designed size each file list shows eight whole names at least.
void MainWindowTest::fileListsShowEightRows() {
    QFETCH(bool, classic);
    const testing::UsingProgramFont font; // the face the layout is drawn for
    // Twelve files are more than the eight rows asked for, so the count of whole rows is limited
    // by the list's height and not by the number of names. The long name matters as well: if the
    // list shows a horizontal scroll bar for it, the viewport loses that height.
    QTemporaryDir dir; // twelve photographs, one of a name longer than the list is wide
    for (int i = 0; i < 11; ++i)
        QFile(dir.filePath(QStringLiteral("photo%1.jpg").arg(i))).open(QIODevice::WriteOnly);
    QFile(dir.filePath("reference-white-light-through-the-blue-dye.jpg"))
        .open(QIODevice::WriteOnly);
    testing::ProgramWindows p(classic);
    const MainWindowControls& ui = MainWindowProbe(*p.window).ui();
    ui.sampleFolders->setDirectory(dir.path());
    ui.referenceFolders->setDirectory(dir.path());
    QVERIFY(p.showActive());
    // The row count below only means something at the designed size, so a window that the platform
    // has resized fails here first.
    QCOMPARE(ui.clientArea->size(), ClientSize(classic));
    for (FileListBox* files : {ui.sampleFiles, ui.referenceFiles}) {
        QCOMPARE(files->count(), 12);
        int whole = 0; // rows shown top to bottom; a long name may run on beyond the right edge
        for (int row = 0; row < files->count(); ++row) {
            const QRect item = files->visualItemRect(files->item(row));
            // Adds 1 for a row whose top and bottom both lie inside the viewport and 0 for one cut
            // off at either edge. The left and right edges are left out on purpose, so the long
            // name still counts as a whole row.
            whole += item.top() >= 0 && item.bottom() <= files->viewport()->rect().bottom();
        }
        QVERIFY2(whole >= 8,
                 qPrintable(QStringLiteral("%1: %2 rows").arg(files->objectName()).arg(whole)));
    }
}

// Both editions are built side by side, so a position leaking from one to the other through shared
// state would show. The rectangles are relative to each control's parent, not to the screen.
void MainWindowTest::controlsSitWhereTheEditionPutsThem() {
    testing::ScriptedDialogs dialogs;
    MainWindow current(EditionSettings::current(), dialogs);
    MainWindow classic(EditionSettings::classic(), dialogs);
    QCOMPARE(MainWindowProbe(current).ui().referenceScroll->geometry(), QRect(690, 0, 500, 300));
    QCOMPARE(MainWindowProbe(classic).ui().referenceScroll->geometry(), QRect(595, 0, 420, 400));
    QCOMPARE(MainWindowProbe(current).ui().bandWidthEdit->geometry(), QRect(969, 457, 33, 21));
    QCOMPARE(MainWindowProbe(classic).ui().bandWidthEdit->geometry(), QRect(809, 560, 33, 21));
    QCOMPARE(MainWindowProbe(current).ui().plot->geometry(), QRect(184, 364, 673, 313));
    QCOMPARE(MainWindowProbe(classic).ui().plot->geometry(), QRect(159, 400, 546, 313));
    QCOMPARE(MainWindowProbe(current).ui().sampleHeading->text(),
             QString("Sample Spectrum Parameters"));
    // The pane's size before any photograph is loaded; once there is a picture the pane takes the
    // picture's size instead.
    QCOMPARE(MainWindowProbe(current).ui().samplePicture->size(), QSize(105, 105));
}

void MainWindowTest::messageBoxIsTitledWithTheApplicationTitle() {
    QtUserDialogs dialogs;
    QString title, text;
    // showMessage() does not return until the box is closed, so the inspection has to be queued
    // beforehand. The timer fires inside the box's own event loop, reads the title and text, and
    // accept() then lets showMessage() return.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        title = box->windowTitle();
        text = box->text();
        box->accept();
    });
    // The carriage return in the message must reach the box as a line feed: "A\rB" is shown as
    // "A\nB".
    dialogs.showMessage(nullptr, "A\rB");
    QCOMPARE(title, QString("Lumetra Spectrometer"));
    QCOMPARE(text, QString("A\nB"));
}

// The offset is half the width, rounded down: 5 gives 2, 6 gives 3 and 7 gives 3. At width 4 there
// are no edges. They shift up and down when the line runs further across than down, otherwise left
// and right. In the second row the line goes 200 across and 50 down, so the y values shift; in the
// last row it goes 100 both ways, and the tie falls to the x values.
void MainWindowTest::markerGeometry_data() {
    QTest::addColumn<QRect>("band"); // blue (x, y) and red (width, height) used as a point
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("offset");  // 0: no edges
    QTest::addColumn<bool>("alongY"); // edges offset up and down
    QTest::newRow("width 4, no edges") << QRect(100, 100, 300, 150) << 4 << 0 << false;
    QTest::newRow("width 5, across") << QRect(100, 100, 300, 150) << 5 << 2 << true;
    QTest::newRow("width 6, down") << QRect(100, 100, 150, 300) << 6 << 3 << false;
    QTest::newRow("width 7, 45 degrees") << QRect(100, 100, 200, 200) << 7 << 3 << false;
}

void MainWindowTest::markerGeometry() {
    QFETCH(QRect, band);
    QFETCH(int, width);
    QFETCH(int, offset);
    QFETCH(bool, alongY);
    const int bx = band.x(), by = band.y(), rx = band.width(), ry = band.height();
    const MarkerGeometry g = ComputeMarkerGeometry(bx, by, rx, ry, width, 400, 400);
    QVERIFY(g.fitsPicture);
    // A marker square reaches 4 before its point and 3 after it, so for a red x of 300 it runs
    // from 296 to 303. The assertions take one side of each kind from the two squares.
    QCOMPARE(g.redSquare.left, rx - 4);
    QCOMPARE(g.redSquare.right, rx + 3);
    QCOMPARE(g.blueSquare.top, by - 4);
    QCOMPARE(g.blueSquare.bottom, by + 3);
    QCOMPARE(g.centreLine.x2, rx);
    if (offset == 0) {
        QVERIFY(g.bandEdges.empty());
        return;
    }
    QCOMPARE(int(g.bandEdges.size()), 2);
    // The first edge is the one with the offset subtracted. For width 5 from (100, 100) to (300,
    // 150) it starts at y 98 and ends at y 148, with x left at 100.
    const MarkerLine& lower = g.bandEdges[0];
    if (alongY) {
        QCOMPARE(lower.y1, by - offset);
        QCOMPARE(lower.y2, ry - offset);
        QCOMPARE(lower.x1, bx);
    } else {
        QCOMPARE(lower.x1, bx - offset);
        QCOMPARE(lower.x2, rx - offset);
        QCOMPARE(lower.y1, by);
    }
    // The size check: a red point at exactly the picture's size passes, one past does not.
    QVERIFY(ComputeMarkerGeometry(0, 0, 400, 400, 1, 400, 400).fitsPicture);
    QVERIFY(!ComputeMarkerGeometry(0, 0, 401, 400, 1, 400, 400).fitsPicture);
    QVERIFY(!ComputeMarkerGeometry(0, 0, 0, 401, 1, 400, 400).fitsPicture);
}

namespace {

// A uniform mid grey is none of the marker colours, so one pixel is enough to tell whether
// something was drawn over it.
QImage GreyPicture(int w, int h) {
    QImage image(w, h, QImage::Format_BGR888);
    image.fill(QColor(128, 128, 128));
    return image;
}

} // namespace

// takeFields() reads the fields and draws the markers on the pane's copy; the working picture must
// keep its own pixels, because measuring from a picture with lines drawn in it would give wrong
// values. Index 0 is the sample side and 1 the reference side.
void MainWindowTest::markersAreDrawnOnTheDisplayedCopyOnly() {
    testing::ScriptedDialogs dialogs;
    MainWindow window(EditionSettings::current(), dialogs);
    MainWindowProbe(window).setWorkingPicture(0, GreyPicture(60, 40));
    MainWindowProbe(window).ui().sampleFields.blueX->setText("10");
    MainWindowProbe(window).ui().sampleFields.blueY->setText("20");
    MainWindowProbe(window).ui().sampleFields.redX->setText("50");
    MainWindowProbe(window).ui().sampleFields.redY->setText("20");
    MainWindowProbe(window).takeFields(0);
    QVERIFY(dialogs.shown.isEmpty());
    const QImage& shown = MainWindowProbe(window).ui().samplePicture->shownPicture();
    QCOMPARE(shown.size(), QSize(60, 40));
    QCOMPARE(MainWindowProbe(window).ui().samplePicture->size(), QSize(60, 40));
    // With the red point at (50, 20) the square's left side is at x 46 and its rows start at y 16,
    // so (46, 17) lies on that side. The blue square's top runs along y 16 up to x 13, which is
    // why (13, 16) is blue and (14, 16) is still grey.
    QCOMPARE(shown.pixelColor(50 - 4, 17).rgb(), qRgb(255, 0, 0));         // red square, left side
    QCOMPARE(shown.pixelColor(10 + 3, 20 - 4).rgb(), qRgb(0, 0, 255));     // blue square's top
    QCOMPARE(shown.pixelColor(30, 20).rgb(), qRgb(0, 255, 0));             // centre line
    QCOMPARE(shown.pixelColor(10 + 4, 20 - 4).rgb(), qRgb(128, 128, 128)); // far corner left out
    // The same pixel that is green in the pane is still grey in the working picture.
    QCOMPARE(MainWindowProbe(window).workingPicture(0).pixelColor(30, 20).rgb(),
             qRgb(128, 128, 128));
    QCOMPARE(MainWindowProbe(window).sample().RedX, 50);
}

// The limit is the picture's size itself, not its last pixel: in a picture of 60 by 40 the red
// point (60, 40) is accepted without a word, and 61 is the first x refused.
void MainWindowTest::redPointBeyondThePictureShowsTheSizeMessage() {
    testing::ScriptedDialogs dialogs;
    MainWindow window(EditionSettings::current(), dialogs);
    MainWindowProbe(window).setWorkingPicture(0, GreyPicture(60, 40));
    MainWindowProbe(window).ui().sampleFields.redX->setText("60");
    MainWindowProbe(window).ui().sampleFields.redY->setText("40");
    MainWindowProbe(window).takeFields(0);
    QVERIFY(dialogs.shown.isEmpty());
    MainWindowProbe(window).ui().sampleFields.redX->setText("61");
    MainWindowProbe(window).takeFields(0);
    QCOMPARE(dialogs.messages(),
             QStringList("Not showing spectrum location in image.  Current drawing parameters "
                         "exceed image size.  Please retry setting spectrum location."));
    // With the red point out of range, the pane shows the picture without markers, but the session
    // still takes the value, as the next check shows.
    QCOMPARE(MainWindowProbe(window).ui().samplePicture->shownPicture().pixelColor(59, 39).rgb(),
             qRgb(128, 128, 128));
    QCOMPARE(MainWindowProbe(window).sample().RedX, 61);
    // Once a photograph: the next end still outside says nothing more; a new photograph that
    // the ends miss says it again.
    MainWindowProbe(window).ui().sampleFields.redY->setText("41");
    MainWindowProbe(window).takeFields(0);
    QCOMPARE(dialogs.messages().size(), 1);
    // Setting a new working picture makes the message due again. The red point is still at (61,
    // 41), outside 50 by 30, so the count goes from 1 to 2.
    MainWindowProbe(window).setWorkingPicture(0, GreyPicture(50, 30));
    MainWindowProbe(window).takeFields(0);
    QCOMPARE(dialogs.messages().size(), 2);
}

void MainWindowTest::paneTakesTheNewPictureSizeAlsoWhenMarkersDoNotFit() {
    testing::ScriptedDialogs dialogs;
    MainWindow window(EditionSettings::current(), dialogs);
    // A red x of 70 fits the first picture, which is 100 wide, and not the second, which is 60
    // wide. The single message therefore comes from the second takeFields() call.
    MainWindowProbe(window).ui().sampleFields.redX->setText("70");
    MainWindowProbe(window).setWorkingPicture(0, GreyPicture(100, 80));
    MainWindowProbe(window).takeFields(0);
    QCOMPARE(MainWindowProbe(window).ui().samplePicture->size(), QSize(100, 80));
    // A smaller photograph, the red point beyond it.
    MainWindowProbe(window).setWorkingPicture(0, GreyPicture(60, 40));
    MainWindowProbe(window).takeFields(0);
    QCOMPARE(dialogs.messages().size(), 1);
    QCOMPARE(MainWindowProbe(window).ui().samplePicture->size(),
             QSize(60, 40)); // the coordinate bounds follow the picture
}

void MainWindowTest::markersOfPointsAtTheEndsOfTheIntegerRange() {
    // The smallest value is written as a subtraction because 2147483648 does not fit an int as a
    // literal.
    const int32_t big = 2147483647, small = -2147483647 - 1;
    const MarkerGeometry g = ComputeMarkerGeometry(big, small, 10, 10, 9, 100, 100);
    // The blue point is far outside the picture and the result still fits: the size check looks at
    // the red point.
    QVERIFY(g.fitsPicture);
    // The sums need 64 bits: the right side is 2147483650 and the top is -2147483652, both beyond
    // a 32-bit integer. The line goes 2147483658 down and 2147483637 across, so the differences
    // would overflow as well.
    QCOMPARE(g.blueSquare.right, int64_t(big) + 3);
    QCOMPARE(g.blueSquare.top, int64_t(small) - 4);
    QCOMPARE(int(g.bandEdges.size()), 2);
    QCOMPARE(g.bandEdges[1].x1, int64_t(big) + 4); // down > across: offsets along x
    // Drawing them neither overflows nor touches the picture's pixels far from the line.
    testing::ScriptedDialogs dialogs;
    MainWindow window(EditionSettings::current(), dialogs);
    MainWindowProbe(window).setWorkingPicture(0, GreyPicture(100, 100));
    MainWindowProbe(window).ui().sampleFields.blueX->setText(QString::number(big));
    MainWindowProbe(window).ui().sampleFields.blueY->setText(QString::number(small));
    MainWindowProbe(window).ui().sampleFields.redX->setText("10");
    MainWindowProbe(window).ui().sampleFields.redY->setText("10");
    MainWindowProbe(window).ui().bandWidthEdit->setText("9");
    MainWindowProbe(window).takeFields(0);
    QVERIFY(dialogs.shown.isEmpty());
    // From (10, 10) the line climbs to the upper right and leaves the picture at the top, so
    // nothing should come near (90, 90).
    QCOMPARE(MainWindowProbe(window).ui().samplePicture->shownPicture().pixelColor(90, 90).rgb(),
             qRgb(128, 128, 128));
}

// With no picture set for the side there is no size to check against, so a red x of 5000 is stored
// without a message and the pane stays empty. Only the side passed in has its own fields read: the
// sample's blue wavelength stays at 400.
void MainWindowTest::sideNotLoadedReadsFieldsAndDrawsNothing() {
    testing::ScriptedDialogs dialogs;
    MainWindow window(EditionSettings::current(), dialogs);
    MainWindowProbe(window).ui().referenceFields.blueNm->setText("412.3");
    MainWindowProbe(window).ui().bandWidthEdit->setText("9");
    MainWindowProbe(window).ui().referenceFields.redX->setText("5000");
    MainWindowProbe(window).takeFields(1);
    QVERIFY(dialogs.shown.isEmpty());
    QVERIFY(MainWindowProbe(window).ui().referencePicture->shownPicture().isNull());
    QCOMPARE(MainWindowProbe(window).reference().BlueWavelength, 412.3);
    QCOMPARE(MainWindowProbe(window).reference().SpectrumWidth, 9);
    QCOMPARE(MainWindowProbe(window).reference().RedX, 5000);
    QCOMPARE(MainWindowProbe(window).sample().BlueWavelength, 400.0);
    // One band width for both sides: the field is shared.
    QCOMPARE(MainWindowProbe(window).sample().SpectrumWidth, 9);
}

// The rows cover the outcomes of leaving a field: a value taken after rounding (412.34 becomes
// 412.3), one taken as typed, one brought down to its bound with a message, and one refused, where
// the text stays and the session keeps 720. The field travels as an int and is cast back to Field
// in the test.
void MainWindowTest::aFieldLeftIsASessionCommandAtOnce_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("enter");      // left by Enter, which keeps the focus, or by Tab
    QTest::addColumn<QString>("shown");   // the field afterwards
    QTest::addColumn<double>("value");    // the session's afterwards
    QTest::addColumn<QString>("message"); // the field's own, or none
    QTest::newRow("a wavelength, by Tab, to one decimal")
        << int(Field::SampleBlueNm) << "412.34" << false << "412.3" << 412.3 << "";
    QTest::newRow("an end, by Enter")
        << int(Field::ReferenceRedX) << "7" << true << "7" << 7.0 << "";
    QTest::newRow("the width over its bound, by Tab")
        << int(Field::BandWidth) << "120" << false << "99" << 99.0
        << "Entered value above allowed maximum of 99.  Setting to allowed maximum.";
    QTest::newRow("a wavelength refused, by Enter")
        << int(Field::SampleRedNm) << "abc" << true << "abc" << 720.0
        << "Input must be a real number in the range 401.0 to 999.9.  Please re-enter.";
}

// Leaving a field, or Enter in it, is the session's command at once, checked by the field's
// own rule; the window then shows the session, its title marking the change.
void MainWindowTest::aFieldLeftIsASessionCommandAtOnce() {
    QFETCH(int, field);
    QFETCH(QString, typed);
    QFETCH(bool, enter);
    QFETCH(QString, shown);
    QFETCH(double, value);
    QFETCH(QString, message);
    testing::ProgramWindows p;
    MainWindowProbe probe(*p.window);
    // Gives the reference side a picture of 60 by 40, so that the 7 typed as its red x lies within
    // it.
    probe.setWorkingPicture(1, GreyPicture(60, 40));
    QVERIFY(p.showActive());
    MeasurementSession& session = probe.session();
    // Marking the session saved inside guarded() lets the window catch up with it, so the title
    // starts unmarked and any mark seen later comes from the field under test.
    p.window->guarded([&] { session.markSaved(); });
    QVERIFY(!p.window->isWindowModified());
    const std::uint64_t before = session.revision();
    CheckedEdit* edit = probe.ui().field(Field(field));
    edit->setFocus(Qt::TabFocusReason);
    Type(typed);
    QCOMPARE(session.revision(), before); // typed, not yet taken
    Key(enter ? Qt::Key_Return : Qt::Key_Tab);

    QCOMPARE(p.dialogs.messages(), message.isEmpty() ? QStringList() : QStringList(message));
    QCOMPARE(edit->text(), shown);
    // Reads the value from the session and not from the field, since a refused text stays in the
    // field while the session keeps its old value.
    const double now = [&] {
        switch (Field(field)) {
        case Field::SampleBlueNm:
            return session.typedWavelengths(Side::Sample).first;
        case Field::SampleRedNm:
            return session.typedWavelengths(Side::Sample).second;
        case Field::ReferenceRedX:
            return double(session.spectrum(Side::Reference).RedX);
        default:
            return double(session.bandWidth());
        }
    }();
    QCOMPARE(now, value);
    // A message alone does not mean a refusal. For 120 there is a message but the field now shows
    // 99, so the value was taken; for "abc" the text is unchanged, so it was not. Only a taken
    // value may move the revision and mark the window.
    const bool taken = message.isEmpty() || shown != typed;
    QCOMPARE(session.revision() != before, taken);
    QCOMPARE(p.window->isWindowModified(), taken);
    // Enter, or a refusal, keeps the focus in the field; Tab otherwise goes on.
    QCOMPARE(QApplication::focusWidget() == edit, enter || !taken);
}

// Unlike leaving a field, takeFields() raises an error on text that is no number, and guarded()
// turns it into an error dialog. The window is never shown, so no focus change checks the fields
// first.
void MainWindowTest::conversionErrorReachesTheGuard() {
    testing::ScriptedDialogs dialogs;
    MainWindow window(EditionSettings::current(), dialogs);
    MainWindowProbe(window).ui().sampleFields.redNm->setText("abc");
    MainWindowProbe(window).ui().sampleFields.blueX->setText("7");
    window.guarded([&] { MainWindowProbe(window).takeFields(0); });
    QCOMPARE(dialogs.errors(), QStringList("'abc' is not a valid floating point value"));
    // The fields show the session again once the command has ended.
    QCOMPARE(MainWindowProbe(window).ui().sampleFields.redNm->text(), QString("720.0"));
    MainWindowProbe(window).ui().sampleFields.blueX->setText("7");
    MainWindowProbe(window).ui().sampleFields.blueY->setText("x1");
    window.guarded([&] { MainWindowProbe(window).takeFields(0); });
    QCOMPARE(dialogs.errors().last(), QString("'x1' is not a valid integer value"));
    // Fields read before the failing one keep their new values in the session; an error does not
    // roll them back.
    QCOMPARE(MainWindowProbe(window).sample().BlueX, 7); // read before the failing field
}

void MainWindowTest::closingWithAFieldInFocusChecksNothing() {
    testing::ScriptedDialogs dialogs;
    // Created with new so that the test decides when it is destroyed. The dialogs are declared
    // first and outlive it, so that anything shown during the teardown would still be recorded.
    auto* window = new MainWindow(EditionSettings::current(), dialogs);
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window));
    // The focus must really be in the field, with text its check would refuse, or the teardown
    // would have nothing to set off and the test would pass without proving anything.
    MainWindowProbe(*window).ui().sampleFields.blueNm->setFocus();
    MainWindowProbe(*window).ui().sampleFields.blueNm->setText("not a number");
    delete window; // the field loses the focus while the window is torn down
    QVERIFY(dialogs.shown.isEmpty());
}

void MainWindowTest::fiveStepsWithTheKeyboardAlone() {
    QTemporaryDir dir;
    testing::ProgramWindows p;
    MainWindowProbe probe(*p.window);
    const MainWindowControls& ui = probe.ui();
    ui.sampleFolders->setDirectory(kFolder);
    ui.referenceFolders->setDirectory(kFolder);
    QVERIFY(p.showActive());
    ui.sampleDrives->setFocus(Qt::TabFocusReason); // where the Tab order starts

    // 1. Load: Tab to each file list, the arrows to the photograph, Enter.
    Key(Qt::Key_Tab);
    Key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), ui.sampleFiles);
    LoadByKeys("sample_srgb_c100.jpg");
    // Three Tabs lead from the sample's file list over the reference's drives and folders to its
    // file list; Enter in LoadByKeys() has left the focus where it was.
    for (int i = 0; i < 3; ++i)
        Key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), ui.referenceFiles);
    LoadByKeys("reference_srgb.jpg");
    QVERIFY(probe.loaded(0) && probe.loaded(1));

    // 2 and 3. The ends, then the wavelengths, of each side; then the width.
    Key(Qt::Key_Tab);
    for (int side = 0; side < 2; ++side)
        for (const char* value : {"50", "66", "350", "54", "400", "700"}) {
            Type(QString::fromLatin1(value));
            Key(Qt::Key_Tab);
        }
    QCOMPARE(QApplication::focusWidget(), ui.bandWidthEdit);
    Type(QStringLiteral("11"));
    Key(Qt::Key_Tab); // into the trace group

    // 4. Absorbance against wavelength, and Make Plot.
    for (int i = 0; i < 4; ++i)
        Key(Qt::Key_Down);
    Key(Qt::Key_Tab);
    Key(Qt::Key_Down);
    QCOMPARE(ui.traceGroup->itemIndex(), 4);
    QCOMPARE(ui.abscissaGroup->itemIndex(), 1);
    Key(Qt::Key_M, Qt::ControlModifier);
    // Any message along the way, from a load, a field or the plot, fails here, with all the
    // messages joined into the output.
    QVERIFY2(p.dialogs.shown.isEmpty(), qPrintable(p.dialogs.messages().join('|')));
    QCOMPARE(probe.sample().RedX, 350);
    QCOMPARE(probe.reference().BlueWavelength, 400.0);
    QCOMPARE(probe.sample().SpectrumWidth, 11);
    QVERIFY(probe.ratio().RatioCount > 0);

    // 5. Export.
    p.dialogs.saveAnswer = dir.filePath("class.txt");
    Key(Qt::Key_S, Qt::ControlModifier);
    QVERIFY(QFileInfo(dir.filePath("class.txt")).size() > 0);
}

// QTEST_MAIN supplies main() with a QApplication, which the widgets need. The class with Q_OBJECT
// is defined in this .cpp, so its generated .moc has to be included after it.
QTEST_MAIN(MainWindowTest)
#include "test_main_window.moc"
