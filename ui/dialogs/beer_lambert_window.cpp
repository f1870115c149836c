// SPDX-License-Identifier: GPL-3.0-or-later
#include "beer_lambert_window.h"

#include "plot_output.h"
#include "user_dialogs.h"

#include "absorbance_reading.h"
#include "number_format.h"
#include "series_file.h"
#include "series_wavelength.h"
#include "spectrum_peaks.h"

#include <qcustomplot.h>

#include <QCheckBox>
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

// Collects absorbance readings taken at one wavelength from the current plot, as standards of
// known concentration and as unknowns, and shows the calibration line and the concentrations found
// from it. The readings and settings live in series_; adding, removing, editing or loading changes
// it first, and Refresh then fits it again and redraws the tables, the text and the plot from it.
// ReadSettings copies the fields into series_ and ShowSeriesSettings copies them back. While
// FillTables writes the cells, filling_ keeps those writes from being taken for a person's edits.
// The owner reports what is plotted through setPlottedTrace and setPlotCurrent, which decide
// whether readings can be taken.
const QString kNoPlotText = QStringLiteral("Make an absorbance or transmittance plot to take "
                                           "readings from it.");
const QString kOldPlotText = QStringLiteral("The plot is out of date: press Make Plot to take "
                                            "readings from it.");

// The values are column indices, so their order must match the headings given to NewTable in
// BuildControls and those rewritten in FillTables. A column added here needs its heading there
// too.
enum StandardColumn { kStandardLabel, kStandardConcentration, kStandardAbsorbance };
enum UnknownColumn {
    kUnknownLabel,
    kUnknownReadings,
    kUnknownConcentration,
    kUnknownUncertainty,
    kUnknownNote
};

// A typed number: "." or "," as the decimal separator, nothing else around it.
std::optional<double> ParseNumber(const QString& text) {
    // Only the form of the number is judged here and the range is left to the callers: a
    // concentration may be 0, a path length must be above 0, and an absorbance may have either
    // sign.
    return ParseEitherSeparator(text.trimmed().toStdString());
}

QString SeriesNumber(double value, int digits = 4) {
    // With format 'g' the digits count significant figures, not decimals: at 4 digits 0.123456
    // becomes 0.1235 and 12345.6 becomes 1.235e+04.
    return QString::number(value, 'g', digits);
}

QString WithError(double value, const std::optional<double>& error) {
    if (!error)
        return SeriesNumber(value);
    // The error sets the decimals for both numbers, so they end at the same place. With 3
    // decimals, a value of 0.12345 and an error of 0.0021 are written as 0.123 and 0.002.
    const int decimals = UncertaintyDecimals(*error);
    return QStringLiteral("%1 \u00b1 %2")
        .arg(QString::number(value, 'f', decimals), QString::number(*error, 'f', decimals));
}

QString NmText(double nm) {
    return QString::number(nm, 'f', 1);
}

QTableWidgetItem* Cell(const QString& text, bool editable, bool number) {
    auto* item = new QTableWidgetItem(text);
    // A new table item is editable by default, so a calculated cell has to have the flag taken
    // away.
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
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    return table;
}

std::vector<int> SelectedRows(const QTableWidget& table) {
    // Whole rows are selected, so one row gives an index for each of its columns. The set reduces
    // these to one entry a row and sorts them: rows 1 and 3 come back as 3, 1.
    std::set<int> rows;
    for (const QModelIndex& index : table.selectionModel()->selectedIndexes())
        rows.insert(index.row());
    // With nothing selected the row holding the cursor counts as chosen. The result is empty only
    // when there is no current row either.
    if (rows.empty() && table.currentRow() >= 0)
        rows.insert(table.currentRow());
    return {rows.rbegin(), rows.rend()}; // last first, so erasing keeps the others' indices
}

} // namespace

