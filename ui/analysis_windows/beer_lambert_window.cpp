// SPDX-License-Identifier: GPL-3.0-or-later
#include "beer_lambert_window.h"

#include "plot_output.h"
#include "series_figures.h"
#include "user_dialogs.h"
#include "whole_title.h"

#include "series_file.h"

#include <qcustomplot.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <set>

namespace prismara::ui {

namespace {

// A standard's absorbance that is only a lower bound (from a series file).
const QColor kLimitColour(40, 70, 200);
// fillTables puts this tip, together with the colour above, on the absorbance of a standard that
// is marked as being at its limit.
const QString kLimitTip = QStringLiteral(
    "Read beyond what its photographs could measure: this absorbance is only a lower bound");

// updateButtons shows this text when there is no ratio plot at all and the next one when there is
// a ratio plot that is no longer current.
const QString kNoPlotText = QStringLiteral("Make an absorbance or transmittance plot to take "
                                           "readings from it.");
const QString kOldPlotText = QStringLiteral("The plot is out of date: press Make Plot to take "
                                            "readings from it.");

// The values serve both as table columns and as indexes into the list from StandardTableCells, so
// their order must match that list and the headings.
enum StandardColumn { kStandardLabel, kStandardConcentration, kStandardAbsorbance };
// These too are columns and indexes at once, here for UnknownTableCells and its five headings. A
// new column has to be added in the same place in all of them.
enum UnknownColumn {
    kUnknownLabel,
    kUnknownReadings,
    kUnknownConcentration,
    kUnknownUncertainty,
    kUnknownNote
};

// What was typed, as the work takes it: without the white space around it.
std::string TypedText(const QString& text) {
    return text.trimmed().toStdString();
}

// The item is made without an owner. The table takes it over in setItem, so each result must be
// put into a table.
QTableWidgetItem* Cell(const QString& text, bool editable, bool number) {
    auto* item = new QTableWidgetItem(text);
    // Only the editable flag is taken away, so the cell can still be selected and its row removed.
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    if (number)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

QTableWidget* NewTable(QWidget* parent, const char* name, const QStringList& headings) {
    auto* table = new QTableWidget(0, int(headings.size()), parent);
    table->setObjectName(QString::fromLatin1(name));
    table->setHorizontalHeaderLabels(headings);
    table->verticalHeader()->setVisible(false);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // A click selects the whole row, which is what SelectedRows and the Remove buttons work with.
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    return table;
}

std::vector<std::size_t> SelectedRows(const QTableWidget& table) {
    // With whole rows selected, the model gives one index per column, so a row of three columns
    // comes up three times. The set reduces it to one and leaves the rows in rising order.
    std::set<std::size_t> rows;
    for (const QModelIndex& index : table.selectionModel()->selectedIndexes())
        rows.insert(std::size_t(index.row()));
    // With nothing selected, the row holding the cursor counts as chosen. An empty table has the
    // current row -1, so the result is then empty.
    if (rows.empty() && table.currentRow() >= 0)
        rows.insert(std::size_t(table.currentRow()));
    return {rows.begin(), rows.end()};
}

} // namespace

// The printer is passed as a function and called only in printPlot, so none has to exist before
// the user prints. In the body, buildControls must come before refresh, which writes into the
// controls it makes.
BeerLambertWindow::BeerLambertWindow(MeasurementSession& session, UserDialogs& dialogs,
                                     std::function<QPrinter&()> printer, QWidget* parent)
    : QWidget(parent, Qt::Window), session_(session), dialogs_(dialogs),
      printer_(std::move(printer)), work_(session.beerLambert()) {
    setObjectName(QStringLiteral("beerLambertWindow"));
    setWindowTitle(QString::fromUtf8("Beer\u2013Lambert Series"));
    buildControls();
    refresh();
    KeepTitleWhole(*this);
}

// An ignored close event leaves the window open. That happens when the user cancels and also when
// saving was chosen but did not succeed.
void BeerLambertWindow::closeEvent(QCloseEvent* event) {
    if (!askToKeepSeries()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

// The result says whether the window may close: true when nothing is unsaved, when the readings
// were saved or when they were discarded.
bool BeerLambertWindow::askToKeepSeries() {
    if (!session_.seriesUnsaved())
        return true;
    switch (dialogs_.askToSave(this, QString::fromUtf8("The Beer\u2013Lambert series has readings "
                                                       "that are not saved.  Save them before "
                                                       "closing?"))) {
    case SaveChoice::Save:
        // The outcome of saving is passed on, so a cancelled file dialog or a failed write keeps
        // the window open and the readings with it.
        return saveSeries();
    case SaveChoice::Discard:
        // Thrown away, as the student said: a fresh series, and nothing left to ask about.
        work_.replaceSeries(BeerLambertWork().series());
        // Closing a widget merely hides it unless it is set to be deleted, so the controls must
        // already show the fresh series in case the window is opened again.
        refresh();
        return true;
    case SaveChoice::Cancel:
        break;
    }
    return false;
}

// This rewrites the setting fields as well as the tables and the plot, so it belongs after a
// change that can alter the settings. While the user types in a setting, showWork alone is used,
// which leaves the text and its cursor alone.
void BeerLambertWindow::refresh() {
    showSeriesSettings();
    showWork();
}

// Signals are connected at the end, when every control exists, because their handlers read several
// controls at once. Passing a parent to the widgets makes Qt delete them with the window.
void BeerLambertWindow::buildControls() {
    auto* top = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    top->addLayout(left, 1);

    auto* settings = new QGroupBox(QStringLiteral("Series"), this);
    auto* form = new QFormLayout(settings);
    ui_.wavelengthNm = new QLineEdit(settings);
    ui_.wavelengthNm->setObjectName(QStringLiteral("wavelengthNm"));
    ui_.wavelengthNm->setPlaceholderText(QStringLiteral("the first reading's maximum"));
    ui_.meanPoints = new QSpinBox(settings);
    ui_.meanPoints->setObjectName(QStringLiteral("meanPoints"));
    ui_.meanPoints->setRange(0, 25);
    // The special text replaces the lowest value, here 0, and is shown without the suffix. The
    // field thus reads "interpolated" at 0 and "5 points" at 5.
    ui_.meanPoints->setSpecialValueText(QStringLiteral("interpolated"));
    ui_.meanPoints->setSuffix(QStringLiteral(" points"));
    ui_.meanPoints->setToolTip(QStringLiteral("Read the absorbance as the mean of this many "
                                              "points nearest to the wavelength, which evens "
                                              "out noise"));
    ui_.unit = new QLineEdit(settings);
    ui_.unit->setObjectName(QStringLiteral("unit"));
    ui_.pathLengthCm = new QLineEdit(settings);
    ui_.pathLengthCm->setObjectName(QStringLiteral("pathLengthCm"));
    ui_.pathLengthCm->setPlaceholderText(QStringLiteral("optional: then \u03b5 is shown"));
    ui_.throughOrigin =
        new QCheckBox(QStringLiteral("Line through the origin (A = b\u00b7c)"), settings);
    ui_.throughOrigin->setObjectName(QStringLiteral("throughOrigin"));
    form->addRow(QStringLiteral("Wavelength (nm):"), ui_.wavelengthNm);
    form->addRow(QStringLiteral("Absorbance read:"), ui_.meanPoints);
    form->addRow(QStringLiteral("Concentration unit:"), ui_.unit);
    form->addRow(QStringLiteral("Path length (cm):"), ui_.pathLengthCm);
    form->addRow(ui_.throughOrigin);
    left->addWidget(settings);

    auto* reading = new QGroupBox(QStringLiteral("Reading from the current plot"), this);
    auto* grid = new QGridLayout(reading);
    ui_.label = new QLineEdit(reading);
    ui_.label->setObjectName(QStringLiteral("label"));
    ui_.label->setPlaceholderText(QStringLiteral("S1, S2 ... or U1 ..."));
    ui_.concentration = new QLineEdit(reading);
    ui_.concentration->setObjectName(QStringLiteral("concentration"));
    ui_.addStandardButton =
        new QPushButton(QStringLiteral("Add Current Plot as &Standard"), reading);
    ui_.addStandardButton->setObjectName(QStringLiteral("addStandardButton"));
    ui_.addUnknownButton = new QPushButton(QStringLiteral("Add Current Plot as &Unknown"), reading);
    ui_.addUnknownButton->setObjectName(QStringLiteral("addUnknownButton"));
    ui_.addUnknownButton->setToolTip(QStringLiteral("A label already listed adds a replicate "
                                                    "reading to that unknown"));
    ui_.plotState = new QLabel(reading);
    ui_.plotState->setObjectName(QStringLiteral("plotState"));
    ui_.plotState->setWordWrap(true);
    grid->addWidget(new QLabel(QStringLiteral("Label:"), reading), 0, 0);
    grid->addWidget(ui_.label, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Concentration:"), reading), 1, 0);
    grid->addWidget(ui_.concentration, 1, 1);
    grid->addWidget(ui_.addStandardButton, 2, 0, 1, 2);
    grid->addWidget(ui_.addUnknownButton, 3, 0, 1, 2);
    grid->addWidget(ui_.plotState, 4, 0, 1, 2);
    left->addWidget(reading);

    // The two empty headings depend on the concentration unit and are filled in by fillTables.
    ui_.standards = NewTable(this, "standards", {QStringLiteral("Standard"), QString(), QString()});
    ui_.removeStandardButton = new QPushButton(QStringLiteral("Remove Standard"), this);
    ui_.removeStandardButton->setObjectName(QStringLiteral("removeStandardButton"));
    left->addWidget(ui_.standards, 1);
    left->addWidget(ui_.removeStandardButton, 0, Qt::AlignRight);
    ui_.unknowns = NewTable(this, "unknowns",
                            {QStringLiteral("Unknown"), QStringLiteral("Readings (A)"), QString(),
                             QStringLiteral("\u00b1 s(x\u2080)"), QStringLiteral("Note")});
    ui_.removeUnknownButton = new QPushButton(QStringLiteral("Remove Unknown"), this);
    ui_.removeUnknownButton->setObjectName(QStringLiteral("removeUnknownButton"));
    left->addWidget(ui_.unknowns, 1);
    left->addWidget(ui_.removeUnknownButton, 0, Qt::AlignRight);

    auto* right = new QVBoxLayout;
    top->addLayout(right, 1);
    ui_.plot = new QCustomPlot(this);
    ui_.plot->setObjectName(QStringLiteral("seriesPlot"));
    ui_.plot->setMinimumSize(420, 300);
    // drawPlot addresses the graphs by number, so these three calls must stay in this order: 0 for
    // standards, 1 for the line and 2 for unknowns.
    ui_.plot->addGraph(); // 0: the standards
    ui_.plot->graph(0)->setLineStyle(QCPGraph::lsNone);
    ui_.plot->graph(0)->setScatterStyle(
        QCPScatterStyle(QCPScatterStyle::ssDisc, QColor(0, 70, 200), 8));
    ui_.plot->graph(0)->setName(QStringLiteral("Standards"));
    ui_.plot->addGraph(); // 1: the fitted line
    ui_.plot->graph(1)->setPen(QPen(QColor(0, 70, 200), 1.5));
    ui_.plot->graph(1)->setName(QStringLiteral("Least-squares line"));
    ui_.plot->addGraph(); // 2: the unknowns on the line
    ui_.plot->graph(2)->setLineStyle(QCPGraph::lsNone);
    ui_.plot->graph(2)->setScatterStyle(
        QCPScatterStyle(QCPScatterStyle::ssTriangle, QColor(200, 40, 0), 10));
    ui_.plot->graph(2)->setName(QStringLiteral("Unknowns"));
    ui_.plot->legend->setVisible(true);
    // Inset 0 of the axis rectangle is the legend that QCustomPlot puts there itself. A line that
    // rises from the lower left leaves the top left corner mostly free.
    ui_.plot->axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignLeft);
    right->addWidget(ui_.plot, 1);
    ui_.results = new QLabel(this);
    ui_.results->setObjectName(QStringLiteral("results"));
    ui_.results->setWordWrap(true);
    ui_.results->setTextInteractionFlags(Qt::TextSelectableByMouse);
    right->addWidget(ui_.results);
    auto* files = new QHBoxLayout;
    // The buttons appear from left to right in the order of the calls, because each call adds its
    // button to the row at once.
    auto button = [this, files](const QString& caption, const char* name) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        files->addWidget(b);
        return b;
    };
    ui_.saveSeriesButton = button(QStringLiteral("Save Series\u2026"), "saveSeriesButton");
    ui_.loadSeriesButton = button(QStringLiteral("Load Series\u2026"), "loadSeriesButton");
    ui_.savePlotButton = button(QStringLiteral("Save Plot\u2026"), "savePlotButton");
    ui_.printPlotButton = button(QStringLiteral("Print Plot\u2026"), "printPlotButton");
    right->addLayout(files);

    connect(ui_.addStandardButton, &QPushButton::clicked, this, [this] { addStandard(); });
    connect(ui_.addUnknownButton, &QPushButton::clicked, this, [this] { addUnknown(); });
    connect(ui_.removeStandardButton, &QPushButton::clicked, this,
            [this] { removeSelectedStandards(); });
    connect(ui_.removeUnknownButton, &QPushButton::clicked, this,
            [this] { removeSelectedUnknowns(); });
    connect(ui_.saveSeriesButton, &QPushButton::clicked, this, [this] { saveSeries(); });
    connect(ui_.loadSeriesButton, &QPushButton::clicked, this, [this] { loadSeries(); });
    connect(ui_.savePlotButton, &QPushButton::clicked, this, [this] { savePlot(); });
    connect(ui_.printPlotButton, &QPushButton::clicked, this, [this] { printPlot(); });
    // The unit, path length and kind of line only change how the series is shown and fitted.
    for (QLineEdit* edit : {ui_.unit, ui_.pathLengthCm})
        connect(edit, &QLineEdit::textEdited, this, [this] {
            // textEdited is sent for typing but not for setText, so filling the fields from the
            // series does not come back here. The result of applySettings is dropped, so a
            // half-typed path length brings up no message; saveSeries reports it.
            applySettings();
            showWork();
        });
    // toggled is also sent when the program changes the box, unlike textEdited, which is why
    // showSeriesSettings blocks the signal.
    connect(ui_.throughOrigin, &QCheckBox::toggled, this, [this] {
        applySettings();
        showWork();
    });
    // cellChanged is sent for cells the program fills as well as for those the user edits. The
    // handlers tell the two apart by filling_.
    connect(ui_.standards, &QTableWidget::cellChanged, this,
            [this](int row, int column) { standardEdited(row, column); });
    connect(ui_.unknowns, &QTableWidget::cellChanged, this,
            [this](int row, int column) { unknownEdited(row, column); });
    resize(980, 640);
}

// A new or outdated plot affects what can be read next and not the readings already taken, so the
// tables, the fit and the series plot are left as they are.
void BeerLambertWindow::plotChanged() {
    updateButtons();
}

namespace {

// The optional is tested first, so having no plot counts as having no ratio plot.
bool IsRatioPlot(const std::optional<TracePlan>& plotted) {
    return plotted && plotted->ratio;
}

} // namespace

bool BeerLambertWindow::canRead() const {
    // A photograph or calibration changed since Make Plot would be read under the old plot's
    // numbers: the reading must wait for the next Make Plot.
    return session_.plotIsCurrent() && IsRatioPlot(session_.plotted());
}

void BeerLambertWindow::updateButtons() {
    const bool can = canRead();
    ui_.addStandardButton->setEnabled(can);
    ui_.addUnknownButton->setEnabled(can);
    const bool ratioPlot = IsRatioPlot(session_.plotted());
    // The order of the tests matters: a plot that can be read needs no text, a ratio plot that
    // fails canRead must be out of date, and what remains is the lack of a ratio plot.
    ui_.plotState->setText(can ? QString() : ratioPlot ? kOldPlotText : kNoPlotText);
    ui_.plotState->setVisible(!can);
    // Readings taken at one wavelength cannot be moved to another: the wavelength and the way
    // of reading are fixed while the series has any.
    const bool empty = !work_.hasReadings();
    // Read-only rather than disabled, so the wavelength in use can still be selected and copied.
    // Removing the last reading opens both fields again through showWork.
    ui_.wavelengthNm->setReadOnly(!empty);
    ui_.meanPoints->setEnabled(empty);
    ui_.wavelengthNm->setToolTip(empty ? QString()
                                       : QStringLiteral("Remove every reading to read the "
                                                        "series at another wavelength"));
}

void BeerLambertWindow::showMessage(const QString& text) {
    dialogs_.showMessage(this, text);
}

void BeerLambertWindow::showRefusal(const SeriesChange& change) {
    // The bound is rounded down to a tenth, so the message does not promise more than was
    // measured: 1.57 becomes floor(15.7) / 10 = 1.5, where ordinary rounding would say 1.6.
    if (change.refusal == SeriesRefusal::BeyondRange)
        showMessage(
            QStringLiteral("The absorbance at %1 nm lies beyond what these photographs can "
                           "measure: the sample's light there cannot be told from none, so "
                           "the plot's %2 is only a lower bound (at least %3).  Dilute the "
                           "sample, use a shorter cell or expose longer, or read the series "
                           "at another wavelength.")
                .arg(SeriesWavelength(change.wavelengthNm), SeriesNumber(change.absorbance, 3),
                     SeriesNumber(std::floor(change.lowerBound * 10) / 10, 2)));
    else if (change.refusal == SeriesRefusal::Unreadable)
        showMessage(QStringLiteral("The absorbance at %1 nm cannot be read from this plot: the "
                                   "wavelength lies outside it, or no light passed the sample "
                                   "there.")
                        .arg(SeriesWavelength(change.wavelengthNm)));
    else
        showMessage(QString::fromStdString(change.error));
}

QString BeerLambertWindow::unitText() const {
    return SeriesUnit(work_.series());
}

// The other settings are applied even when the path length is refused, and only the verdict on the
// path length is returned. The wavelength is left out because it goes along with each reading, or
// is set by saveSeries.
SeriesChange BeerLambertWindow::applySettings() {
    work_.setUnit(TypedText(ui_.unit->text()));
    const SeriesChange path = work_.setPathLength(TypedText(ui_.pathLengthCm->text()));
    work_.setThroughOrigin(ui_.throughOrigin->isChecked());
    work_.setMeanPoints(ui_.meanPoints->value()); // the field is off while it is fixed
    return path;
}

void BeerLambertWindow::showSeriesSettings() {
    const BeerLambertSeries& series = work_.series();
    // A wavelength of 0 means none has been set. The field is then left empty so that its
    // placeholder shows.
    ui_.wavelengthNm->setText(series.wavelengthNm > 0 ? SeriesWavelength(series.wavelengthNm)
                                                      : QString());
    ui_.meanPoints->setValue(series.meanPoints);
    ui_.unit->setText(QString::fromStdString(series.concentrationUnit));
    // This text goes back into the series at the next applySettings, so a coarsely rounded path
    // length would change the stored one.
    ui_.pathLengthCm->setText(series.pathLengthCm ? SeriesNumber(*series.pathLengthCm, 15)
                                                  : QString());
    // setChecked would otherwise send toggled and run applySettings and showWork in the middle of
    // a refresh. The block ends with the function.
    const QSignalBlocker quiet(ui_.throughOrigin);
    ui_.throughOrigin->setChecked(series.throughOrigin);
}

void BeerLambertWindow::addStandard() {
    // The state is checked again here because the button shows it as it was at the last
    // updateButtons.
    if (!canRead())
        return;
    // The reading depends on the number of points to average, so what stands in the fields must
    // reach the series before the reading is taken.
    applySettings();
    const SeriesChange added = work_.addStandard(
        TypedText(ui_.label->text()), TypedText(ui_.concentration->text()), session_.ratio(),
        TypedText(ui_.wavelengthNm->text()), &session_.measurableRange());
    if (!added.ok()) {
        showRefusal(added);
        // The settings applied above may have changed the series although the reading was refused,
        // so the window catches up. The label and concentration stay in their fields to be
        // corrected.
        showWorkIfChanged();
        return;
    }
    ui_.label->clear();
    ui_.concentration->clear();
    // The whole window is refreshed and not just the tables, because a first reading can settle
    // the wavelength, which must then appear in its field.
    refresh();
}

void BeerLambertWindow::addUnknown() {
    if (!canRead())
        return;
    applySettings();
    // No concentration is passed, since that is what the line is to give. The result is handled as
    // in addStandard, except that the concentration field is left as it is.
    const SeriesChange added =
        work_.addUnknown(TypedText(ui_.label->text()), session_.ratio(),
                         TypedText(ui_.wavelengthNm->text()), &session_.measurableRange());
    if (!added.ok()) {
        showRefusal(added);
        showWorkIfChanged();
        return;
    }
    ui_.label->clear();
    refresh();
}

void BeerLambertWindow::removeSelectedStandards() {
    // SelectedRows gives each row once and in rising order. With no row to remove the list is
    // empty.
    work_.removeStandards(SelectedRows(*ui_.standards));
    showWork();
}

void BeerLambertWindow::removeSelectedUnknowns() {
    work_.removeUnknowns(SelectedRows(*ui_.unknowns));
    showWork();
}

void BeerLambertWindow::standardEdited(int row, int column) {
    // While fillTables runs, the change comes from the program. Passing it on would write the
    // displayed, possibly rounded text back into the series.
    if (filling_ || row < 0)
        return;
    const StandardCell cell = column == kStandardLabel           ? StandardCell::Label
                              : column == kStandardConcentration ? StandardCell::Concentration
                                                                 : StandardCell::Absorbance;
    const SeriesChange edited = work_.editStandard(
        std::size_t(row), cell, TypedText(ui_.standards->item(row, column)->text()));
    // A row that the series does not have leaves nothing to correct, so neither a message nor a
    // refill follows.
    if (edited.refusal == SeriesRefusal::NoSuchRow)
        return;
    // After a refused edit the refill below still runs and puts the stored value back in place of
    // what was typed.
    if (!edited.ok())
        showMessage(QString::fromStdString(edited.error));
    // Refilled after the edit has finished: the table must not be rebuilt inside its signal.
    QMetaObject::invokeMethod(
        this, [this] { showWork(); }, Qt::QueuedConnection);
}

void BeerLambertWindow::unknownEdited(int row, int column) {
    // The label is the only editable column of this table, so a change elsewhere is not an edit to
    // pass on.
    if (filling_ || column != kUnknownLabel || row < 0)
        return;
    const SeriesChange edited = work_.editUnknownLabel(
        std::size_t(row), TypedText(ui_.unknowns->item(row, column)->text()));
    if (edited.refusal == SeriesRefusal::NoSuchRow)
        return;
    // Queued for the same reason as in standardEdited: the refill replaces the very item whose
    // change is being reported.
    QMetaObject::invokeMethod(
        this, [this] { showWork(); }, Qt::QueuedConnection);
}

void BeerLambertWindow::showWork() {
    // The revision is noted so that showWorkIfChanged can tell later whether what is on screen
    // still matches the series.
    shownRevision_ = work_.revision();
    fillTables();
    showResults();
    drawPlot();
    updateButtons();
}

// Comparing revisions spares the tables a rebuild when nothing has changed, for instance when a
// reading was refused and the settings were already in force.
void BeerLambertWindow::showWorkIfChanged() {
    if (work_.revision() != shownRevision_)
        showWork();
}

void BeerLambertWindow::fillTables() {
    const BeerLambertSeries& series = work_.series();
    const std::vector<UnknownResult>& results = work_.unknownResults();
    // Set before the first cell is touched and cleared after the last, since every setItem below
    // sends cellChanged. An early return added in between would leave the tables deaf to the
    // user's edits.
    filling_ = true;
    const QString unit = unitText();
    ui_.standards->setHorizontalHeaderLabels(StandardTableHeadings(unit));
    // Surplus rows are dropped here together with their items. In the rows that stay, setItem
    // deletes the old item and puts the new one in its place.
    ui_.standards->setRowCount(int(series.standards.size()));
    for (int row = 0; row < ui_.standards->rowCount(); ++row) {
        const QStringList cells = StandardTableCells(series.standards[size_t(row)]);
        ui_.standards->setItem(row, kStandardLabel, Cell(cells[kStandardLabel], true, false));
        ui_.standards->setItem(row, kStandardConcentration,
                               Cell(cells[kStandardConcentration], true, true));
        QTableWidgetItem* absorbance = Cell(cells[kStandardAbsorbance], true, true);
        if (series.standards[size_t(row)].atLimit) { // editable: the number stays plain
            absorbance->setForeground(kLimitColour);
            absorbance->setToolTip(kLimitTip);
        }
        ui_.standards->setItem(row, kStandardAbsorbance, absorbance);
    }
    ui_.unknowns->setHorizontalHeaderLabels(UnknownTableHeadings(unit));
    ui_.unknowns->setRowCount(int(series.unknowns.size()));
    for (int row = 0; row < ui_.unknowns->rowCount(); ++row) {
        // There can be fewer results than unknowns. A row past the end of the results gets a null
        // pointer: with three unknowns and no results, that is all three rows.
        const QStringList cells =
            UnknownTableCells(series.unknowns[size_t(row)],
                              row < int(results.size()) ? &results[size_t(row)] : nullptr);
        ui_.unknowns->setItem(row, kUnknownLabel, Cell(cells[kUnknownLabel], true, false));
        ui_.unknowns->setItem(row, kUnknownReadings, Cell(cells[kUnknownReadings], false, true));
        ui_.unknowns->setItem(row, kUnknownConcentration,
                              Cell(cells[kUnknownConcentration], false, true));
        ui_.unknowns->setItem(row, kUnknownUncertainty,
                              Cell(cells[kUnknownUncertainty], false, true));
        QTableWidgetItem* noteCell = Cell(cells[kUnknownNote], false, false);
        if (!cells[kUnknownNote].isEmpty())
            noteCell->setForeground(QColor(190, 30, 0));
        ui_.unknowns->setItem(row, kUnknownNote, noteCell);
    }
    filling_ = false;
}

void BeerLambertWindow::showResults() {
    const BeerLambertSeries& series = work_.series();
    const CalibrationFit& fit = work_.fit();
    // Tested before the fit, so an empty series shows what to do next and not the error of a fit
    // without points.
    if (series.standards.empty()) {
        ui_.results->setText(QStringLiteral("Add standards from absorbance plots to fit the "
                                            "line A = a + b\u00b7c."));
        return;
    }
    if (!fit.ok()) {
        ui_.results->setText(QString::fromStdString(fit.error));
        return;
    }
    // The lines are joined with a newline, and pageText splits the label's text at the same
    // character.
    ui_.results->setText(SeriesFitLines(series, fit).join(QLatin1Char('\n')));
}

void BeerLambertWindow::drawPlot() {
    const BeerLambertSeries& series = work_.series();
    const CalibrationFit& fit = work_.fit();
    const std::vector<UnknownResult>& results = work_.unknownResults();
    QVector<double> cx, ay;
    // Starting from zero keeps absorbance 0 inside the vertical range even when every reading lies
    // well above it. Negative readings pull yMin below zero.
    double xMax = 0, yMin = 0, yMax = 0;
    for (const Standard& s : series.standards) {
        cx << s.concentration;
        ay << s.absorbance;
        xMax = std::max(xMax, s.concentration);
        yMin = std::min(yMin, s.absorbance);
        yMax = std::max(yMax, s.absorbance);
    }
    ui_.plot->graph(0)->setData(cx, ay);
    QVector<double> ux, uy;
    for (const UnknownResult& r : results)
        if (r.ok()) {
            ux << r.concentration;
            uy << r.meanAbsorbance;
            xMax = std::max(xMax, r.concentration);
            yMin = std::min(yMin, r.meanAbsorbance);
            yMax = std::max(yMax, r.meanAbsorbance);
        }
    ui_.plot->graph(2)->setData(ux, uy);
    if (fit.ok()) {
        // The line runs 5 % past the largest concentration, or to 1 when none is above zero, so
        // that it has a length in either case.
        const double lineEnd = xMax > 0 ? xMax * 1.05 : 1.0;
        // Two points are enough for a straight line. With intercept 0.02, slope 0.5 and a largest
        // concentration of 4, it ends at 4.2, where the absorbance is 0.02 + 0.5 x 4.2 = 2.12.
        ui_.plot->graph(1)->setData({0.0, lineEnd},
                                    {fit.intercept, fit.intercept + fit.slope * lineEnd});
        // Both ends of the line count towards the range, since a negative intercept or slope can
        // take it below every reading.
        yMin = std::min({yMin, fit.intercept, fit.intercept + fit.slope * lineEnd});
        yMax = std::max({yMax, fit.intercept, fit.intercept + fit.slope * lineEnd});
    } else {
        // Without a valid fit the line of the previous one must go, or it would stand beside
        // points it does not belong to.
        ui_.plot->graph(1)->data()->clear();
    }
    ui_.plot->xAxis->setLabel(QStringLiteral("Concentration (%1)").arg(unitText()));
    ui_.plot->yAxis->setLabel(
        series.wavelengthNm > 0
            ? QStringLiteral("Absorbance at %1 nm").arg(SeriesWavelength(series.wavelengthNm))
            : QStringLiteral("Absorbance"));
    ui_.plot->xAxis->setRange(0, xMax > 0 ? xMax * 1.1 : 1.0);
    // A span of 0 would give an axis of no height, so 1 is used instead and the range becomes yMin
    // - 0.05 to yMax + 0.1. The wider margin is at the top, where the legend sits.
    const double ySpan = yMax - yMin > 0 ? yMax - yMin : 1.0;
    ui_.plot->yAxis->setRange(yMin - 0.05 * ySpan, yMax + 0.1 * ySpan);
    ui_.plot->replot();
}

// True is returned only once the file has been written, and askToKeepSeries relies on that before
// it lets the window close.
bool BeerLambertWindow::saveSeries() {
    const SeriesChange path = applySettings();
    // An empty series is saved at the wavelength typed for it.
    work_.setWavelength(TypedText(ui_.wavelengthNm->text()));
    // The window is brought up to date before the path length is judged, because the other
    // settings have been taken over even if it was refused.
    showWorkIfChanged();
    if (!path.ok()) {
        showMessage(QString::fromStdString(path.error));
        return false;
    }
    SaveFileRequest request;
    request.defaultSuffix = QStringLiteral("csv");
    request.filter = QStringLiteral("Beer-Lambert series (*.csv)");
    request.confirmOverwrite = true;
    request.fileName =
        seriesFileName_.isEmpty() ? QStringLiteral("Beer-Lambert series.csv") : seriesFileName_;
    const std::optional<QString> chosen = dialogs_.getSaveFileName(this, request);
    if (!chosen)
        return false;
    const FileResult saved = SaveSeriesFile(chosen->toStdString(), work_.series());
    if (!saved.ok()) {
        dialogs_.showError(this, QStringLiteral("Could not save \"%1\": %2")
                                     .arg(*chosen, QString::fromStdString(saved.error)));
        return false;
    }
    // The name is remembered only after a successful write, so a file that could not be written is
    // not proposed the next time.
    seriesFileName_ = *chosen;
    session_.markSeriesSaved();
    return true;
}

void BeerLambertWindow::loadSeries() {
    OpenFileRequest request;
    request.caption = QStringLiteral("Load Beer-Lambert Series");
    request.filter = QStringLiteral("CSV Files (*.csv) | *.csv");
    request.patterns = {QStringLiteral("*.csv")};
    request.folder = seriesFileName_.isEmpty() ? QString() : QFileInfo(seriesFileName_).path();
    request.selectedFile = seriesFileName_;
    const std::optional<QString> chosen = dialogs_.getOpenFileName(this, request);
    if (!chosen)
        return;
    const SeriesLoadResult loaded = LoadSeriesFile(chosen->toStdString());
    if (!loaded.ok()) {
        // The series on screen stays as it was.
        dialogs_.showError(this, QStringLiteral("Could not load \"%1\": %2")
                                     .arg(*chosen, QString::fromStdString(loaded.error)));
        return;
    }
    work_.replaceSeries(*loaded.series);
    // Marked after the replacement, so that the mark applies to the loaded series and not to the
    // one it replaced.
    session_.markSeriesSaved(); // as it is in its file
    seriesFileName_ = *chosen;
    refresh();
}

// An empty text means there is no line to report, and ResultsOnPage then leaves the plot
// untouched.
QString BeerLambertWindow::pageText() const {
    const CalibrationFit& fit = work_.fit();
    if (work_.series().standards.empty() || !fit.ok())
        return {};
    QStringList lines = {SeriesEquation(fit)};
    // The figures are taken from the label on screen, so showResults must have run since the last
    // change of the series. showWork sees to that.
    lines << ui_.results->text().split(QLatin1Char('\n'));
    const QString unit = unitText();
    for (const UnknownResult& r : work_.unknownResults())
        lines << UnknownResultLine(r, unit);
    return lines.join(QLatin1Char('\n'));
}

namespace {

// The line's figures and each unknown's result under the axes of a saved or printed plot, for
// as long as it lives: a page must say what the line gave.
class ResultsOnPage {
public:
    // The text goes into a new row below the last one, so the axes give up some height to it. An
    // empty text adds no row and leaves element_ null, which the destructor checks.
    ResultsOnPage(QCustomPlot& plot, const QString& text) : plot_(plot) {
        if (text.isEmpty())
            return;
        QFont font = plot.xAxis->tickLabelFont();
        element_ = new QCPTextElement(&plot, text, font);
        element_->setTextFlags(Qt::AlignLeft | Qt::AlignTop);
        element_->setMargins(QMargins(8, 4, 8, 4));
        QCPLayoutGrid* layout = plot.plotLayout();
        layout->addElement(layout->rowCount(), 0, element_);
    }
    ~ResultsOnPage() {
        if (!element_)
            return;
        // remove also deletes the element, and simplify then drops the row it leaves empty.
        // Without simplify, every save or print would add another empty row to the layout.
        plot_.plotLayout()->remove(element_);
        plot_.plotLayout()->simplify();
    }
    // A copy would hold the same element and remove it from the layout a second time.
    ResultsOnPage(const ResultsOnPage&) = delete;
    ResultsOnPage& operator=(const ResultsOnPage&) = delete;

private:
    QCustomPlot& plot_;
    QCPTextElement* element_ = nullptr;
};

} // namespace

void BeerLambertWindow::savePlot() {
    SaveFileRequest request;
    request.defaultSuffix = QStringLiteral("png");
    request.filter = QStringLiteral("PNG picture (*.png);;PDF document (*.pdf)");
    const std::optional<QString> chosen = AskFileToReplace(
        dialogs_, this, request, plotFileName_, QStringLiteral("Beer-Lambert series.png"));
    if (!chosen)
        return;
    // The object must have a name to live until the function ends. A temporary would take the text
    // off again before the plot is saved.
    const ResultsOnPage results(*ui_.plot, pageText());
    const QString failure =
        SaveCustomPlot(*ui_.plot, *chosen, QStringLiteral("Beer-Lambert series"));
    if (!failure.isEmpty())
        dialogs_.showError(this, failure);
}

void BeerLambertWindow::printPlot() {
    // The same printer object goes to the dialog and then to the printing, so the choices made in
    // the dialog apply to the page.
    QPrinter& printer = printer_();
    if (!dialogs_.execPrintDialog(this, printer))
        return;
    // Built only after the dialog was accepted, so a cancelled print does not touch the plot's
    // layout.
    const ResultsOnPage results(*ui_.plot, pageText());
    const QString failure =
        PrintCustomPlot(*ui_.plot, printer, QStringLiteral("Beer-Lambert Series"));
    if (!failure.isEmpty())
        dialogs_.showError(this, failure);
}

} // namespace prismara::ui

// The meta-object code, compiled with this file instead of in a translation unit of its own.
#include "moc_beer_lambert_window.cpp"
