// SPDX-License-Identifier: GPL-3.0-or-later
// The main window on a small screen: it may be made smaller than its designed size, its
// designed area then scrolls whole with every control reachable, and it opens on the screen.
#include "main_window_probe.h"
#include "program_windows.h"
#include "window_layout.h"

#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QtTest>

using namespace prismara;
using namespace prismara::ui;
using prismara::ui::testing::ProgramWindows;

class SmallScreenTest : public QObject {
    Q_OBJECT
private slots:
    void designedSizeHasNoScrollBars_data();
    void designedSizeHasNoScrollBars();
    void smallerWindowScrollsTheDesignedArea_data();
    void smallerWindowScrollsTheDesignedArea();
    void windowIsPlacedWhollyOnTheScreen();
};

namespace {

void BothEditions() {
    QTest::addColumn<bool>("classic");
    QTest::newRow("current") << false;
    QTest::newRow("classic") << true;
}

} // namespace

void SmallScreenTest::designedSizeHasNoScrollBars_data() {
    BothEditions();
}

void SmallScreenTest::designedSizeHasNoScrollBars() {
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

void SmallScreenTest::smallerWindowScrollsTheDesignedArea_data() {
    BothEditions();
}

void SmallScreenTest::smallerWindowScrollsTheDesignedArea() {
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

void SmallScreenTest::windowIsPlacedWhollyOnTheScreen() {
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

QTEST_MAIN(SmallScreenTest)
#include "test_small_screens.moc"
