// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "beer_lambert_work.h"
#include "measurement_session.h"
#include "plot_rules.h"
#include "transmittance.h"

#include <QString>
#include <QWidget>

#include <cstdint>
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

// A view of a Beer-Lambert series built from the main window's plots: standards of typed
// concentration and unknowns, each the absorbance of the current plot at one wavelength; the
// straight line through the standards, and the unknowns' concentrations read back from it
// with their uncertainties. The series and its rules are the work's (beer_lambert_work.h);
// the fields show it and the buttons command it. It is saved and loaded as CSV
// (series_file.h).
class BeerLambertWindow : public QWidget {
    Q_OBJECT
public:
    // The series is the session's, read from its ratio at each Add; `printer` the program's
    // one printer.
    BeerLambertWindow(MeasurementSession& session, UserDialogs& dialogs,
                      std::function<QPrinter&()> printer, QWidget* parent = nullptr);

    // Shows everything again from the work, after something else changed its series.
    void refresh();

    // The session's plot changed, or what it is made from: a reading is only taken from an
    // absorbance or transmittance plot that still shows the session.
    void plotChanged();

    // --- the student's commands ---
    void addStandard();
    void addUnknown(); // a label already listed adds a replicate reading to that unknown
    void removeSelectedStandards();
    void removeSelectedUnknowns();
    bool saveSeries(); // false when it was not saved (cancelled or refused)
    void loadSeries();
    void savePlot();
    // What a saved or printed plot says under its axes: the line's equation and figures, and
    // each unknown's result; empty without a line.
    QString pageText() const;
    void printPlot();

    const BeerLambertControls& ui() const { return ui_; }
    const BeerLambertSeries& series() const { return work_.series(); }
    const CalibrationFit& fit() const { return work_.fit(); }
    const std::vector<UnknownResult>& unknownResults() const { return work_.unknownResults(); }

protected:
    // An unsaved series asks to be saved, thrown away, or kept with the window open.
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    bool askToKeepSeries(); // false: the window stays open
    bool canRead() const;
    void updateButtons();
    // The setting fields into the work; how the path length fared, which only saving tells.
    SeriesChange applySettings();
    void showSeriesSettings(); // the series' settings into the fields
    void showWork();           // tables, figures, plot and buttons from the work
    void showWorkIfChanged();
    void showRefusal(const SeriesChange& change);
    void fillTables();
    void showResults();
    void drawPlot();
    void standardEdited(int row, int column);
    void unknownEdited(int row, int column);
    QString unitText() const;
    void showMessage(const QString& text);

    MeasurementSession& session_;
    UserDialogs& dialogs_;
    std::function<QPrinter&()> printer_;
    BeerLambertWork& work_;
    BeerLambertControls ui_;
    std::uint64_t shownRevision_ = 0; // of the work, as the tables and plot show it
    bool filling_ = false;            // the tables are being filled, not edited
    QString seriesFileName_;
    QString plotFileName_;
};

} // namespace prismara::ui
