// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot_toolbar.h"

#include "plot_cursor.h"
#include "plot_edit_dialog.h"
#include "plot_output.h"
#include "spectrum_plot.h"
#include "user_dialogs.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace prismara::ui {

namespace {

// Builds the plot's row of tool buttons, with icons painted in code, and turns clicks into calls
// on the plot. The plot holds the paused state, the drag mode and the cursor's visibility;
// handlers change them there, and syncWithPlot copies them back to the pressed state of the
// buttons. Saving and printing first ask through the plot's dialogs, then hand over to the plot
// output functions, which return an empty text on success or a message to show. The style argument
// selects between the screen look and the paper look on that same path.
enum Glyph {
    kResume,
    kPause,
    kScroll,
    kZoomMode,
    kZoomIn,
    kZoomOut,
    kZoomBox,
    kCursor,
    kEdit,
    kCopy,
    kSave,
    kPrint
};

// Shared by the three zoom glyphs that show a lens. The circle spans 1.5 to 10.5 both ways, so its
// centre is (6, 6), where the plus and minus are drawn. The painter is left with the thick handle
// pen, so a caller sets its own pen before drawing more.
void DrawMagnifier(QPainter& p, const QColor& ink) {
    p.setPen(QPen(ink, 1.6));
    p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
    p.setPen(QPen(ink, 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
}

// Small drawn glyphs, so the toolbar needs no picture files and looks the same everywhere.
QIcon GlyphIcon(int glyph) {
    // 32 pixels a side with a scale of 2 gives the 16-unit grid the coordinates below are written
    // in: x = 8 lands on pixel 32 / 2 = 16, the middle.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(2, 2); // drawn on a 16 x 16 grid, kept sharp on dense screens
    const QColor ink(40, 40, 40);
    const QColor accent(30, 110, 200);
    switch (glyph) {
    case kResume: {
        QPainterPath path;
        path.moveTo(4, 2);
        path.lineTo(13, 8);
        path.lineTo(4, 14);
        path.closeSubpath();
        p.fillPath(path, QColor(30, 150, 60));
        break;
    }
    case kPause:
        p.fillRect(QRectF(3.5, 2.5, 3.5, 11), ink);
        p.fillRect(QRectF(9, 2.5, 3.5, 11), ink);
        break;
    case kScroll: {
        p.setPen(QPen(ink, 1.4));
        p.drawLine(QPointF(8, 1.5), QPointF(8, 14.5));
        p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
        QPainterPath heads;
        // Each entry is an arrow's tip followed by the two corners of its base. The upper head has
        // its tip at y 0.5 and its base at y 3.5, from x 5.5 to 10.5, so it is 3 high and 5 wide
        // and covers the shaft's end at y 1.5.
        for (const auto& [tip, a, b] :
             {std::tuple{QPointF(8, 0.5), QPointF(5.5, 3.5), QPointF(10.5, 3.5)},
              std::tuple{QPointF(8, 15.5), QPointF(5.5, 12.5), QPointF(10.5, 12.5)},
              std::tuple{QPointF(0.5, 8), QPointF(3.5, 5.5), QPointF(3.5, 10.5)},
              std::tuple{QPointF(15.5, 8), QPointF(12.5, 5.5), QPointF(12.5, 10.5)}}) {
            heads.moveTo(tip);
            heads.lineTo(a);
            heads.lineTo(b);
            heads.closeSubpath();
        }
        p.fillPath(heads, ink);
        break;
    }
    case kZoomMode:
        DrawMagnifier(p, ink);
        break;
    // Both glyphs share the lens and the horizontal bar; zoom in adds the upright bar that makes
    // the minus a plus.
    case kZoomIn:
    case kZoomOut:
        DrawMagnifier(p, ink);
        p.setPen(QPen(accent, 1.6));
        p.drawLine(QPointF(3.5, 6), QPointF(8.5, 6));
        if (glyph == kZoomIn)
            p.drawLine(QPointF(6, 3.5), QPointF(6, 8.5));
        break;
    case kZoomBox:
        p.setPen(QPen(ink, 1.2, Qt::DashLine));
        p.drawRect(QRectF(1.5, 3.5, 13, 9));
        p.setPen(QPen(accent, 1.6));
        p.drawLine(QPointF(9, 8), QPointF(14.5, 14.5));
        break;
    case kCursor:
        p.setPen(QPen(accent, 1.2));
        p.drawLine(QPointF(8, 0.5), QPointF(8, 15.5));
        p.drawLine(QPointF(0.5, 8), QPointF(15.5, 8));
        p.setPen(QPen(ink, 1.4));
        // No brush has been set in this case, so the ring stays hollow and the cross shows through
        // it.
        p.drawEllipse(QRectF(5, 5, 6, 6));
        break;
    case kEdit: {
        p.setPen(QPen(ink, 1.2));
        QPainterPath pencil;
        pencil.moveTo(2, 14);
        pencil.lineTo(3, 10.5);
        pencil.lineTo(11.5, 2);
        pencil.lineTo(14, 4.5);
        pencil.lineTo(5.5, 13);
        pencil.closeSubpath();
        // The fill goes first so that the outline stays whole on top of it.
        p.fillPath(pencil, QColor(230, 180, 60));
        p.drawPath(pencil);
        break;
    }
    case kCopy:
        p.setPen(QPen(ink, 1.2));
        // The white fill makes the second sheet hide the corner of the first that it overlaps, so
        // the order of the two rectangles matters.
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 1.5, 8, 10));
        p.drawRect(QRectF(6.5, 4.5, 8, 10));
        break;
    case kSave:
        p.setPen(QPen(ink, 1.2));
        p.setBrush(accent);
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4, 1.5, 8, 5));
        p.drawRect(QRectF(3.5, 9, 9, 5.5));
        break;
    case kPrint:
        p.setPen(QPen(ink, 1.2));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4, 1.5, 8, 5));
        // Painted from back to front: the paper going in, the grey body, then the printed sheet
        // over the body's lower edge, from y 10.5 to 12.5.
        p.setBrush(QColor(150, 150, 150));
        p.drawRect(QRectF(1.5, 6.5, 13, 6));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4, 10.5, 8, 4));
        break;
    // An unknown glyph number gives a fully transparent icon.
    default:
        break;
    }
    // Painting has to end before the pixmap is copied into the icon, since a pixmap should not be
    // shared while a painter is active on it.
    p.end();
    return QIcon(pixmap);
}

} // namespace

