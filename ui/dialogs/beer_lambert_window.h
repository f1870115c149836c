// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "beer_lambert.h"
#include "plot_rules.h"
#include "transmittance.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QCustomPlot;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace prismara::ui {

class UserDialogs;

// The series window's widgets, by role.
struct BeerLambertControls {
    QLineEdit* wavelengthNm = nullptr; // empty: the first reading takes the curve's maximum
    QSpinBox* meanPoints = nullptr;    // 0 interpolates between the two nearest points
    QLineEdit* unit = nullptr;
    QLineEdit* pathLengthCm = nullptr; // optional
    QCheckBox* throughOrigin = nullptr;
    QLineEdit* label = nullptr;         // of the next reading
    QLineEdit* concentration = nullptr; // of the next standard
    QPushButton* addStandardButton = nullptr;
    QPushButton* addUnknownButton = nullptr;
    QLabel* plotState = nullptr; // why the two buttons are off
    QTableWidget* standards = nullptr;
    QTableWidget* unknowns = nullptr;
    QPushButton* removeStandardButton = nullptr;
    QPushButton* removeUnknownButton = nullptr;
    QLabel* results = nullptr; // the line's figures
    QCustomPlot* plot = nullptr;
    QPushButton* saveSeriesButton = nullptr;
    QPushButton* loadSeriesButton = nullptr;
    QPushButton* savePlotButton = nullptr;
    QPushButton* printPlotButton = nullptr;
};

// A Beer-Lambert series built from the main window's plots: standards of typed concentration
// and unknowns, each the absorbance of the current plot at one wavelength; the straight line
// through the standards, and the unknowns' concentrations read back from it with their
// uncertainties. The series is saved and loaded as CSV (series_file.h).
class BeerLambertWindow : public QWidget {
    Q_OBJECT
public:
    // `ratio` is the measurement's, read at each Add; `printer` the program's one printer.
    BeerLambertWindow(const RatioResults& ratio, UserDialogs& dialogs,
                      std::function<QPrinter&()> printer, QWidget* parent = nullptr);

    // What the main window's plot shows: the trace of the latest Make Plot that drew one
    // (none when it drew nothing), and whether the plot still matches what the ratio holds.
    // A reading is only taken from a current absorbance or transmittance plot.
    void setPlottedTrace(std::optional<Trace> trace);
    void setPlotCurrent(bool current);

    // --- the student's commands ---
    void addStandard();
    void addUnknown(); // a label already listed adds a replicate reading to that unknown
    void removeSelectedStandards();
    void removeSelectedUnknowns();
    void saveSeries();
    void loadSeries();
    void savePlot();
    void printPlot();

    const BeerLambertControls& ui() const { return ui_; }
    const BeerLambertSeries& series() const { return series_; }
    const CalibrationFit& fit() const { return fit_; }
    const std::vector<UnknownResult>& unknownResults() const { return unknownResults_; }

private:
    void BuildControls();
    bool CanRead() const;
    void UpdateButtons();
    // The series' wavelength, taking the curve's maximum when none is set; none (after a
    // message) when neither is usable.
    std::optional<double> ReadingWavelength();
    // The current plot's absorbance at the series' wavelength, or none after a message.
    std::optional<double> CurrentAbsorbance();
    void ReadSettings();       // the setting fields into the series
    void ShowSeriesSettings(); // the series' settings into the fields
    void Refresh();            // fit, tables, figures and plot from the series
    void FillTables();
    void ShowResults();
    void DrawPlot();
    void StandardEdited(int row, int column);
    void UnknownEdited(int row, int column);
    QString UnitText() const;
    void Message(const QString& text);

    const RatioResults& ratio_;
    UserDialogs& dialogs_;
    std::function<QPrinter&()> printer_;
    BeerLambertControls ui_;
    BeerLambertSeries series_;
    CalibrationFit fit_;
    std::vector<UnknownResult> unknownResults_;
    std::optional<Trace> plottedTrace_;
    bool plotCurrent_ = false;
    bool filling_ = false; // the tables are being filled, not edited
    QString seriesFileName_;
    QString plotFileName_;
};

} // namespace prismara::ui
