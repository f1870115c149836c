// SPDX-License-Identifier: GPL-3.0-or-later
// Zooming the pictures, the keys of the commands, the pointer's readout and a window that grows.
#include "main_window.h"

#include "pixel_readout.h"
#include "plot_toolbar.h"
#include "window_growth.h"
#include "window_layout.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>

namespace prismara::ui {

namespace {

const QString kSizeKey = QStringLiteral("mainWindow/size");
const QString kMaximizedKey = QStringLiteral("mainWindow/maximized");

} // namespace

void MainWindow::connectViewAndPlotCommands() {
    auto asCommand = [this](auto handler) { return [this, handler] { command(handler); }; };
    connect(ui_.zoomInAction, &QAction::triggered, this, [this] { zoomTarget()->zoomStep(+1); });
    connect(ui_.zoomOutAction, &QAction::triggered, this, [this] { zoomTarget()->zoomStep(-1); });
    connect(ui_.fitToPaneAction, &QAction::triggered, this, [this] { zoomTarget()->fitToPane(); });
    connect(ui_.naturalSizeAction, &QAction::triggered, this,
            [this] { zoomTarget()->showNaturalSize(); });
    // The commands do what their buttons do, and nothing while the buttons are disabled.
    connect(ui_.makePlotAction, &QAction::triggered, this, [this] {
        if (ui_.makePlotButton->isEnabled())
            command([this] { makePlot(); });
    });
    connect(ui_.exportAction, &QAction::triggered, this, [this] {
        if (ui_.exportButton->isEnabled())
            command([this] { exportText(); });
    });
    connect(ui_.printPlotAction, &QAction::triggered, this,
            asCommand([this] { ui_.plot->toolBar()->printPlot(); }));
    connect(ui_.plotMenu, &QMenu::aboutToShow, this, [this] {
        ui_.makePlotAction->setEnabled(ui_.makePlotButton->isEnabled());
        ui_.exportAction->setEnabled(ui_.exportButton->isEnabled());
    });
    connect(ui_.plotMenu, &QMenu::aboutToHide, this, [this] {
        // Enabled again for the keys, which check the buttons themselves.
        ui_.makePlotAction->setEnabled(true);
        ui_.exportAction->setEnabled(true);
    });

    for (Side side : kBothSides) {
        PicturePane* pane = side == Side::Sample ? ui_.sampleScroll : ui_.referenceScroll;
        pane->setContextMenu(ui_.viewMenu);
        connect(pane, &PicturePane::activated, this, [this, pane] { zoomTarget_ = pane; });
        connect(pane->picture(), &PictureControl::pointerMoved, this,
                [this, side](QPoint pixel) { showPointerReadout(side, pixel); });
        connect(pane->picture(), &PictureControl::pointerLeft, ui_.pointerReadout, &QLabel::clear);
    }
}

PicturePane* MainWindow::zoomTarget() const {
    return zoomTarget_ ? zoomTarget_ : ui_.sampleScroll;
}

void MainWindow::showPointerReadout(Side side, QPoint pixel) {
    // The clean photograph's values, not the markers'; a picture shown only to be refused
    // has no working copy and reads from the pane.
    const QImage& picture = loadedOf(side) ? bitmapOf(side) : pictureOf(side)->picture();
    ui_.pointerReadout->setText(
        PixelReadoutText(QString::fromLatin1(prismara::SideTitle(side)), picture, pixel));
}

void MainWindow::growWithTheWindow() {
    // The status line sits below the client area, which keeps its designed size.
    ui_.pointerReadout = new QLabel(this);
    ui_.pointerReadout->setObjectName(QStringLiteral("pointerReadout"));
    statusBar()->setObjectName(QStringLiteral("statusLine"));
    statusBar()->addWidget(ui_.pointerReadout, 1);
    statusBar()->setFixedHeight(kStatusLineHeight);
    const QSize client = ClientSize(session_.edition().isClassic());
    new WindowGrowth(*ui_.clientArea, client, ui_.sampleScroll, ui_.referenceScroll, ui_.plot);
    // Smaller than designed only where the screen is smaller, down to what a small laptop
    // offers. (The window starts at its designed size once its menus are built.)
    setMinimumSize(kSmallestWindow.boundedTo(client));
}

void MainWindow::placeOnScreen() {
    const QScreen* screen = this->screen();
    if (!screen || isMaximized() || isFullScreen())
        return;
    const QRect free = screen->availableGeometry();
    // The frame is the window system's: known once the window is shown, none before.
    const QRect frame = frameGeometry(), inner = geometry();
    const QSize frameSize(frame.width() - inner.width(), frame.height() - inner.height());
    resize(size().boundedTo(free.size() - frameSize).expandedTo(minimumSize()));
    if (!free.contains(frameGeometry()))
        move(free.topLeft());
}

void MainWindow::restoreWindowSize(QSettings& settings) {
    const QSize saved = settings.value(kSizeKey).toSize();
    if (saved.isValid()) {
        QSize size = saved.expandedTo(minimumSize());
        if (const QScreen* screen = this->screen())
            size = size.boundedTo(screen->availableSize()).expandedTo(minimumSize());
        resize(size);
    }
    if (settings.value(kMaximizedKey, false).toBool())
        setWindowState(windowState() | Qt::WindowMaximized);
}

void MainWindow::saveWindowSize(QSettings& settings) const {
    settings.setValue(kSizeKey, isMaximized() ? normalGeometry().size() : size());
    settings.setValue(kMaximizedKey, isMaximized());
}

} // namespace prismara::ui