BeerLambertWindow::BeerLambertWindow(const RatioResults& ratio, UserDialogs& dialogs,
                                     std::function<QPrinter&()> printer, QWidget* parent)
    : QWidget(parent, Qt::Window), ratio_(ratio), dialogs_(dialogs), printer_(std::move(printer)) {
    setObjectName(QStringLiteral("beerLambertWindow"));
    setWindowTitle(QString::fromUtf8("Beer\u2013Lambert Series"));
    series_.ConcentrationUnit = "mg/L";
    // The widgets must exist before the next calls, which write to them. From here on the empty
    // series is drawn by the same code as a full one.
    BuildControls();
    ShowSeriesSettings();
    Refresh();
    UpdateButtons();
}

void BeerLambertWindow::BuildControls() {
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
    // 0 is the spin box's minimum, so the special text is shown in place of "0 points". The stored
    // value is still 0, and it is passed on as the series' MeanPoints.
    ui_.meanPoints->setRange(0, 25);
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

    // The two empty headings contain or stand beside the concentration unit, which can change
    // while the window is open. FillTables writes them on each refresh.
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
    // DrawPlot addresses the graphs by these indices, so the order in which they are added must
    // stay 0, 1, 2.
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
    // Item 0 of the inset layout is the plot's own legend. The top left corner is where a rising
    // line starting near the origin leaves room.
    ui_.plot->axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignLeft);
    right->addWidget(ui_.plot, 1);
    ui_.results = new QLabel(this);
    ui_.results->setObjectName(QStringLiteral("results"));
    ui_.results->setWordWrap(true);
    ui_.results->setTextInteractionFlags(Qt::TextSelectableByMouse);
    right->addWidget(ui_.results);
    auto* files = new QHBoxLayout;
    // Makes one button of the bottom row. The buttons appear from left to right in the order of
    // the calls.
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
            // textEdited is sent for typing but not for setText, so ShowSeriesSettings can fill
            // these fields without starting a refresh from here.
            ReadSettings();
            Refresh();
        });
    // Unlike textEdited, toggled is also sent when the program changes the box, which is why
    // ShowSeriesSettings blocks its signals.
    connect(ui_.throughOrigin, &QCheckBox::toggled, this, [this] {
        ReadSettings();
        Refresh();
    });
    // cellChanged is sent for cells set by the program as well as for those a person edits. The
    // handlers tell them apart by filling_.
    connect(ui_.standards, &QTableWidget::cellChanged, this,
            [this](int row, int column) { StandardEdited(row, column); });
    connect(ui_.unknowns, &QTableWidget::cellChanged, this,
            [this](int row, int column) { UnknownEdited(row, column); });
    resize(980, 640);
}

void BeerLambertWindow::setPlottedTrace(std::optional<Trace> trace) {
    plottedTrace_ = trace;
    UpdateButtons();
}

void BeerLambertWindow::setPlotCurrent(bool current) {
    plotCurrent_ = current;
    UpdateButtons();
}

bool BeerLambertWindow::CanRead() const {
    // Either trace will do, because the absorbance is read from ratio_ and not from the curve on
    // show. An outdated plot is refused even if its trace is of the right kind.
    return plotCurrent_ && plottedTrace_ &&
           (*plottedTrace_ == Trace::Absorbance || *plottedTrace_ == Trace::Transmittance);
}

