// SPDX-License-Identifier: GPL-3.0-or-later
// Picture panes that fit and zoom, the pointer's readout and magnifier, the window's growth
// and the commands' keys.
#include "main_window_probe.h"
#include "picture_zoom.h"
#include "pixel_readout.h"
#include "plot_test_support.h"
#include "program_windows.h"
#include "qt_warnings.h"
#include "window_growth.h"
#include "window_layout.h"

#include <QLabel>
#include <QMenuBar>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

using namespace prismara;
using namespace prismara::ui;

namespace {

using Program = testing::ProgramWindows;

QPoint Scroll(const QScrollArea* pane) {
    return QPoint(pane->horizontalScrollBar()->value(), pane->verticalScrollBar()->value());
}

// A photograph written as a JPEG file, loaded as the user loads it.
void LoadPhotograph(Program& p, int side, QSize size, const QTemporaryDir& dir) {
    const QString path =
        dir.filePath(QStringLiteral("photo-%1x%2.jpg").arg(size.width()).arg(size.height()));
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(QColor(40, 90, 160));
    QVERIFY(picture.save(path, "JPG"));
    MainWindowProbe(*p.window).loadSpectrumImage(path, side);
    QVERIFY(MainWindowProbe(*p.window).loaded(side));
}

// The picture point a pane shows under a point of its viewport: the picture spread over the
// whole of its control, as the reduced view draws it (at natural size and above, the zoom).
QPointF ShownPoint(const PicturePane* pane, QPointF at) {
    const QSizeF picture = pane->picture()->picture().size();
    const QSizeF shown = pane->picture()->size();
    const QPointF onControl = at + QPointF(Scroll(pane));
    return QPointF(onControl.x() * picture.width() / shown.width(),
                   onControl.y() * picture.height() / shown.height());
}

} // namespace

// The main window on a small screen: it may be made smaller than its designed size, its
// designed area then scrolls whole with every control reachable, and it opens on the screen.
using prismara::ui::testing::ProgramWindows;

class PicturePanesTest : public QObject {
    Q_OBJECT
private slots:
    void init() { testing::FailOnQtWarnings(); }
    void pixelUnderAPoint_data();
    void pixelUnderAPoint();
    void clickLandsOnTheSamePixelAtEveryZoomAndScroll();
    void zoomStepsAndFit();
    void controlWheelZoomKeepsThePointUnderThePointer();
    void controlWheelZoomFromFitKeepsTheShownPixelUnderThePointer_data();
    void controlWheelZoomFromFitKeepsTheShownPixelUnderThePointer();
    void largePhotographOpensFittedSmallOneAtNaturalSize();
    void readoutAndMagnifierFollowThePointer();
    void readoutText_data();
    void readoutText();
    void designedSizeKeepsEveryControlInPlace_data();
    void designedSizeKeepsEveryControlInPlace();
    void enlargedWindowGivesThePanesAndThePlotTheRoom_data();
    void enlargedWindowGivesThePanesAndThePlotTheRoom();
    void windowSizeIsRememberedBetweenRuns();
    void keysTriggerTheirCommands_data();
    void keysTriggerTheirCommands();
    void printPlotKeyPrintsThePlot();
    void designedSizeHasNoScrollBars_data();
    void designedSizeHasNoScrollBars();
    void smallerWindowScrollsTheDesignedArea_data();
    void smallerWindowScrollsTheDesignedArea();
    void windowIsPlacedWhollyOnTheScreen();
};

