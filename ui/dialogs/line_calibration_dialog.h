// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calibration_file.h"
#include "colour_witness.h"
#include "dispersion_fit.h"
#include "line_identification.h"
#include "measurement_session.h"
#include "peak_finder.h"
#include "plot_rules.h"
#include "spectral_lines.h"

#include <QDialog>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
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

// The dialog's choices kept from one opening to the next.
struct LineCalibrationChoices {
    std::string lamp = "fluorescent"; // a LineSets() key, or kTypedLamp
    std::string typed;                // the typed wavelengths, as typed
    bool typedDips = false;           // the typed wavelengths are dark lines
    int degree = kAutoDegree; // or 1 to 3
};
inline constexpr char kTypedLamp[] = "typed";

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
    // The choices the dialog was last closed with, as the window keeps choices.
    virtual LineCalibrationChoices rememberedChoices() { return {}; }
    virtual void rememberChoices(const LineCalibrationChoices&) {}
};

// Calibrating one side from the known lines of a lamp: the side's total intensity against
// point index with the peaks found, a line set (or typed wavelengths), the lines each with
// the peak it was given and the place the current fit expects it, and the fit of the chosen
// degree with its residuals and RMS. The core identifies the lines at once (with the typed
// ends as a hint only when asked) and the dialog shows how clear its winner was; a line takes
// another top by choosing the line in the table and clicking near the top in the plot.
class LineCalibrationDialog : public QDialog {
    Q_OBJECT
public:
    LineCalibrationDialog(LineCalibrationHost& host, Side side, QWidget* parent = nullptr);

    // --- what the user does ---
    void chooseSide(Side side);
    void chooseLineSet(int index); // an index of LineSets(), or LineSets().size() for typed
    void setTypedWavelengths(const QString& text);
    void chooseDegree(int degree);
    void setTypedDips(bool dips);
    void useTypedEndsAsHint(bool use);
    void chooseLine(int row);
    // Gives the chosen line the local top (maximum, or minimum for dips) of the band nearest
    // to `index` (a point index), found or not by the peak finder, never the band's first or
    // last point; as a click does.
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
        bool byHand = false;            // the user gave it its peak
        std::optional<double> expected; // point index where the current guess puts it
        double placeError = 0;          // nm, of its peak's place (0: the usual error)
    };
    const std::vector<Row>& rows() const { return rows_; }
    const DispersionFitResult& fit() const { return fit_; }
    const LineIdentification& identification() const { return identification_; }
    // Whether the fit shown may be applied, and whether it has a check (then Apply is the
    // default button).
    bool applicable() const;
    bool checked() const;
    // The peaks' points in the plot widget's coordinates, for a click.
    QPoint plotPositionOf(double index) const;

    // The dialog's widgets, for tests to look at and drive as a user would.
    struct Controls {
        QComboBox* sideChoice = nullptr;
        QComboBox* lineSetChoice = nullptr;
        QLineEdit* typedWavelengths = nullptr;
        QComboBox* typedKindChoice = nullptr;
        QCheckBox* hintBox = nullptr;
        QLabel* identificationLabel = nullptr;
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

    void done(int result) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildControls();
    void restoreChoices(const LineCalibrationChoices& choices);
    LineCalibrationChoices currentChoices() const;
    void reload();    // the side's series and a fresh identification
    void identify();  // the core's identification of the chosen lines
    void refit();     // the fit of the rows with a peak
    void showState(); // the table, plot, RMS, messages and buttons
    void showIdentification();
    void holdWrappedLabels();
    void showPlot();
    void showPeakChoice();
    void plotClicked(QMouseEvent* event);
    std::vector<SpectralLine> chosenLines(std::string& problem) const;
    LineKind chosenKind() const;
    bool typedChosen() const;
    void checkTheLine(const SpectralLine& line);
    std::optional<double> expectedIndex(double wavelength) const;
    std::optional<PeakColour> recordedColourOf(const Row& row) const;
    std::optional<SideCalibration> calibrationToApply() const;

    Controls ui_;
    LineCalibrationHost& host_;
    Side side_;
    int degree_ = kAutoDegree;
    SideLineSeries series_;
    std::vector<Peak> peaks_;              // the finder's, inside the band, in increasing position
    std::optional<ColourWitness> witness_; // the colours of peaks_
    std::vector<Row> rows_;
    LineIdentification identification_;
    DispersionFitResult fit_;
    std::vector<std::string> notes_;        // what the choices or a loaded file said
    std::optional<SideCalibration> loaded_; // a file's calibration, until a line changes
    bool updating_ = false;
};

} // namespace prismara::ui