void BeerLambertWindow::UpdateButtons() {
    const bool can = CanRead();
    ui_.addStandardButton->setEnabled(can);
    ui_.addUnknownButton->setEnabled(can);
    const bool ratioPlot = plottedTrace_ && (*plottedTrace_ == Trace::Absorbance ||
                                             *plottedTrace_ == Trace::Transmittance);
    // There are three cases: nothing is said when a reading can be taken, a plot of the right kind
    // that is out of date asks for Make Plot, and any other state asks for an absorbance or
    // transmittance plot.
    ui_.plotState->setText(can ? QString() : ratioPlot ? kOldPlotText : kNoPlotText);
    ui_.plotState->setVisible(!can);
    // Readings taken at one wavelength cannot be moved to another: the wavelength and the way
    // of reading are fixed while the series has any.
    const bool empty = series_.Standards.empty() && series_.Unknowns.empty();
    // The wavelength field is made read-only rather than disabled, so its text can still be
    // selected and its tooltip explains how to unlock it.
    ui_.wavelengthNm->setReadOnly(!empty);
    ui_.meanPoints->setEnabled(empty);
    ui_.wavelengthNm->setToolTip(empty ? QString()
                                       : QStringLiteral("Remove every reading to read the "
                                                        "series at another wavelength"));
}

void BeerLambertWindow::Message(const QString& text) {
    dialogs_.showMessage(this, text);
}

QString BeerLambertWindow::UnitText() const {
    return series_.ConcentrationUnit.empty() ? QStringLiteral("unit")
                                             : QString::fromStdString(series_.ConcentrationUnit);
}

// Takes every setting from the fields except the wavelength. That one belongs to the readings and
// is stored by CurrentAbsorbance, or by saveSeries while there are none.
void BeerLambertWindow::ReadSettings() {
    series_.ConcentrationUnit = ui_.unit->text().trimmed().toStdString();
    const QString path = ui_.pathLengthCm->text().trimmed();
    const std::optional<double> l = ParseNumber(path);
    // Text that is not a number above 0 counts as no path length, so "0" and an empty field both
    // store nothing. A half-typed number therefore raises no message while typing; saveSeries is
    // where the two are told apart.
    series_.PathLengthCm = !path.isEmpty() && l && *l > 0 ? l : std::nullopt;
    series_.ThroughOrigin = ui_.throughOrigin->isChecked();
    series_.MeanPoints = ui_.meanPoints->value();
}

void BeerLambertWindow::ShowSeriesSettings() {
    // The field shows one decimal, but series_ keeps the full value. While the series has readings
    // ReadingWavelength returns the stored one, so 450.26 shown as 450.3 does not shift the next
    // reading.
    ui_.wavelengthNm->setText(series_.WavelengthNm > 0 ? NmText(series_.WavelengthNm) : QString());
    ui_.meanPoints->setValue(series_.MeanPoints);
    ui_.unit->setText(QString::fromStdString(series_.ConcentrationUnit));
    // ReadSettings later parses this text back into the series, so it needs more than the usual 4
    // digits: 1.23456 would otherwise return as 1.235.
    ui_.pathLengthCm->setText(series_.PathLengthCm ? SeriesNumber(*series_.PathLengthCm, 15)
                                                   : QString());
    // Without the blocker, setChecked could send toggled and run ReadSettings and a full Refresh
    // from inside this method. The callers refresh by themselves when they are ready.
    const QSignalBlocker quiet(ui_.throughOrigin);
    ui_.throughOrigin->setChecked(series_.ThroughOrigin);
}

std::optional<double> BeerLambertWindow::ReadingWavelength() {
    // The wavelength has three sources, in this order: the one the existing readings were taken
    // at, the one typed, and the plot's absorbance maximum. The field is not even looked at once
    // there is a reading, so all readings share one wavelength.
    if (!series_.Standards.empty() || !series_.Unknowns.empty())
        return series_.WavelengthNm;
    const QString typed = ui_.wavelengthNm->text().trimmed();
    if (typed.isEmpty()) {
        // The maximum is looked for with the series' own number of points, which is why
        // CurrentAbsorbance calls ReadSettings before it asks for the wavelength.
        const std::optional<double> top = SeriesDefaultWavelength(ratio_, series_.MeanPoints);
        if (!top)
            Message(QStringLiteral("This plot has no absorbance maximum to read the series "
                                   "at.  Type the wavelength in nm."));
        return top;
    }
    const std::optional<double> nm = ParseNumber(typed);
    if (!nm || *nm <= 0) {
        Message(QStringLiteral("Type the wavelength in nm at which the series is read, or "
                               "leave it empty to take the absorbance maximum."));
        return std::nullopt;
    }
    return nm;
}

