// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "main_window_controls.h"
#include "side_panel.h"
#include "spectrum_plot.h"
#include "user_dialogs.h"

#include "calibration_file.h"
#include "calibration_rules.h"
#include "decimal_separator.h"
#include "edition.h"
#include "measurement_session.h"
#include "message_sink.h"
#include "plugin_interface.h"
#include "spectrum.h"
#include "transmittance.h"

#include <QImage>
#include <QMainWindow>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPrinter;
class QScrollArea;
class QSettings;

namespace prismara::ui {

class AboutDialog;
class PlotPanel;
class BeerLambertWindow;
class PeakTableWindow;
class ClickMeaningDialog;
class SpectrumPlot;
class PendingClickFilter;

// A field's text that is no number, read outside the fields' own checks. No command catches
// it: it ends the command, and guarded shows its text in the error box.
class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where the window takes decimal separators from: the system's number settings when it starts
// (for the wavelength fields) and the process's at each export.
struct DecimalSeparatorSources {
    char (*system)() = &EnvironmentDecimalSeparator;
    char (*process)() = &EnvironmentDecimalSeparator;
};

// The main window: a view of the measurement session. Its fields show the session's values and
// its commands go to the session, which tells it what changed; it holds only what is the
// window's own (names the dialogs offer, the printer, the panes' zoom).
class MainWindow : public QMainWindow, private SessionListener {
    Q_OBJECT
public:
    MainWindow(const EditionSettings& edition, UserDialogs& dialogs,
               DecimalSeparatorSources separators = {}, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The other two windows, created after this one at start-up.
    void setDialogs(AboutDialog* about, ClickMeaningDialog* clickMeaning);

    // --- the user's commands ---
    // Each is one batch of the session's commands: its listeners (this window) are told what it
    // changed once it has ended.
    void makePlot();
    void exportText();
    void exportCsv();
    void exportJcamp();
    void saveLabReport();
    void printLabReport();
    void loadSpectrumImage(const QString& fileName, Side side);
    void sampleFileChosen();
    void referenceFileChosen();
    void loadSampleFromDialog();
    void loadReferenceFromDialog();
    void samplePictureClicked(QPoint pixel);
    void referencePictureClicked(QPoint pixel);
    // Checks a field as the user leaving it does; false when the field is refused.
    bool checkField(Field field);
    void stepBandWidth(int direction);
    void printFromMenu();
    void printSetup();
    void exitProgram();
    void showAbout();
    // True when quitting may go on: no unsaved series, or it was saved or discarded.
    bool askToKeepSeries();
    // Calibration from known lines and its files (main_window_calibration.cpp).
    void calibrateWithLines();
    void copyCalibration(Side from); // end points, wavelengths and fit onto the other side
    void loadCalibration(Side side);
    void saveCalibration(Side side);
    // The whole measurement in a file, and back (main_window_measurement.cpp). Opening
    // refuses a file whose photographs are missing or changed, and then changes nothing.
    void saveMeasurement();
    void openMeasurement();
    bool openMeasurementFile(const QString& fileName);
    // Marks the peaks of the plotted trace and lists them (main_window_analysis.cpp).
    void findPeaks();
    void showBeerLambertSeries();

    // The window's size between runs, restored within the screen (main_window_view.cpp).
    void restoreWindowSize(QSettings& settings);
    // Puts the whole window, frame included, on the screen it opens on, at its top left and
    // no larger than the screen's free area.
    void placeOnScreen();
    void saveWindowSize(QSettings& settings) const;

    // Runs a handler so that an error escaping it is shown in the error box and the
    // program goes on with the state the handler had reached; what it changed in the session
    // is shown once it has ended.
    template <typename Handler> void guarded(Handler&& handler);
    // Runs a user's command as guarded does, after taking the field being edited as leaving it
    // would: a command acts on what the fields show, and a field refused stops it there.
    template <typename Handler> void command(Handler&& handler);

protected:
    // Quitting with a series kept in no file asks to save it first.
    void closeEvent(QCloseEvent* event) override;

private:
    friend class MainWindowProbe;       // the tests' and benchmarks' view of the window's state
    friend class WindowCalibrationHost; // what the line calibration dialog asks of the window

    class WindowMessageSink : public MessageSink {
    public:
        explicit WindowMessageSink(MainWindow& window) : window_(window) {}
        void showMessage(const std::string& text) override;

    private:
        MainWindow& window_;
    };

    // --- start-up ---
    void buildControls();
    void buildMenu();
    void orderTabs();
    void connectHandlers();
    void setStartState();
    void placeControl(QWidget* widget, const char* name);
    // The menus' commands connected, each group in its own file (the menus: window_menus.h).
    void connectIntensityOptions();    // main_window_intensity_options.cpp
    void connectCalibrationCommands(); // main_window_calibration.cpp
    void connectAnalysisCommands();    // main_window_analysis.cpp
    // A photograph dropped on a side's pane loads into that side, a measurement dropped
    // anywhere opens (main_window_drops.cpp).
    void connectDrops();
    // Zooming the pictures, the plot's commands, the pointer's readout and the window's growth
    // (main_window_view.cpp).
    void connectViewAndPlotCommands();
    void growWithTheWindow();
    PicturePane* zoomTarget() const;
    void showPointerReadout(Side side, QPoint pixel);
    static bool keepsChoices(); // whether this run keeps the user's choices in its settings
    // What the lab report needs beside the session, the student's line asked for when there is
    // none yet; nothing when there is no plot or the question was cancelled.
    std::optional<ReportRequest> labReportRequest();
    // The student's line as far as it is known (typed this run, or remembered); never asks.
    QString knownStudentLine();
    // The intensity options' choices into the session and the settings.
    void intensityOptionsChanged();
    // Make Plot tells the analysis windows that the plot changed: its marks go while it runs,
    // then the series window looks at the session's plot again.
    void forgetPlottedTrace();
    void notePlottedTrace();

    // --- the session shown (main_window_session_view.cpp) ---
    void sessionChanged(const SessionChange& change) override;
    void showFields();  // each field the session's value, but for one being typed in
    void showChoices(); // the trace, abscissa and intensity options
    void showMarkers(); // over each side's photograph, where they moved
    void showPlotFreshness();
    void showTitle(); // the measurement's file and whether it has unsaved changes
    QString sessionFieldText(Field field) const;

    // --- side parameters and markers ---
    void drawSpectrumMarkers(const QImage& workingBitmap, PictureControl* picture,
                             const TSpectrum& spectrum);
    void pickSpectrumPoint(Side side, QPoint pixel);
    void loadThroughOpenDialog(Side side);
    // The open dialog's filter and name patterns for a photograph.
    static OpenFileRequest photoOpenRequest();

    // --- parameter entry ---
    template <typename T, typename Format>
    bool applyFieldCheck(CheckedEdit* field, const FieldCheck<T>& check, const Format& format);
    bool checkIntegerEdit(CheckedEdit* field, Limits<int32_t> limits);
    bool checkRealEdit(CheckedEdit* field, Limits<double> limits);
    // The checked text of a field, as the session command it stands for.
    void takeField(Field field);
    // A parameter field lost the keyboard focus: checks it as the user leaving it, and
    // drops or completes the mouse click that took the focus away.
    void fieldLeft(Field field, Qt::FocusReason reason);
    // The field with the keyboard focus checked as if left; true when there is none, or it
    // was accepted.
    bool commitFocusedField();
    double parseWavelengthField(const CheckedEdit* field) const;
    QString formatWavelengthField(double value) const;
    char wavelengthSeparator() const;

    // The two groups' choices into the session.
    void connectChoices();
    // --- calibration from known lines ---
    std::array<QString, 6> sideFieldTexts(Side side) const;    // blue nm, x, y, red nm, x, y
    std::array<QString, 6> sessionFieldTexts(Side side) const; // the session's, as shown
    bool setSideFields(Side side, const std::array<QString, 6>& texts); // as if typed
    void applySideCalibration(Side side, const SideCalibration& given);
    SideCalibration onSidePhotograph(Side side, SideCalibration calibration);
    std::optional<SideCalibration> readCalibrationThroughDialog();
    void writeCalibrationThroughDialog(const SideCalibration& calibration);
    // --- measurement files (main_window_measurement.cpp) ---
    void connectMeasurementCommands();
    void rememberMeasurement(const QString& fileName); // first in the recent list
    void updateRecentMeasurements();

    void showMessage(const QString& text);
    QPrinter& programPrinter(); // the one printer of the run

    // Per side: its picture control, the session's pixels wrapped without a copy, loaded flag
    // and record.
    PictureControl* pictureOf(Side side) const {
        return side == Side::Sample ? ui_.samplePicture : ui_.referencePicture;
    }
    SidePanel& panelOf(Side side) const { return *panels_[size_t(IndexOf(side))]; }
    PicturePane* paneOf(Side side) const {
        return side == Side::Sample ? ui_.sampleScroll : ui_.referenceScroll;
    }
    QImage bitmapOf(Side side) const;
    bool loadedOf(Side side) const { return session_.loaded(side); }
    const TSpectrum& spectrumOf(Side side) const { return session_.spectrum(side); }

    // The measurement, whole: photographs, calibrations, options, plot and series. First, as
    // the window is built for its edition.
    MeasurementSession session_;
    UserDialogs& dialogs_;
    const DecimalSeparatorSources separators_;
    MainWindowControls ui_;
    std::array<std::unique_ptr<SidePanel>, 2> panels_; // a side's browser, pane and fields
    std::unique_ptr<PlotPanel> plotPanel_;             // the choices, Make Plot and the plot
    AboutDialog* aboutDialog_ = nullptr;
    ClickMeaningDialog* clickMeaningDialog_ = nullptr;

    char decimalSeparator_ = '.'; // of the wavelength fields
    QString exportFileName_;      // the export's save dialog offers the name chosen last
    QString lastOpenedFile_;      // the open dialog offers the file confirmed last
    QString csvExportFileName_;   // the CSV save dialog offers the file written last
    QString jcampExportFileName_; // and so does the JCAMP-DX one
    QString labReportFileName_;   // and the lab report's
    QString reportTitle_;         // the student's line on the lab report, asked once

    QString calibrationFileName_; // the calibration dialogs offer the file used last
    QString measurementFileName_; // the measurement dialogs offer the file used last

    WindowMessageSink messageSink_{*this};
    std::unique_ptr<QPrinter> printer_;
    // Per side, what its markers were last drawn from, so that only a moved band is redrawn.
    struct DrawnMarkers {
        std::uint64_t photograph = 0;
        int32_t blueX = 0, blueY = 0, redX = 0, redY = 0, width = 0;
        bool strips = false;
        bool operator==(const DrawnMarkers&) const = default;
    };
    std::array<std::optional<DrawnMarkers>, 2> drawnMarkers_;
    // Per side, the photograph whose markers were last said not to fit it.
    std::array<std::uint64_t, 2> sizeMessageShownFor_{};
    bool checkingField_ = false; // a message shown during a field check must not start another
    PendingClickFilter* pendingClick_ = nullptr; // the click that moved the focus off a field
    PicturePane* zoomTarget_ = nullptr;          // the pane the pointer was over last

    // The analysis windows.
    PeakTableWindow* peakTable_ = nullptr;
    BeerLambertWindow* seriesWindow_ = nullptr;
};

template <typename Handler> void MainWindow::guarded(Handler&& handler) {
    const MeasurementSession::Batch batch(session_);
    try {
        handler();
    } catch (const std::exception& error) {
        dialogs_.showError(this, QString::fromStdString(error.what()));
    }
}

template <typename Handler> void MainWindow::command(Handler&& handler) {
    const MeasurementSession::Batch batch(session_); // the field and the command told as one
    bool committed = false;
    guarded([&] { committed = commitFocusedField(); });
    if (committed)
        guarded(std::forward<Handler>(handler));
}

} // namespace prismara::ui
