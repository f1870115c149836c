// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calibration_file.h"
#include "dispersion_fit.h"
#include "measurement_session.h"
#include "peak_finder.h"
#include "plot_rules.h"
#include "spectral_lines.h"

#include <QDialog>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QCustomPlot;
class QLabel;
class QLineEdit;
class QListWidget;
class QMouseEvent;
class QPushButton;
class QTableWidget;

namespace prismara::ui {

// A side's intensity as the dialog needs it, or why there is none.
using SideLineSeries = BandTotals;

// What the dialog asks of the window it calibrates.
class LineCalibrationHost {
public:
    virtual ~LineCalibrationHost() = default;
    // Extracts the side from its photograph with its fields as they are now.
    virtual SideLineSeries seriesOf(Side side) = 0;
    // Makes the side fitted: its end points and ends as if typed, the session's fit.
    virtual void applyCalibration(Side side, const SideCalibration& calibration) = 0;
    // Asks for a file name and writes the calibration; says why when it cannot.
    virtual void saveCalibration(Side side, const SideCalibration& calibration) = 0;
    // Asks for a file and reads it; none after saying why it was refused (or on cancel).
    virtual std::optional<SideCalibration> readCalibration() = 0;
    // A message box over the dialog.
    virtual void showMessage(QWidget* parent, const QString& text) = 0;
};

// Calibrating one side from the known lines of a lamp: the side's total intensity against
// point index with the peaks found, a line set (or typed wavelengths), the lines each with
// the peak it was given, and the fit of the chosen degree with its residuals and RMS. The
// peaks are given to the lines by the core's snapping first; a line takes another peak by
// choosing the line in the table and clicking the peak (or choosing it in the peak list).
class LineCalibrationDialog : public QDialog {
    Q_OBJECT
public:
    LineCalibrationDialog(LineCalibrationHost& host, Side side, QWidget* parent = nullptr);

    // --- what the user does ---
    void chooseSide(Side side);
    void chooseLineSet(int index); // an index of LineSets(), or LineSets().size() for typed
    void setTypedWavelengths(const QString& text);
    void chooseDegree(int degree);
    void chooseLine(int row);
    // Gives the chosen line the peak nearest to `index` (a point index), as a click does.
    void assignPeakNear(double index);
    void clearAssignment();
    void apply();
    void save();
    void load();

    // --- what the dialog shows, for tests ---
    Side side() const { return side_; }
    const std::vector<Peak>& peaks() const { return peaks_; }
    struct Row {
        CalibrationLine line;
        std::optional<Peak> peak;
        std::string note; // why the line has no peak, from the snapping
    };
    const std::vector<Row>& rows() const { return rows_; }
    const DispersionFitResult& fit() const { return fit_; }
    // The peaks' points in the plot widget's coordinates, for a click.
    QPoint plotPositionOf(double index) const;

    // The dialog's widgets, for tests to look at and drive as a user would.
    struct Controls {
        QComboBox* sideChoice = nullptr;
        QComboBox* lineSetChoice = nullptr;
        QLineEdit* typedWavelengths = nullptr;
        QCustomPlot* plot = nullptr;
        QTableWidget* table = nullptr;
        QComboBox* peakChoice = nullptr;
        QPushButton* clearButton = nullptr;
        QComboBox* degreeChoice = nullptr;
        QLabel* rmsLabel = nullptr;
        QListWidget* messageList = nullptr;
        QPushButton* applyButton = nullptr;
        QPushButton* saveButton = nullptr;
        QPushButton* loadButton = nullptr;
        QPushButton* closeButton = nullptr;
    };
    const Controls& controls() const { return ui_; }

private:
    void BuildControls();
    void Reload();    // the side's series, the peaks and a fresh snapping
    void Snap();      // the core's snapping of the chosen lines onto the peaks
    void Refit();     // the fit of the rows with a peak
    void ShowState(); // the table, plot, RMS, messages and buttons
    void ShowPlot();
    void ShowPeakChoice();
    void PlotClicked(QMouseEvent* event);
    std::vector<SpectralLine> ChosenLines(std::string& problem) const;
    LineKind ChosenKind() const;
    std::optional<SideCalibration> Calibration() const;

    Controls ui_;
    LineCalibrationHost& host_;
    Side side_;
    int degree_ = 2;
    SideLineSeries series_;
    std::vector<Peak> peaks_;
    std::vector<Row> rows_;
    DispersionFitResult fit_;
    std::vector<std::string> notes_;        // what the snapping or a loaded file said
    std::optional<SideCalibration> loaded_; // a file's calibration, until a line changes
    bool updating_ = false;
};

} // namespace prismara::ui