// Takes one reading for addStandard or addUnknown. An empty result means that nothing may be
// added; where the wavelength or the reading was at fault, the person has already been told why.
std::optional<double> BeerLambertWindow::CurrentAbsorbance() {
    if (!CanRead())
        return std::nullopt;
    ReadSettings();
    const std::optional<double> nm = ReadingWavelength();
    if (!nm)
        return std::nullopt;
    const std::optional<double> a = AbsorbanceAtWavelength(ratio_, *nm, series_.MeanPoints);
    if (!a) {
        Message(QStringLiteral("The absorbance at %1 nm cannot be read from this plot: the "
                               "wavelength lies outside it, or no light passed the sample "
                               "there.")
                    .arg(NmText(*nm)));
        return std::nullopt;
    }
    // Stored only after the reading has succeeded, so a wavelength outside the plot does not
    // become that of the series. For the first reading this is the step that fixes the wavelength
    // for the later ones.
    series_.WavelengthNm = *nm;
    return a;
}

void BeerLambertWindow::addStandard() {
    if (!CanRead())
        return;
    // Checked before the reading is taken, because CurrentAbsorbance already writes the wavelength
    // into series_. A concentration of 0 is accepted, so a blank can serve as a standard.
    const std::optional<double> c = ParseNumber(ui_.concentration->text());
    if (!c || *c < 0) {
        Message(QStringLiteral("Type the standard's concentration in %1 (a number, 0 or more).")
                    .arg(ui_.unit->text().trimmed().isEmpty() ? QStringLiteral("its unit")
                                                              : ui_.unit->text().trimmed()));
        return;
    }
    const std::optional<double> a = CurrentAbsorbance();
    if (!a)
        return;
    QString label = ui_.label->text().trimmed();
    // An empty label is numbered from the count: with two standards listed the next one becomes
    // S3.
    if (label.isEmpty())
        label = QStringLiteral("S%1").arg(series_.Standards.size() + 1);
    series_.Standards.push_back({label.toStdString(), *c, *a});
    ui_.label->clear();
    ui_.concentration->clear();
    // Puts the wavelength actually used into its field, which matters when it was left empty and
    // the maximum was taken.
    ShowSeriesSettings();
    Refresh();
}

void BeerLambertWindow::addUnknown() {
    if (!CanRead())
        return;
    const std::optional<double> a = CurrentAbsorbance();
    if (!a)
        return;
    QString label = ui_.label->text().trimmed();
    if (label.isEmpty())
        label = QStringLiteral("U%1").arg(series_.Unknowns.size() + 1);
    const std::string name = label.toStdString();
    // Labels are compared exactly, including case, after the typed one has been trimmed. If U1
    // holds 0.42 and a plot reading 0.44 is added as U1, that entry then holds both readings and
    // no row is added; "u1" would start a new unknown.
    auto same = std::find_if(series_.Unknowns.begin(), series_.Unknowns.end(),
                             [&](const Unknown& u) { return u.Label == name; });
    if (same != series_.Unknowns.end())
        same->Readings.push_back(*a);
    else
        series_.Unknowns.push_back({name, {*a}});
    ui_.label->clear();
    ShowSeriesSettings();
    Refresh();
}

void BeerLambertWindow::removeSelectedStandards() {
    // The rows come last first, so each erase leaves the smaller indices valid: for rows 0 and 2,
    // row 2 goes first and row 0 still means the same standard.
    for (int row : SelectedRows(*ui_.standards))
        if (row < int(series_.Standards.size()))
            series_.Standards.erase(series_.Standards.begin() + row);
    Refresh();
}

