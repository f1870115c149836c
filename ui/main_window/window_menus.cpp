// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's menus and actions: File, View, Plot, Measure and About.
#include "window_menus.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace prismara::ui {

namespace {

QAction* AddMenuAction(QMenu* menu, const QString& caption, const char* name,
                       QList<QKeySequence> keys = {}) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    if (!keys.isEmpty())
        action->setShortcuts(keys);
    return action;
}

QMenu* AddMenu(QMenuBar& bar, const QString& caption, const char* name) {
    QMenu* menu = bar.addMenu(caption);
    menu->setObjectName(QString::fromLatin1(name));
    return menu;
}

QMenu* AddSubmenu(QMenu* menu, const QString& caption, const char* name) {
    QMenu* submenu = menu->addMenu(caption);
    submenu->setObjectName(QString::fromLatin1(name));
    return submenu;
}

void BuildFileMenu(QMenuBar& bar, MainWindowControls& ui) {
    QMenu* file = ui.fileMenu = AddMenu(bar, QStringLiteral("&File"), "fileMenu");
    ui.loadSampleAction =
        AddMenuAction(file, QStringLiteral("Load Sample (&Left)"), "loadSampleAction");
    ui.loadReferenceAction =
        AddMenuAction(file, QStringLiteral("Load Reference (&Right)"), "loadReferenceAction");
    // The whole measurement in a file, and back.
    file->addSeparator()->setObjectName(QStringLiteral("measurementSeparator"));
    ui.openMeasurementAction =
        AddMenuAction(file, QStringLiteral("&Open Measurement…"), "openMeasurementAction");
    ui.saveMeasurementAction =
        AddMenuAction(file, QStringLiteral("Save &Measurement…"), "saveMeasurementAction",
                      {QKeySequence(QStringLiteral("Ctrl+Shift+M"))});
    ui.recentMeasurementsMenu =
        AddSubmenu(file, QStringLiteral("Recent Measurements"), "recentMeasurementsMenu");
    file->addSeparator()->setObjectName(QStringLiteral("printSeparator"));
    ui.printAction = AddMenuAction(file, QStringLiteral("&Print"), "printAction");
    ui.printSetupAction = AddMenuAction(file, QStringLiteral("Print Setup"), "printSetupAction");
    file->addSeparator()->setObjectName(QStringLiteral("exportSeparator"));
    ui.csvExportAction = AddMenuAction(file, QStringLiteral("CS&V File Export"), "csvExportAction");
    ui.jcampExportAction =
        AddMenuAction(file, QStringLiteral("Export &JCAMP-DX…"), "jcampExportAction");
    ui.saveLabReportAction =
        AddMenuAction(file, QStringLiteral("S&ave Lab Report…"), "saveLabReportAction");
    ui.printLabReportAction =
        AddMenuAction(file, QStringLiteral("Print Lab Repor&t…"), "printLabReportAction");
    file->addSeparator()->setObjectName(QStringLiteral("exitSeparator"));
    ui.exitAction = AddMenuAction(file, QStringLiteral("E&xit"), "exitAction");

    // Letters the fields do not take for themselves (a line edit keeps Ctrl+E, Ctrl+A...).
    ui.loadSampleAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    ui.loadReferenceAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    ui.csvExportAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    ui.exitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // From the series, peaks and calibration windows too.
    ui.exitAction->setShortcutContext(Qt::ApplicationShortcut);
}