void PicturePanesTest::pixelUnderAPoint_data() {
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QPoint>("scroll");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<QPoint>("pixel");
    QTest::newRow("natural") << 1.0 << QPoint(0, 0) << QPointF(80, 190) << QPoint(80, 190);
    QTest::newRow("natural, scrolled")
        << 1.0 << QPoint(300, 200) << QPointF(50, 60) << QPoint(350, 260);
    QTest::newRow("between pixels")
        << 1.0 << QPoint(0, 0) << QPointF(10.75, 20.5) << QPoint(10, 20);
    QTest::newRow("x2, left half") << 2.0 << QPoint(0, 0) << QPointF(160, 380) << QPoint(80, 190);
    QTest::newRow("x2, right half") << 2.0 << QPoint(0, 0) << QPointF(161, 381) << QPoint(80, 190);
    QTest::newRow("x2, scrolled") << 2.0 << QPoint(1401, 101) << QPointF(239, 279)
                                  << QPoint(820, 190);
    QTest::newRow("x3, last of the square")
        << 3.0 << QPoint(6, 0) << QPointF(2.99, 0) << QPoint(2, 0);
    QTest::newRow("x3, next square") << 3.0 << QPoint(6, 0) << QPointF(3, 0) << QPoint(3, 0);
    QTest::newRow("half") << 0.5 << QPoint(0, 0) << QPointF(40, 95) << QPoint(80, 190);
    QTest::newRow("half, scrolled") << 0.5 << QPoint(10, 5) << QPointF(31, 91) << QPoint(82, 192);
    QTest::newRow("fit of 900 in 498")
        << 498.0 / 900 << QPoint(0, 0) << QPointF(79, 189) << QPoint(142, 341);
}

void PicturePanesTest::pixelUnderAPoint() {
    QFETCH(double, zoom);
    QFETCH(QPoint, scroll);
    QFETCH(QPointF, point);
    QFETCH(QPoint, pixel);
    QCOMPARE(PicturePixelAt(point, scroll, QSizeF(zoom, zoom)), pixel);
}

void PicturePanesTest::clickLandsOnTheSamePixelAtEveryZoomAndScroll() {
    Program p;
    QVERIFY(p.showActive());
    const QImage picture = testing::GradientPicture(1600, 1200);
    MainWindowProbe(*p.window).setWorkingPicture(0, picture);
    MainWindowProbe(*p.window).picture(0)->setPicture(picture);
    PicturePane* pane = MainWindowProbe(*p.window).ui().sampleScroll;
    QSignalSpy clicks(MainWindowProbe(*p.window).ui().samplePicture, &PictureControl::clicked);
    const QPoint target(352, 264); // a pixel every zoom below natural size starts a square at
    for (double zoom : {0.125, 0.5, 1.0, 2.0, 3.0, 8.0}) {
        for (QPoint wanted : {QPoint(5, 7), QPoint(250, 140), QPoint(480, 280)}) {
            pane->zoomAt(zoom, QPointF(0, 0));
            pane->horizontalScrollBar()->setValue(int(target.x() * zoom) - wanted.x());
            pane->verticalScrollBar()->setValue(int(target.y() * zoom) - wanted.y());
            const QPoint at(int(std::ceil(target.x() * zoom)) - Scroll(pane).x(),
                            int(std::ceil(target.y() * zoom)) - Scroll(pane).y());
            QVERIFY(pane->viewport()->rect().contains(at));
            clicks.clear();
            QTest::mouseClick(p.window->windowHandle(), Qt::LeftButton, {},
                              pane->viewport()->mapTo(p.window.get(), at));
            QCOMPARE(clicks.size(), 1);
            QVERIFY2(clicks.first().first().toPoint() == target,
                     qPrintable(QStringLiteral("zoom %1, scroll %2,%3")
                                    .arg(zoom)
                                    .arg(Scroll(pane).x())
                                    .arg(Scroll(pane).y())));
        }
    }
}

void PicturePanesTest::zoomStepsAndFit() {
    QCOMPARE(NextZoom(1.0, +1), 2.0);
    QCOMPARE(NextZoom(2.0, +1), 3.0);
    QCOMPARE(NextZoom(1.0, -1), 0.5);
    QCOMPARE(NextZoom(498.0 / 900, +1), 1.0); // from a fitted picture to natural size
    QCOMPARE(NextZoom(498.0 / 900, -1), 0.5);
    QCOMPARE(NextZoom(kMaxZoom, +1), kMaxZoom);
    QCOMPARE(NextZoom(kMinZoom, -1), kMinZoom);
    QCOMPARE(FitZoom(QSize(900, 360), QSize(498, 298)), 498.0 / 900);
    QCOMPARE(ZoomedSize(QSize(900, 360), 498.0 / 900), QSize(498, 199));
    // 199.2 rows shown as 199: the pointer is mapped by what is shown.
    QCOMPARE(ShownScale(QSize(900, 360), 498.0 / 900), QSizeF(498.0 / 900, 199.0 / 360));
    QCOMPARE(ShownScale(QSize(900, 360), 3.0), QSizeF(3.0, 3.0));
    QCOMPARE(FitZoom(QSize(2448, 3264), QSize(498, 298)), 298.0 / 3264);
    // A small picture fitted is magnified by whole multiples: each pixel a crisp square.
    QCOMPARE(FitZoom(QSize(204, 88), QSize(498, 298)), 2.0);
}