void BeerLambertWindow::removeSelectedUnknowns() {
    for (int row : SelectedRows(*ui_.unknowns))
        if (row < int(series_.Unknowns.size()))
            series_.Unknowns.erase(series_.Unknowns.begin() + row);
    // When the last reading of both kinds has gone, the refresh also unlocks the wavelength and
    // the way of reading, through UpdateButtons.
    Refresh();
}

void BeerLambertWindow::StandardEdited(int row, int column) {
    // Writes made by FillTables end here; only a person's edit goes on. The row is also checked
    // against the series, since it is used as an index into it.
    if (filling_ || row < 0 || row >= int(series_.Standards.size()))
        return;
    Standard& s = series_.Standards[size_t(row)];
    const QString text = ui_.standards->item(row, column)->text();
    if (column == kStandardLabel) {
        s.Label = text.trimmed().toStdString();
    } else {
        const std::optional<double> value = ParseNumber(text);
        // A refused value is not stored. The refresh queued below then writes the old number back
        // into the cell, so the table does not keep showing the wrong text.
        if (!value || (column == kStandardConcentration && *value < 0))
            Message(column == kStandardConcentration
                        ? QStringLiteral("A concentration is a number, 0 or more.")
                        : QStringLiteral("An absorbance is a number."));
        else if (column == kStandardConcentration)
            s.Concentration = *value;
        else
            s.Absorbance = *value;
    }
    // Refilled after the edit has finished: the table must not be rebuilt inside its signal.
    QMetaObject::invokeMethod(
        this, [this] { Refresh(); }, Qt::QueuedConnection);
}

void BeerLambertWindow::UnknownEdited(int row, int column) {
    // The label is the only editable column of this table. The others hold readings and calculated
    // results.
    if (filling_ || column != kUnknownLabel || row < 0 || row >= int(series_.Unknowns.size()))
        return;
    // Renaming does not join entries: two unknowns given the same label stay separate in series_,
    // and addUnknown adds a later replicate to the first of them.
    series_.Unknowns[size_t(row)].Label =
        ui_.unknowns->item(row, column)->text().trimmed().toStdString();
    QMetaObject::invokeMethod(
        this, [this] { Refresh(); }, Qt::QueuedConnection);
}

// Brings everything shown into line with series_, so it has to follow each change to the series.
// The order matters: the unknowns need the new fit, and the tables, text and plot read fit_ and
// unknownResults_.
void BeerLambertWindow::Refresh() {
    fit_ = FitCalibration(series_);
    // Without a usable fit the old results are dropped, so no concentration from an earlier line
    // stays on show.
    unknownResults_ =
        fit_.ok() ? EvaluateUnknowns(fit_, series_.Unknowns) : std::vector<UnknownResult>{};
    FillTables();
    ShowResults();
    DrawPlot();
    UpdateButtons();
}