// The plot is also the Qt parent, so it owns the toolbar. The actions are created first, then the
// menus and connections that use them.
PlotToolBar::PlotToolBar(SpectrumPlot& plot) : QToolBar(&plot), plot_(plot) {
    setObjectName(QStringLiteral("PlotToolBar"));
    setIconSize(QSize(16, 16));
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setContentsMargins(0, 0, 0, 0);

    Resume = addTool(QStringLiteral("Resume"), QStringLiteral("Resume: the axes follow the data"),
                     kResume);
    Pause =
        addTool(QStringLiteral("Pause"),
                QStringLiteral("Pause: the axes stay where they are while data change"), kPause);
    addSeparator();
    ScrollMode = addTool(QStringLiteral("ScrollMode"),
                         QStringLiteral("Scroll mode: drag to move the axes"), kScroll);
    ZoomMode = addTool(QStringLiteral("ZoomMode"),
                       QStringLiteral("Zoom mode: drag a box to zoom into"), kZoomMode);
    ZoomIn = addTool(QStringLiteral("ZoomIn"), QStringLiteral("Zoom in"), kZoomIn);
    ZoomOut = addTool(QStringLiteral("ZoomOut"), QStringLiteral("Zoom out"), kZoomOut);
    ZoomBox = addTool(QStringLiteral("ZoomBox"),
                      QStringLiteral("Zoom box: drag once to zoom into a box"), kZoomBox);
    addSeparator();
    DataCursor = addTool(QStringLiteral("DataCursor"),
                         QStringLiteral("Data cursor: click a trace to read its values"), kCursor);
    Edit = addTool(QStringLiteral("Edit"), QStringLiteral("Edit axes and channels"), kEdit);
    addSeparator();
    Copy = addTool(QStringLiteral("Copy"), QStringLiteral("Copy the plot as a picture"), kCopy);
    Save = addTool(QStringLiteral("Save"),
                   QStringLiteral("Save the plot as PNG, PDF or SVG, or its data as text"), kSave);
    Print = addTool(QStringLiteral("Print"), QStringLiteral("Print the plot"), kPrint);

    // These four stand for a lasting state and can stay pressed; the other buttons act once per
    // click.
    for (QAction* a : {Pause, ScrollMode, ZoomMode, DataCursor})
        a->setCheckable(true);

    CursorMenu = new QMenu(this);
    CursorMenu->setObjectName(QStringLiteral("CursorMenu"));
    // An action group is exclusive by default, so choosing one readout unchecks the one before.
    auto* readouts = new QActionGroup(CursorMenu);
    const QStringList captions = CursorReadoutCaptions();
    for (int i = 0; i < captions.size(); ++i) {
        QAction* item = CursorMenu->addAction(captions[i]);
        item->setCheckable(true);
        item->setChecked(i == 0);
        readouts->addAction(item);
        connect(item, &QAction::triggered, this, [this, i] {
            // The menu index is cast straight to the enum, so the captions must come in the order
            // of the CursorReadout values. Reordering one without the other would select the wrong
            // readout.
            plot_.dataCursor().setReadout(static_cast<CursorReadout>(i));
            if (!plot_.dataCursor().visible())
                plot_.dataCursor().setVisible(true);
            syncWithPlot();
        });
    }
    DataCursor->setMenu(CursorMenu);
    if (auto* button = qobject_cast<QToolButton*>(widgetForAction(DataCursor)))
        button->setPopupMode(QToolButton::MenuButtonPopup);

    connect(Resume, &QAction::triggered, this, [this] { plot_.setPaused(false); });
    connect(Pause, &QAction::triggered, this, [this] { plot_.setPaused(true); });
    // Dragging to scroll or zoom and clicking to read values exclude each other: a click must
    // never be taken by a mode the user no longer sees pressed.
    auto chooseDragMode = [this](bool on, SpectrumPlot::DragMode mode) {
        // The flag is the button's state after the click. Pressing a mode hides the cursor and
        // sets that mode; releasing it sets None and leaves the cursor alone. The sync then
        // releases the other mode's button, as no action group ties the two together.
        if (on)
            plot_.dataCursor().setVisible(false);
        plot_.setDragMode(on ? mode : SpectrumPlot::DragMode::None);
        syncWithPlot();
    };
    connect(ScrollMode, &QAction::triggered, this,
            [chooseDragMode](bool on) { chooseDragMode(on, SpectrumPlot::DragMode::Scroll); });
    connect(ZoomMode, &QAction::triggered, this,
            [chooseDragMode](bool on) { chooseDragMode(on, SpectrumPlot::DragMode::Zoom); });
    connect(ZoomIn, &QAction::triggered, this, [this] { plot_.zoomBy(2.0); });
    connect(ZoomOut, &QAction::triggered, this, [this] { plot_.zoomBy(0.5); });
    connect(ZoomBox, &QAction::triggered, this, [this] { plot_.startZoomBox(); });
    connect(DataCursor, &QAction::triggered, this, [this](bool on) {
        // The reverse of chooseDragMode: showing the cursor ends dragging first, while hiding it
        // leaves the drag mode as it is.
        if (on)
            plot_.setDragMode(SpectrumPlot::DragMode::None);
        plot_.dataCursor().setVisible(on);
        syncWithPlot();
    });
    connect(Edit, &QAction::triggered, this, [this] { editPlot(); });
    connect(Copy, &QAction::triggered, this, [this] { CopyPlot(plot_); });
    // The lambda takes no argument, so the click's checked flag is dropped and the default screen
    // style applies.
    connect(Save, &QAction::triggered, this, [this] { savePlot(); });
    connect(Print, &QAction::triggered, this, [this] { printPlot(); });

    // Beside each, the same for paper: black on white, and a PNG at 300 dpi on A5.
    SaveMenu = new QMenu(this);
    SaveMenu->setObjectName(QStringLiteral("SaveMenu"));
    SaveForPaper = SaveMenu->addAction(
        QStringLiteral("Save for Paper (White Background, PNG at 300 dpi on A5)..."));
    connect(SaveForPaper, &QAction::triggered, this, [this] { savePlot(PlotStyle::Paper); });
    Save->setMenu(SaveMenu);
    PrintMenu = new QMenu(this);
    PrintMenu->setObjectName(QStringLiteral("PrintMenu"));
    PrintForPaper = PrintMenu->addAction(QStringLiteral("Print on White..."));
    connect(PrintForPaper, &QAction::triggered, this, [this] { printPlot(PlotStyle::Paper); });
    Print->setMenu(PrintMenu);
    // With this popup mode the button's main part still runs its own action, and just the arrow
    // beside it opens the paper menu.
    for (QAction* a : {Save, Print})
        if (auto* button = qobject_cast<QToolButton*>(widgetForAction(a)))
            button->setPopupMode(QToolButton::MenuButtonPopup);
    // Comes after the actions exist, because it dereferences four of them, and shows the state the
    // plot already has.
    syncWithPlot();
}