void PicturePanesTest::controlWheelZoomKeepsThePointUnderThePointer() {
    Program p;
    QVERIFY(p.showActive());
    const QImage picture = testing::GradientPicture(1600, 1200);
    MainWindowProbe(*p.window).picture(0)->setPicture(picture);
    PicturePane* pane = MainWindowProbe(*p.window).ui().sampleScroll;
    pane->horizontalScrollBar()->setValue(400);
    pane->verticalScrollBar()->setValue(300);
    const QPointF at(200.0, 120.0);
    for (int notch : {+1, +1, -1, -1, -1}) {
        const double before = pane->zoom();
        const QPointF under = (at + QPointF(Scroll(pane))) / before; // in picture pixels
        QWheelEvent wheel(at, pane->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120 * notch),
                          Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(pane->viewport(), &wheel);
        QCOMPARE(pane->zoom(), NextZoom(before, notch));
        const QPointF now = (at + QPointF(Scroll(pane))) / pane->zoom();
        QVERIFY2((now - under).manhattanLength() <= 1.0 / pane->zoom() + 1e-9,
                 qPrintable(QStringLiteral("zoom %1").arg(pane->zoom())));
    }
    // Without Ctrl the wheel scrolls as before.
    const double zoom = pane->zoom();
    QWheelEvent plain(at, pane->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    const int top = Scroll(pane).y();
    QApplication::sendEvent(pane->viewport(), &plain);
    QCOMPARE(pane->zoom(), zoom);
    QVERIFY(Scroll(pane).y() > top);
}

void PicturePanesTest::controlWheelZoomFromFitKeepsTheShownPixelUnderThePointer_data() {
    QTest::addColumn<QSize>("photograph");
    QTest::newRow("wide: the zoomed picture still shorter than the pane") << QSize(1800, 720);
    QTest::newRow("tall: the zoomed picture still narrower than the pane") << QSize(700, 1400);
    // Fitted to the 498 x 298 pane, these pictures' shorter sides take a fraction of a pixel
    // less than the zoom gives (296 rows for 296.9, 496 columns for 496.7, ...).
    QTest::newRow("just larger than the pane, short at the bottom") << QSize(520, 310);
    QTest::newRow("to natural size, shorter at the bottom") << QSize(530, 300);
    QTest::newRow("to a half, short at the right") << QSize(995, 597);
    QTest::newRow("to a quarter, short at the right") << QSize(1600, 1200);
}

// A step from Fit keeps the point where the fitted picture shows it, near the far corner and
// the short edges too: within a screen pixel, which is a picture pixel at natural size and
// above.
void PicturePanesTest::controlWheelZoomFromFitKeepsTheShownPixelUnderThePointer() {
    QFETCH(QSize, photograph);
    QTemporaryDir dir;
    Program p;
    QVERIFY(p.showActive());
    LoadPhotograph(p, 0, photograph, dir);
    PicturePane* pane = MainWindowProbe(*p.window).ui().sampleScroll;
    QVERIFY(pane->fitting());
    const QSize fitted = pane->picture()->size();
    // Three pixels in from the bottom right corner, and every row and column near the far
    // edges, where the shown picture and its zoom part most.
    QList<QPointF> points{QPointF(fitted.width() - 4, fitted.height() - 4)};
    for (int i = 1; i <= 40; ++i)
        for (int across : {3, 150, 290}) {
            points.append(QPointF(std::min(across, fitted.width() - 1), fitted.height() - i));
            points.append(QPointF(fitted.width() - i, std::min(across, fitted.height() - 1)));
        }
    for (const QPointF& pixel : points) {
        const QPointF at = pixel + QPointF(0.5, 0.5);
        pane->fitToPane();
        const double before = pane->zoom();
        const QPointF under = ShownPoint(pane, at);
        QWheelEvent wheel(at, pane->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(pane->viewport(), &wheel);
        QCOMPARE(pane->zoom(), NextZoom(before, +1));
        const QPointF apart = ShownPoint(pane, at) - under;
        const double screenX = std::abs(apart.x()) * pane->picture()->width() / photograph.width();
        const double screenY =
            std::abs(apart.y()) * pane->picture()->height() / photograph.height();
        QVERIFY2(screenX <= 1 && screenY <= 1,
                 qPrintable(QStringLiteral("at (%1, %2): %3, %4 screen pixels apart at zoom %5")
                                .arg(at.x())
                                .arg(at.y())
                                .arg(screenX)
                                .arg(screenY)
                                .arg(pane->zoom())));
    }
    // Fitting again shows the whole picture with nothing to scroll.
    pane->fitToPane();
    QCOMPARE(pane->picture()->size(), fitted);
    QCOMPARE(Scroll(pane), QPoint(0, 0));
    QVERIFY(!pane->horizontalScrollBar()->isVisible());
    QVERIFY(!pane->verticalScrollBar()->isVisible());
}

void PicturePanesTest::largePhotographOpensFittedSmallOneAtNaturalSize() {
    QTemporaryDir dir;
    Program p;
    QVERIFY(p.showActive());
    LoadPhotograph(p, 0, QSize(1800, 720), dir);
    PicturePane* pane = MainWindowProbe(*p.window).ui().sampleScroll;
    QVERIFY(pane->fitting());
    QCOMPARE(pane->zoom(), 498.0 / 1800);
    QVERIFY(pane->viewport()->rect().contains(pane->picture()->geometry()));
    QCOMPARE(pane->picture()->picture().size(), QSize(1800, 720)); // the copy stays whole

    p.window->resize(p.window->size() + QSize(400, 200)); // the fitted picture grows with the pane
    QTRY_COMPARE(pane->zoom(), 698.0 / 1800);

    MainWindowProbe(*p.window).ui().naturalSizeAction->trigger();
    QCOMPARE(pane->zoom(), 1.0);
    QVERIFY(!pane->fitting());

    LoadPhotograph(p, 1, QSize(120, 80), dir);
    QCOMPARE(MainWindowProbe(*p.window).ui().referenceScroll->zoom(), 1.0);
    QCOMPARE(MainWindowProbe(*p.window).picture(1)->size(), QSize(120, 80));
}

void PicturePanesTest::readoutAndMagnifierFollowThePointer() {
    Program p;
    QVERIFY(p.showActive());
    const QImage picture = testing::GradientPicture(300, 200);
    MainWindowProbe(*p.window).setWorkingPicture(1, picture);
    MainWindowProbe(*p.window).picture(1)->setPicture(
        picture.convertToFormat(QImage::Format_RGB32));
    PicturePane* pane = MainWindowProbe(*p.window).ui().referenceScroll;
    pane->zoomAt(2.0, QPointF(0, 0));
    QTest::mouseMove(p.window->windowHandle(),
                     pane->viewport()->mapTo(p.window.get(), QPoint(47, 31)));
    const QRgb colour = picture.pixel(23, 15);
    QTRY_COMPARE(MainWindowProbe(*p.window).ui().pointerReadout->text(),
                 QStringLiteral("Reference   x 23, y 15   R %1, G %2, B %3")
                     .arg(qRed(colour))
                     .arg(qGreen(colour))
                     .arg(qBlue(colour)));
    QVERIFY(pane->magnifier()->isVisible());
    QCOMPARE(pane->magnifier()->centre(), QPoint(23, 15));
    // Near the top left corner, the magnifier keeps to the opposite one.
    QVERIFY(pane->magnifier()->geometry().left() > pane->width() / 2);
    QVERIFY(pane->magnifier()->geometry().top() > pane->height() / 2);
}

void PicturePanesTest::readoutText_data() {
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QString>("text");
    QImage colour(4, 3, QImage::Format_BGR888);
    colour.fill(QColor(1, 2, 3));
    colour.setPixel(3, 2, qRgb(255, 128, 0));
    QImage grey(4, 3, QImage::Format_Grayscale8);
    grey.fill(77);
    QTest::newRow("colour") << colour << QPoint(3, 2) << "Sample   x 3, y 2   R 255, G 128, B 0";
    QTest::newRow("corner") << colour << QPoint(0, 0) << "Sample   x 0, y 0   R 1, G 2, B 3";
    QTest::newRow("grey") << grey << QPoint(1, 1) << "Sample   x 1, y 1   R 77, G 77, B 77";
    QTest::newRow("beyond the picture") << colour << QPoint(4, 0) << "";
    QTest::newRow("no picture") << QImage() << QPoint(0, 0) << "";
}

void PicturePanesTest::readoutText() {
    QFETCH(QImage, picture);
    QFETCH(QPoint, pixel);
    QFETCH(QString, text);
    QCOMPARE(PixelReadoutText(QStringLiteral("Sample"), picture, pixel), text);
}

void PicturePanesTest::designedSizeKeepsEveryControlInPlace_data() {
    QTest::addColumn<bool>("classic");
    QTest::newRow("current") << false;
    QTest::newRow("classic") << true;
}

void PicturePanesTest::designedSizeKeepsEveryControlInPlace() {
    QFETCH(bool, classic);
    Program p(classic);
    QVERIFY(p.showActive());
    const QWidget* area = MainWindowProbe(*p.window).ui().clientArea;
    QCOMPARE(area->size(), ClientSize(classic));
    int checked = 0;
    for (const QWidget* control : area->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QRect designed = ControlGeometry(control->objectName(), classic);
        if (designed.isNull())
            continue;
        ++checked;
        // Captions and headings may grow rightwards to show their whole text; nothing else
        // moves.
        QCOMPARE(control->pos(), designed.topLeft());
        QCOMPARE(control->height(), designed.height());
        if (qobject_cast<const QLabel*>(control))
            QVERIFY(control->width() >= designed.width());
        else
            QCOMPARE(control->width(), designed.width());
    }
    QVERIFY(checked >= 40);
    // The status line lies below the client area, not over it.
    QVERIFY(
        MainWindowProbe(*p.window).ui().pointerReadout->mapTo(p.window.get(), QPoint(0, 0)).y() >=
        area->geometry().bottom());
}

void PicturePanesTest::enlargedWindowGivesThePanesAndThePlotTheRoom_data() {
    QTest::addColumn<bool>("classic");
    QTest::newRow("current") << false;
    QTest::newRow("classic") << true;
}

void PicturePanesTest::enlargedWindowGivesThePanesAndThePlotTheRoom() {
    QFETCH(bool, classic);
    Program p(classic);
    QVERIFY(p.showActive());
    const MainWindowControls& ui = MainWindowProbe(*p.window).ui();
    const QSize extra(300, 200);
    p.window->resize(p.window->size() + extra);
    QTRY_COMPARE(ui.clientArea->size(), ClientSize(classic) + extra);
    auto designed = [classic](const char* name) {
        return ControlGeometry(QString::fromLatin1(name), classic);
    };
    QCOMPARE(ui.sampleScroll->size(), designed("sampleScroll").size() + QSize(150, 100));
    QCOMPARE(ui.referenceScroll->size(), designed("referenceScroll").size() + QSize(150, 100));
    QCOMPARE(ui.referenceScroll->geometry().right(),
             ui.clientArea->width() - 1 -
                 (ClientSize(classic).width() - designed("referenceScroll").right() - 1));
    QCOMPARE(ui.plot->size(), designed("plot").size() + QSize(300, 100));
    // The rest keeps its size, beside the pictures and the plot.
    QCOMPARE(ui.sampleFiles->geometry(), designed("sampleFiles").translated(150, 0));
    QCOMPARE(ui.makePlotButton->geometry(), designed("makePlotButton").translated(0, 100));
    QCOMPARE(ui.bandWidthEdit->geometry(), designed("bandWidthEdit").translated(300, 100));
    QVERIFY(ui.sampleScroll->geometry().right() < ui.sampleFiles->geometry().left());
    QVERIFY(ui.referenceFiles->geometry().right() < ui.referenceScroll->geometry().left());
    QVERIFY(ui.plot->geometry().right() < ui.bandWidthEdit->geometry().left());

    p.window->resize(p.window->size() - extra); // back to the designed places
    QTRY_COMPARE(ui.sampleScroll->geometry(), designed("sampleScroll"));
    QCOMPARE(ui.plot->geometry(), designed("plot"));
}

void PicturePanesTest::windowSizeIsRememberedBetweenRuns() {
    QTemporaryDir dir;
    QSettings settings(dir.filePath("prismara.ini"), QSettings::IniFormat);
    QSize saved;
    {
        Program p;
        QVERIFY(p.showActive());
        p.window->resize(p.window->size() + QSize(120, 60));
        saved = p.window->size();
        p.window->saveWindowSize(settings);
    }
    Program p;
    p.window->restoreWindowSize(settings);
    QVERIFY(p.showActive());
    // As saved where the screen has room; never beyond the screen nor below the window's
    // smallest size (its designed area then scrolls).
    const QSize room = p.window->screen()->availableSize();
    QCOMPARE(p.window->size(), saved.boundedTo(room).expandedTo(p.window->minimumSize()));
    QVERIFY(MainWindowProbe(*p.window).ui().clientArea->width() >= ClientSize(false).width());

    Program fresh; // nothing saved: the designed size
    QSettings empty(dir.filePath("empty.ini"), QSettings::IniFormat);
    fresh.window->restoreWindowSize(empty);
    QVERIFY(fresh.showActive());
    QCOMPARE(MainWindowProbe(*fresh.window).ui().clientArea->size(), ClientSize(false));
}

void PicturePanesTest::keysTriggerTheirCommands_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QKeySequence>("keys");
    QTest::newRow("load sample") << "loadSampleAction" << QKeySequence("Ctrl+L");
    QTest::newRow("load reference") << "loadReferenceAction" << QKeySequence("Ctrl+R");
    QTest::newRow("make plot") << "makePlotAction" << QKeySequence("Ctrl+M");
    QTest::newRow("export") << "exportAction" << QKeySequence("Ctrl+S");
    QTest::newRow("csv export") << "csvExportAction" << QKeySequence("Ctrl+Shift+S");
    QTest::newRow("print the plot") << "printPlotAction" << QKeySequence("Ctrl+P");
    QTest::newRow("quit") << "exitAction" << QKeySequence("Ctrl+Q");
    QTest::newRow("zoom in") << "zoomInAction" << QKeySequence("Ctrl+=");
    QTest::newRow("zoom out") << "zoomOutAction" << QKeySequence("Ctrl+-");
    QTest::newRow("fit") << "fitToPaneAction" << QKeySequence("Ctrl+0");
    QTest::newRow("natural size") << "naturalSizeAction" << QKeySequence("Ctrl+1");
}

void PicturePanesTest::keysTriggerTheirCommands() {
    QFETCH(QString, action);
    QFETCH(QKeySequence, keys);
    testing::PlotWindow p;
    QVERIFY(p.showActive());
    p.loadBoth();
    MainWindowProbe(*p.window).picture(0)->setPicture(testing::GradientPicture(600, 400));
    auto* command = p.window->findChild<QAction*>(action);
    QVERIFY(command);
    QVERIFY(command->shortcuts().contains(keys));
    // The key works with the focus in a field too, and shows beside the command in its menu.
    MainWindowProbe(*p.window).ui().sampleFields.blueX->setFocus();
    QSignalSpy triggered(command, &QAction::triggered);
    QTest::keySequence(p.window.get(), keys);
    QCOMPARE(triggered.size(), 1);
    QVERIFY(!command->associatedObjects().isEmpty());

    // What each command did, as far as a script can see it.
    const MainWindowControls& ui = MainWindowProbe(*p.window).ui();
    if (action == "loadSampleAction" || action == "loadReferenceAction")
        QCOMPARE(p.dialogs.openRequests.size(), 1);
    else if (action == "makePlotAction")
        QVERIFY(MainWindowProbe(*p.window).session().spectrum(Side::Sample).Count > 0);
    else if (action == "exportAction" || action == "csvExportAction")
        QCOMPARE(p.dialogs.saveRequests.size(), 1);
    else if (action == "exitAction")
        QVERIFY(!p.window->isVisible());
    else if (action == "zoomInAction")
        QCOMPARE(ui.sampleScroll->zoom(), 2.0);
    else if (action == "zoomOutAction")
        QCOMPARE(ui.sampleScroll->zoom(), 0.5);
    else if (action == "fitToPaneAction")
        QVERIFY(ui.sampleScroll->fitting() && ui.sampleScroll->zoom() < 1.0);
    else if (action == "naturalSizeAction")
        QCOMPARE(ui.sampleScroll->zoom(), 1.0);
}

void PicturePanesTest::printPlotKeyPrintsThePlot() {
    // Ctrl+P prints the plot through the plot's own print path: its print dialog and no
    // message; File > Print still shows its message.
    testing::PlotWindow p;
    QVERIFY(p.showActive());
    QTemporaryDir dir;
    MainWindowProbe(*p.window).printer().setOutputFormat(QPrinter::PdfFormat);
    MainWindowProbe(*p.window).printer().setOutputFileName(dir.filePath("plot.pdf"));
    p.dialogs.printAnswer = true;
    QTest::keySequence(p.window.get(), QKeySequence("Ctrl+P"));
    QCOMPARE(p.dialogs.printDialogCount, 1);
    QVERIFY(p.dialogs.messages().isEmpty());
    QVERIFY(QFileInfo(dir.filePath("plot.pdf")).size() > 0);
    MainWindowProbe(*p.window).ui().printAction->trigger();
    QCOMPARE(p.dialogs.printDialogCount, 2);
    QCOMPARE(p.dialogs.messages().size(), 1);
}

namespace {

void BothEditions() {
    QTest::addColumn<bool>("classic");
    QTest::newRow("current") << false;
    QTest::newRow("classic") << true;
}

} // namespace

void PicturePanesTest::designedSizeHasNoScrollBars_data() {
    BothEditions();
}

void PicturePanesTest::designedSizeHasNoScrollBars() {
    QFETCH(bool, classic);
    ProgramWindows p(classic);
    p.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.window.get()));
    const MainWindowControls& ui = MainWindowProbe(*p.window).ui();
    // The client area where it always was, at its designed size, nothing to scroll.
    QCOMPARE(ui.clientArea->size(), ClientSize(classic));
    QCOMPARE(ui.clientArea->mapTo(p.window.get(), QPoint(0, 0)),
             QPoint(0, p.window->menuBar()->height()));
    QVERIFY(!ui.clientScroller->horizontalScrollBar()->isVisible());
    QVERIFY(!ui.clientScroller->verticalScrollBar()->isVisible());
    QCOMPARE(p.window->statusBar()->height(), kStatusLineHeight);
}