void BeerLambertWindow::FillTables() {
    // setItem sends cellChanged. Without this flag StandardEdited would store the absorbance as
    // rounded for display and queue another Refresh, which would fill the table again, and so on
    // without end.
    filling_ = true;
    const QString unit = UnitText();
    ui_.standards->setHorizontalHeaderLabels({QStringLiteral("Standard"),
                                              QStringLiteral("Concentration (%1)").arg(unit),
                                              QStringLiteral("Absorbance")});
    ui_.standards->setRowCount(int(series_.Standards.size()));
    for (int row = 0; row < ui_.standards->rowCount(); ++row) {
        const Standard& s = series_.Standards[size_t(row)];
        // The table takes ownership of the new item and deletes the one it replaces, so refilling
        // does not pile up items.
        ui_.standards->setItem(row, kStandardLabel,
                               Cell(QString::fromStdString(s.Label), true, false));
        // Concentrations are typed by hand, so they are shown to 15 digits and an edit starts from
        // the full number. 15 digits also show 0.1 as 0.1, where 17 would give
        // 0.10000000000000001.
        ui_.standards->setItem(row, kStandardConcentration,
                               Cell(SeriesNumber(s.Concentration, 15), true, true));
        ui_.standards->setItem(row, kStandardAbsorbance,
                               Cell(SeriesNumber(s.Absorbance), true, true));
    }
    ui_.unknowns->setHorizontalHeaderItem(
        kUnknownConcentration, new QTableWidgetItem(QStringLiteral("x\u2080 (%1)").arg(unit)));
    ui_.unknowns->setRowCount(int(series_.Unknowns.size()));
    for (int row = 0; row < ui_.unknowns->rowCount(); ++row) {
        const Unknown& u = series_.Unknowns[size_t(row)];
        QStringList readings;
        for (double a : u.Readings)
            readings << SeriesNumber(a);
        QString concentration = QStringLiteral("-"), uncertainty = QStringLiteral("-"), note;
        // Results are matched to unknowns by position. When the fit failed the list is empty, and
        // each row keeps its dashes and an empty note.
        if (row < int(unknownResults_.size())) {
            const UnknownResult& r = unknownResults_[size_t(row)];
            if (r.ok()) {
                concentration = SeriesNumber(r.Concentration);
                if (r.ConcentrationUncertainty) {
                    // Follows the same rule as WithError, but split over two cells: the
                    // uncertainty sets the decimals of both. Without an uncertainty the 4-digit
                    // form set above stays, beside a dash.
                    const int decimals = UncertaintyDecimals(*r.ConcentrationUncertainty);
                    concentration = QString::number(r.Concentration, 'f', decimals);
                    uncertainty = QString::number(*r.ConcentrationUncertainty, 'f', decimals);
                }
                if (r.Extrapolated)
                    note = QStringLiteral("extrapolated: outside the standards");
            } else {
                note = QString::fromStdString(r.error);
            }
        }
        ui_.unknowns->setItem(row, kUnknownLabel,
                              Cell(QString::fromStdString(u.Label), true, false));
        ui_.unknowns->setItem(row, kUnknownReadings,
                              Cell(readings.join(QStringLiteral("; ")), false, true));
        ui_.unknowns->setItem(row, kUnknownConcentration, Cell(concentration, false, true));
        ui_.unknowns->setItem(row, kUnknownUncertainty, Cell(uncertainty, false, true));
        QTableWidgetItem* noteCell = Cell(note, false, false);
        if (!note.isEmpty())
            noteCell->setForeground(QColor(190, 30, 0));
        ui_.unknowns->setItem(row, kUnknownNote, noteCell);
    }
    filling_ = false;
}

void BeerLambertWindow::ShowResults() {
    // An empty series gets an instruction instead of the fit's error text. A series with standards
    // that cannot be fitted shows the reason held by the fit.
    if (series_.Standards.empty()) {
        ui_.results->setText(QStringLiteral("Add standards from absorbance plots to fit the "
                                            "line A = a + b\u00b7c."));
        return;
    }
    if (!fit_.ok()) {
        ui_.results->setText(QString::fromStdString(fit_.error));
        return;
    }
    const QString unit = UnitText();
    QStringList lines;
    lines << QStringLiteral("At %1 nm, %2 standard(s):")
                 .arg(NmText(series_.WavelengthNm))
                 .arg(fit_.StandardCount);
    // Both texts go to one arg call, which fills the two places in a single pass. With chained
    // calls, a percent sign followed by a digit in the first text could be taken for a place
    // marker.
    lines
        << QStringLiteral("Slope b = %1 per %2").arg(WithError(fit_.Slope, fit_.SlopeError), unit);
    // The kind of line is asked of fit_ and not of the check box, so the text describes the line
    // that was really fitted.
    lines << (fit_.ThroughOrigin ? QStringLiteral("Intercept a = 0 (line through the origin)")
                                 : QStringLiteral("Intercept a = %1")
                                       .arg(WithError(fit_.Intercept, fit_.InterceptError)));
    lines << (fit_.ThroughOrigin
                  ? QStringLiteral("R\u00b2 = %1 (uncentred, as spreadsheets compute it through "
                                   "the origin; not comparable with a centred R\u00b2)")
                        .arg(QString::number(fit_.RSquared, 'f', 5))
                  : QStringLiteral("R\u00b2 = %1").arg(QString::number(fit_.RSquared, 'f', 5)));
    if (fit_.MolarAbsorptivity)
        lines << QStringLiteral("\u03b5 = b / l = %1 per (%2 \u00b7 cm)")
                     .arg(WithError(*fit_.MolarAbsorptivity, fit_.MolarAbsorptivityError), unit);
    if (fit_.ResidualSd)
        lines << QStringLiteral("Residual standard deviation s = %1")
                     .arg(SeriesNumber(*fit_.ResidualSd, 2));
    if (!fit_.ErrorsAvailable)
        lines << QString::fromStdString(fit_.ErrorsMessage);
    lines << QStringLiteral("Uncertainties are standard uncertainties (one standard deviation).");
    ui_.results->setText(lines.join(QLatin1Char('\n')));
}