void BuildViewAndPlotMenus(QMenuBar& bar, MainWindowControls& ui, bool classic) {
    QMenu* view = ui.viewMenu = AddMenu(bar, QStringLiteral("&View"), "viewMenu");
    ui.zoomInAction = AddMenuAction(
        view, QStringLiteral("Zoom &In"), "zoomInAction",
        {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    ui.zoomOutAction = AddMenuAction(view, QStringLiteral("Zoom &Out"), "zoomOutAction",
                                     {QKeySequence(Qt::CTRL | Qt::Key_Minus)});
    ui.fitToPaneAction = AddMenuAction(view, QStringLiteral("&Fit to Pane"), "fitToPaneAction",
                                       {QKeySequence(Qt::CTRL | Qt::Key_0)});
    ui.naturalSizeAction = AddMenuAction(view, QStringLiteral("&Natural Size (100 %)"),
                                         "naturalSizeAction", {QKeySequence(Qt::CTRL | Qt::Key_1)});

    QMenu* plot = ui.plotMenu = AddMenu(bar, QStringLiteral("&Plot"), "plotMenu");
    ui.makePlotAction = AddMenuAction(plot, QStringLiteral("&Make Plot"), "makePlotAction",
                                      {QKeySequence(Qt::CTRL | Qt::Key_M)});
    ui.exportAction = AddMenuAction(plot,
                                    classic ? QStringLiteral("&Generate CSV File for Excel...")
                                            : QStringLiteral("&Generate Tab-delimited TXT File..."),
                                    "exportAction", {QKeySequence(Qt::CTRL | Qt::Key_S)});
    plot->addSeparator();
    ui.printPlotAction = AddMenuAction(plot, QStringLiteral("&Print Plot..."), "printPlotAction",
                                       {QKeySequence(Qt::CTRL | Qt::Key_P)});
}

// What a measurement can do beyond the base plot, in three groups: the intensity options, the
// calibration commands and the analysis windows.
void BuildMeasureMenu(QMenuBar& bar, MainWindowControls& ui) {
    QMenu* measure = ui.measureMenu = AddMenu(bar, QStringLiteral("&Measure"), "measureMenu");
    ui.lineariseAction =
        AddMenuAction(measure, QStringLiteral("sRGB-&Linearised Intensities"), "lineariseAction");
    ui.backgroundAction = AddMenuAction(
        measure, QStringLiteral("Subtract &Background Beside the Band"), "backgroundAction");
    for (QAction* option : {ui.lineariseAction, ui.backgroundAction})
        option->setCheckable(true);

    measure->addSeparator();
    ui.calibrateWithLinesAction = AddMenuAction(
        measure, QStringLiteral("Calibrate with &Known Lines…"), "calibrateWithLinesAction");
    ui.useSampleCalibrationAction =
        AddMenuAction(measure, QStringLiteral("Use Sample Calibration for &Reference"),
                      "useSampleCalibrationAction");
    ui.useReferenceCalibrationAction =
        AddMenuAction(measure, QStringLiteral("Use Reference Calibration for &Sample"),
                      "useReferenceCalibrationAction");
    QMenu* load = AddSubmenu(measure, QStringLiteral("&Load Calibration"), "loadCalibrationMenu");
    ui.loadSampleCalibrationAction =
        AddMenuAction(load, QStringLiteral("For the &Sample…"), "loadSampleCalibrationAction");
    ui.loadReferenceCalibrationAction = AddMenuAction(load, QStringLiteral("For the &Reference…"),
                                                      "loadReferenceCalibrationAction");
    QMenu* save = AddSubmenu(measure, QStringLiteral("Sa&ve Calibration"), "saveCalibrationMenu");
    ui.saveSampleCalibrationAction =
        AddMenuAction(save, QStringLiteral("Of the &Sample…"), "saveSampleCalibrationAction");
    ui.saveReferenceCalibrationAction =
        AddMenuAction(save, QStringLiteral("Of the &Reference…"), "saveReferenceCalibrationAction");

    measure->addSeparator();
    ui.peaksAction = AddMenuAction(measure, QStringLiteral("&Peaks"), "peaksAction");
    ui.peaksAction->setStatusTip(QStringLiteral("Mark the peaks of the plotted trace and list "
                                                "their positions, heights and widths"));
    ui.beerLambertAction = AddMenuAction(
        measure, QString::fromUtf8("&Beer\u2013Lambert Series\u2026"), "beerLambertAction");
}

} // namespace

void BuildWindowMenus(QMenuBar& bar, MainWindowControls& ui, bool classic) {
    BuildFileMenu(bar, ui);
    BuildViewAndPlotMenus(bar, ui, classic);
    // Between File and About.
    BuildMeasureMenu(bar, ui);
    ui.aboutAction = bar.addAction(QStringLiteral("&About"));
    ui.aboutAction->setObjectName(QStringLiteral("aboutAction"));
}

} // namespace prismara::ui
