// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls.h"
#include "file_browser.h"
#include "picture_pane.h"

#include "sides.h"

#include <QLabel>

#include <array>

class QAction;
class QMenu;
class QScrollArea;

namespace prismara::ui {

class SpectrumPlot;

// The fields a side's calibration is shown in; the band width field is shared.
struct SideFields {
    CheckedEdit* blueNm = nullptr;
    CheckedEdit* redNm = nullptr;
    CheckedEdit* blueX = nullptr;
    CheckedEdit* blueY = nullptr;
    CheckedEdit* redX = nullptr;
    CheckedEdit* redY = nullptr;
    CheckedEdit* bandWidth = nullptr;
};

// The typed fields, in their designed order (the band width between the two sides).
enum class Field {
    SampleBlueNm = 1,
    SampleBlueX,
    SampleBlueY,
    SampleRedNm,
    SampleRedX,
    SampleRedY,
    BandWidth,
    ReferenceBlueNm,
    ReferenceBlueX,
    ReferenceBlueY,
    ReferenceRedNm,
    ReferenceRedX,
    ReferenceRedY,
};
inline constexpr int kFieldCount = 13;

// The main window's widgets, by role.
struct MainWindowControls {
    QScrollArea* clientScroller = nullptr; // scrolls the client area on a small screen
    QWidget* clientArea = nullptr;
    PicturePane* sampleScroll = nullptr;
    PicturePane* referenceScroll = nullptr;
    PictureControl* samplePicture = nullptr;
    PictureControl* referencePicture = nullptr;
    DriveComboBox* sampleDrives = nullptr;
    DirectoryListBox* sampleFolders = nullptr;
    FileListBox* sampleFiles = nullptr;
    DriveComboBox* referenceDrives = nullptr;
    DirectoryListBox* referenceFolders = nullptr;
    FileListBox* referenceFiles = nullptr;
    QLabel* sampleTitle = nullptr;        // "< S a m p l e <", read downwards
    QLabel* referenceTitle = nullptr;     // "> R e f e r e n c e >"
    std::array<QLabel*, 3> dividerBars{}; // the red bars between the file groups
    QLabel* sampleHeading = nullptr;
    QLabel* referenceHeading = nullptr;
    QLabel* bandWidthHeading = nullptr;
    std::array<QLabel*, 12> fieldCaptions{}; // under the fields: blue nm, red nm, x, y, x, y a side
    SideFields sampleFields;
    SideFields referenceFields;
    CheckedEdit* bandWidthEdit = nullptr;
    UpDownControl* bandWidthArrows = nullptr;
    RadioGroup* traceGroup = nullptr;
    RadioGroup* abscissaGroup = nullptr;
    WrappingButton* makePlotButton = nullptr;
    WrappingButton* exportButton = nullptr;
    SpectrumPlot* plot = nullptr;
    QMenu* fileMenu = nullptr;
    QAction* loadSampleAction = nullptr;
    QAction* loadReferenceAction = nullptr;
    QAction* printAction = nullptr;
    QAction* printSetupAction = nullptr;
    QAction* csvExportAction = nullptr;
    QAction* jcampExportAction = nullptr;     // the plotted trace as JCAMP-DX
    QAction* saveLabReportAction = nullptr;   // the lab report as a PDF
    QAction* printLabReportAction = nullptr;  // and on the printer
    QAction* saveMeasurementAction = nullptr; // Ctrl+Shift+M
    QAction* openMeasurementAction = nullptr;
    QMenu* recentMeasurementsMenu = nullptr;
    QAction* exitAction = nullptr;
    QAction* aboutAction = nullptr;
    QMenu* measureMenu = nullptr;
    // The picture panes' zoom commands, the plot's commands and the pointer's readout.
    QMenu* viewMenu = nullptr;
    QAction* zoomInAction = nullptr;
    QAction* zoomOutAction = nullptr;
    QAction* fitToPaneAction = nullptr;
    QAction* naturalSizeAction = nullptr;
    QMenu* plotMenu = nullptr;
    QAction* makePlotAction = nullptr;
    QAction* exportAction = nullptr;
    QAction* printPlotAction = nullptr;
    QLabel* pointerReadout = nullptr;
    QAction* lineariseAction = nullptr;  // "sRGB-Linearised Intensities", checkable
    QAction* backgroundAction = nullptr; // "Subtract Background Beside the Band", checkable
    QAction* calibrateWithLinesAction = nullptr;
    QAction* useSampleCalibrationAction = nullptr;    // for the reference
    QAction* useReferenceCalibrationAction = nullptr; // for the sample
    QAction* loadSampleCalibrationAction = nullptr;
    QAction* loadReferenceCalibrationAction = nullptr;
    QAction* saveSampleCalibrationAction = nullptr;
    QAction* saveReferenceCalibrationAction = nullptr;
    QAction* peaksAction = nullptr;
    QAction* beerLambertAction = nullptr;

    const SideFields& fieldsOf(Side side) const {
        return side == Side::Sample ? sampleFields : referenceFields;
    }
    CheckedEdit* field(Field which) const;
};

} // namespace prismara::ui