void BeerLambertWindow::DrawPlot() {
    QVector<double> cx, ay;
    // The bounds start at 0, so the vertical axis always takes in zero. yMin falls below it only
    // when a negative absorbance or the line itself does.
    double xMax = 0, yMin = 0, yMax = 0;
    for (const Standard& s : series_.Standards) {
        cx << s.Concentration;
        ay << s.Absorbance;
        xMax = std::max(xMax, s.Concentration);
        yMin = std::min(yMin, s.Absorbance);
        yMax = std::max(yMax, s.Absorbance);
    }
    // The points may come in any order of concentration, as setData sorts them by key unless told
    // that they are sorted already.
    ui_.plot->graph(0)->setData(cx, ay);
    QVector<double> ux, uy;
    for (const UnknownResult& r : unknownResults_)
        if (r.ok()) {
            ux << r.Concentration;
            uy << r.MeanAbsorbance;
            xMax = std::max(xMax, r.Concentration);
            yMin = std::min(yMin, r.MeanAbsorbance);
            yMax = std::max(yMax, r.MeanAbsorbance);
        }
    ui_.plot->graph(2)->setData(ux, uy);
    if (fit_.ok()) {
        // The line runs 5 % past the largest concentration and the axis below 10 %: for a maximum
        // of 20 the line ends at 21 and the axis at 22. If no concentration is above 0, both end
        // at 1.
        const double lineEnd = xMax > 0 ? xMax * 1.05 : 1.0;
        ui_.plot->graph(1)->setData({0.0, lineEnd},
                                    {fit_.Intercept, fit_.Intercept + fit_.Slope * lineEnd});
        yMin = std::min({yMin, fit_.Intercept, fit_.Intercept + fit_.Slope * lineEnd});
        yMax = std::max({yMax, fit_.Intercept, fit_.Intercept + fit_.Slope * lineEnd});
    } else {
        // The graph keeps its data between calls, so the line of an earlier fit would stay on the
        // plot if it were not cleared.
        ui_.plot->graph(1)->data()->clear();
    }
    ui_.plot->xAxis->setLabel(QStringLiteral("Concentration (%1)").arg(UnitText()));
    ui_.plot->yAxis->setLabel(
        series_.WavelengthNm > 0
            ? QStringLiteral("Absorbance at %1 nm").arg(NmText(series_.WavelengthNm))
            : QStringLiteral("Absorbance"));
    ui_.plot->xAxis->setRange(0, xMax > 0 ? xMax * 1.1 : 1.0);
    // A span of 0 would give an axis without height, so 1 is used instead. With absorbances from 0
    // to 0.8 the axis runs from -0.04 to 0.88, the larger margin being at the top.
    const double ySpan = yMax - yMin > 0 ? yMax - yMin : 1.0;
    ui_.plot->yAxis->setRange(yMin - 0.05 * ySpan, yMax + 0.1 * ySpan);
    // Changes to the graphs and axes are not drawn until replot is called.
    ui_.plot->replot();
}