// The tip doubles as the action's text, which the icon-only style keeps off the button. The object
// name lets the action be found by findChild.
QAction* PlotToolBar::addTool(const QString& name, const QString& tip, int glyph) {
    QAction* action = addAction(GlyphIcon(glyph), tip);
    action->setObjectName(name);
    action->setToolTip(tip);
    return action;
}

// setChecked does not emit triggered, the signal the handlers are connected to, so calling this
// from within a handler cannot start it again.
void PlotToolBar::syncWithPlot() {
    Pause->setChecked(plot_.paused());
    ScrollMode->setChecked(plot_.dragMode() == SpectrumPlot::DragMode::Scroll);
    ZoomMode->setChecked(plot_.dragMode() == SpectrumPlot::DragMode::Zoom);
    DataCursor->setChecked(plot_.dataCursor().visible());
}

void PlotToolBar::editPlot() {
    PlotEditDialog dialog(plot_, plot_.dialogs(), window());
    // Without a dialogs object the dialog runs its own modal loop. The edits are applied after it
    // closes and only when accepted, so cancelling skips apply.
    const int result = plot_.dialogs() ? plot_.dialogs()->execModal(dialog) : dialog.exec();
    if (result == QDialog::Accepted)
        dialog.apply();
}

void PlotToolBar::savePlot(PlotStyle style) {
    UserDialogs* dialogs = plot_.dialogs();
    // With no dialogs there is nobody to ask for a file name, so nothing is saved.
    if (!dialogs)
        return;
    SaveFileRequest request;
    request.defaultSuffix = QStringLiteral("png");
    request.filter = QStringLiteral("PNG picture (*.png);;PDF document (*.pdf);;"
                                    "SVG drawing (*.svg);;Tab-separated data (*.txt)");
    request.confirmOverwrite = true;
    // The first save proposes the plot's title as a PNG; later ones propose the name chosen last.
    request.fileName = lastSaved_.isEmpty() ? kPlotTitle + QStringLiteral(".png") : lastSaved_;
    const std::optional<QString> chosen = dialogs->getSaveFileName(window(), request);
    if (!chosen)
        return;
    // Remembered before writing, so the name is proposed again even after a failed save. A
    // cancelled dialog returns earlier and keeps the old one.
    lastSaved_ = *chosen;
    // The name's extension decides the file kind, not the filter picked in the dialog. The sheet
    // matters for a PNG; a PDF or SVG takes just the paper style from this call.
    const QString failure = style == PlotStyle::Paper
                                ? SavePlot(plot_, *chosen, {}, style, &kA5At300Dpi)
                                : SavePlot(plot_, *chosen);
    if (!failure.isEmpty())
        dialogs->showError(window(), failure);
}

void PlotToolBar::printPlot(PlotStyle style) {
    // The print dialog opens on the program's printer with its chosen settings: it offers a
    // PDF file where there is no printer, and asks before replacing an existing file.
    QPrinter& printer = plot_.printer();
    // Unlike saving, printing goes ahead without dialogs, using the printer's current settings. A
    // cancelled dialog stops here, before anything is drawn.
    if (plot_.dialogs() && !plot_.dialogs()->execPrintDialog(window(), printer))
        return;
    const QString failure = PrintPlot(plot_, printer, style);
    if (!failure.isEmpty() && plot_.dialogs())
        plot_.dialogs()->showError(window(), failure);
}

} // namespace prismara::ui

// The meta-object code, compiled with this file instead of in a translation unit of its own.
#include "moc_plot_toolbar.cpp"