void PicturePanesTest::smallerWindowScrollsTheDesignedArea_data() {
    BothEditions();
}

void PicturePanesTest::smallerWindowScrollsTheDesignedArea() {
    QFETCH(bool, classic);
    ProgramWindows p(classic);
    QVERIFY(p.window->minimumWidth() <= 1024 && p.window->minimumHeight() <= 600);
    p.window->resize(p.window->minimumSize());
    p.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.window.get()));
    const MainWindowControls& ui = MainWindowProbe(*p.window).ui();
    // The controls keep their designed places and sizes; the area scrolls instead.
    QCOMPARE(ui.clientArea->size(), ClientSize(classic));
    QVERIFY(ui.clientScroller->verticalScrollBar()->isVisible());
    // Every control can be scrolled into view: the last ones of the five steps too.
    const QList<QWidget*> lastOnes = {ui.makePlotButton, ui.exportButton, ui.referenceFields.redY,
                                      ui.bandWidthEdit, ui.referenceScroll};
    for (QWidget* control : lastOnes) {
        ui.clientScroller->ensureWidgetVisible(control, 0, 0);
        // A field is brought into view where its text cursor is, at its left.
        const QRect shown(control->mapTo(ui.clientScroller->viewport(), QPoint(0, 0)),
                          QSize(std::min(control->width(), 8), control->height()));
        QVERIFY2(ui.clientScroller->viewport()->rect().contains(shown),
                 qPrintable(control->objectName()));
    }
}

void PicturePanesTest::windowIsPlacedWhollyOnTheScreen() {
    ProgramWindows p;
    p.window->move(-300, -200); // a frame above and left of the screen, as a first start was
    p.window->placeOnScreen();
    p.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.window.get()));
    p.window->placeOnScreen();
    const QRect free = p.window->screen()->availableGeometry();
    const QRect frame = p.window->frameGeometry();
    QCOMPARE(frame.topLeft(), free.topLeft());
    // On a screen at least the window's smallest size, all of it is on the screen.
    if (free.width() >= p.window->minimumWidth() && free.height() >= p.window->minimumHeight())
        QVERIFY(free.contains(frame));
}

QTEST_MAIN(PicturePanesTest)
#include "test_picture_panes.moc"