void BeerLambertWindow::saveSeries() {
    // The number of points has no change handler of its own, so a new choice reaches series_ here
    // or with the next reading.
    ReadSettings();
    // A wavelength is otherwise stored only with a reading. For a series that has none yet, the
    // typed one is taken here so that the file can hold it; with readings the stored value stands.
    if (series_.Standards.empty() && series_.Unknowns.empty())
        if (const std::optional<double> nm = ParseNumber(ui_.wavelengthNm->text()))
            series_.WavelengthNm = *nm;
    // ReadSettings turns bad text into no path length. Text in the field with no stored value
    // therefore means a wrong entry, and saving stops before a file is asked for.
    if (!ui_.pathLengthCm->text().trimmed().isEmpty() && !series_.PathLengthCm) {
        Message(QStringLiteral("The path length is a number of cm above 0, or empty."));
        return;
    }
    SaveFileRequest request;
    request.defaultSuffix = QStringLiteral("csv");
    request.filter = QStringLiteral("Beer-Lambert series (*.csv)");
    request.confirmOverwrite = true;
    request.fileName =
        seriesFileName_.isEmpty() ? QStringLiteral("Beer-Lambert series.csv") : seriesFileName_;
    const std::optional<QString> chosen = dialogs_.getSaveFileName(this, request);
    if (!chosen)
        return;
    const FileResult saved = SaveSeriesFile(chosen->toStdString(), series_);
    if (!saved.ok()) {
        dialogs_.showError(this, QStringLiteral("Could not save \"%1\": %2")
                                     .arg(*chosen, QString::fromStdString(saved.error)));
        return;
    }
    // The name is remembered only after the file has been written, so a failed attempt does not
    // become the next suggestion.
    seriesFileName_ = *chosen;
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
    // The whole series is replaced, settings and wavelength included. Nothing is merged with the
    // readings that were on screen.
    series_ = *loaded.Series;
    seriesFileName_ = *chosen;
    // The fields must show the loaded settings, because the next ReadSettings copies them into the
    // series and would overwrite the loaded values with the old ones.
    ShowSeriesSettings();
    Refresh();
}

void BeerLambertWindow::savePlot() {
    SaveFileRequest request;
    request.defaultSuffix = QStringLiteral("png");
    request.filter = QStringLiteral("PNG picture (*.png);;PDF document (*.pdf)");
    request.confirmOverwrite = true;
    request.fileName =
        plotFileName_.isEmpty() ? QStringLiteral("Beer-Lambert series.png") : plotFileName_;
    const std::optional<QString> chosen = dialogs_.getSaveFileName(this, request);
    if (!chosen)
        return;
    // Remembered before the outcome is known, unlike the series file's name, so after a failure
    // the same name is offered again.
    plotFileName_ = *chosen;
    const QString failure =
        SaveCustomPlot(*ui_.plot, *chosen, QStringLiteral("Beer-Lambert series"));
    // An empty string means success; anything else is the text to show.
    if (!failure.isEmpty())
        dialogs_.showError(this, failure);
}

void BeerLambertWindow::printPlot() {
    // The printer is asked for only when something is to be printed. The call returns a reference,
    // so the window does not own it, and choices made in the dialog are made on that same object.
    QPrinter& printer = printer_();
    if (!dialogs_.execPrintDialog(this, printer))
        return;
    const QString failure =
        PrintCustomPlot(*ui_.plot, printer, QStringLiteral("Beer-Lambert Series"));
    if (!failure.isEmpty())
        dialogs_.showError(this, failure);
}

} // namespace prismara::ui

// The meta-object code, compiled with this file instead of in a translation unit of its own.
#include "moc_beer_lambert_window.cpp"
