// SPDX-License-Identifier: GPL-3.0-or-later
#include "line_calibration_dialog.h"

#include "line_snapping.h"
#include "number_format.h"
#include "typed_lines.h"

#include <qcustomplot.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace prismara::ui {

namespace {

QString Fixed(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return QString::fromLatin1(text);
}

// A peak a click lands near: within this many screen pixels of it along the axis.
constexpr double kClickReach = 12.0;

} // namespace

LineCalibrationDialog::LineCalibrationDialog(LineCalibrationHost& host, Side side, QWidget* parent)
    : QDialog(parent), host_(host), side_(side) {
    setObjectName(QStringLiteral("lineCalibrationDialog"));
    setWindowTitle(QStringLiteral("Calibrate with Known Lines"));
    BuildControls();
    Reload();
}

void LineCalibrationDialog::BuildControls() {
    auto* layout = new QVBoxLayout(this);

    auto* choices = new QFormLayout;
    ui_.sideChoice = new QComboBox(this);
    ui_.sideChoice->addItems(
        {QStringLiteral("Sample (left)"), QStringLiteral("Reference (right)")});
    ui_.sideChoice->setCurrentIndex(IndexOf(side_));
    ui_.lineSetChoice = new QComboBox(this);
    for (const LineSet& set : LineSets())
        ui_.lineSetChoice->addItem(
            QString::fromUtf8(set.title.data(), qsizetype(set.title.size())));
    ui_.lineSetChoice->addItem(QStringLiteral("Wavelengths typed below"));
    ui_.lineSetChoice->setCurrentIndex(1); // the fluorescent lamp: the classroom's usual lamp
    ui_.typedWavelengths = new QLineEdit(this);
    ui_.typedWavelengths->setPlaceholderText(QStringLiteral("e.g. 404.66 435.83 546.07 (nm)"));
    ui_.typedWavelengths->setEnabled(false);
    ui_.degreeChoice = new QComboBox(this);
    ui_.degreeChoice->addItems(
        {QStringLiteral("1 (straight line)"), QStringLiteral("2"), QStringLiteral("3")});
    ui_.degreeChoice->setCurrentIndex(degree_ - 1);
    auto label = [this](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    choices->addRow(label(QStringLiteral("&Side:"), ui_.sideChoice), ui_.sideChoice);
    choices->addRow(label(QStringLiteral("&Lamp:"), ui_.lineSetChoice), ui_.lineSetChoice);
    choices->addRow(label(QStringLiteral("&Wavelengths:"), ui_.typedWavelengths),
                    ui_.typedWavelengths);
    choices->addRow(label(QStringLiteral("&Degree:"), ui_.degreeChoice), ui_.degreeChoice);
    layout->addLayout(choices);

    ui_.plot = new QCustomPlot(this);
    ui_.plot->setObjectName(QStringLiteral("lineCalibrationPlot"));
    ui_.plot->setMinimumSize(560, 220);
    ui_.plot->xAxis->setLabel(QStringLiteral("Point"));
    ui_.plot->yAxis->setLabel(QStringLiteral("Intensity (total)"));
    ui_.plot->addGraph(); // the series
    ui_.plot->addGraph(); // the peaks found
    ui_.plot->addGraph(); // the peaks a line has
    ui_.plot->graph(0)->setPen(QPen(Qt::darkGray));
    ui_.plot->graph(1)->setLineStyle(QCPGraph::lsNone);
    ui_.plot->graph(1)->setScatterStyle(
        QCPScatterStyle(QCPScatterStyle::ssCircle, QPen(QColor(0, 0, 200)), Qt::NoBrush, 8));
    ui_.plot->graph(2)->setLineStyle(QCPGraph::lsNone);
    ui_.plot->graph(2)->setScatterStyle(QCPScatterStyle(
        QCPScatterStyle::ssDisc, QPen(QColor(200, 0, 0)), QBrush(QColor(200, 0, 0)), 8));
    connect(ui_.plot, &QCustomPlot::mousePress, this,
            [this](QMouseEvent* event) { PlotClicked(event); });
    layout->addWidget(ui_.plot, 1);

    auto* hint = new QLabel(QStringLiteral("Choose a line in the table, then click its peak in "
                                           "the plot (or choose the peak below)."),
                            this);
    hint->setWordWrap(true);
    layout->addWidget(hint);

    ui_.table = new QTableWidget(0, 4, this);
    ui_.table->setObjectName(QStringLiteral("lineTable"));
    ui_.table->setHorizontalHeaderLabels({QStringLiteral("Line"), QStringLiteral("Peak (point)"),
                                          QStringLiteral("Fitted (nm)"),
                                          QStringLiteral("Residual (nm)")});
    ui_.table->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui_.table->setSelectionMode(QAbstractItemView::SingleSelection);
    ui_.table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui_.table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    ui_.table->verticalHeader()->setVisible(false);
    ui_.table->setMinimumHeight(150);
    layout->addWidget(ui_.table, 1);

    auto* assignRow = new QHBoxLayout;
    ui_.peakChoice = new QComboBox(this);
    ui_.clearButton = new QPushButton(QStringLiteral("&Clear"), this);
    ui_.clearButton->setAutoDefault(false);
    assignRow->addWidget(label(QStringLiteral("&Peak of the chosen line:"), ui_.peakChoice));
    assignRow->addWidget(ui_.peakChoice, 1);
    assignRow->addWidget(ui_.clearButton);
    layout->addLayout(assignRow);

    ui_.rmsLabel = new QLabel(this);
    ui_.rmsLabel->setObjectName(QStringLiteral("rmsLabel"));
    layout->addWidget(ui_.rmsLabel);
    ui_.messageList = new QListWidget(this);
    ui_.messageList->setMaximumHeight(90);
    ui_.messageList->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(ui_.messageList);

    auto* buttons = new QDialogButtonBox(this);
    ui_.applyButton = buttons->addButton(QStringLiteral("&Apply"), QDialogButtonBox::AcceptRole);
    ui_.saveButton = buttons->addButton(QStringLiteral("Sa&ve…"), QDialogButtonBox::ActionRole);
    ui_.loadButton = buttons->addButton(QStringLiteral("L&oad…"), QDialogButtonBox::ActionRole);
    ui_.closeButton = buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::RejectRole);
    for (QPushButton* b : {ui_.applyButton, ui_.saveButton, ui_.loadButton, ui_.closeButton})
        b->setAutoDefault(false);
    layout->addWidget(buttons);

    connect(ui_.sideChoice, &QComboBox::activated, this,
            [this](int index) { chooseSide(index == 0 ? Side::Sample : Side::Reference); });
    connect(ui_.lineSetChoice, &QComboBox::activated, this,
            [this](int index) { chooseLineSet(index); });
    connect(ui_.typedWavelengths, &QLineEdit::editingFinished, this,
            [this] { setTypedWavelengths(ui_.typedWavelengths->text()); });
    connect(ui_.degreeChoice, &QComboBox::activated, this,
            [this](int index) { chooseDegree(index + 1); });
    connect(ui_.table, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        if (!updating_)
            chooseLine(row);
    });
    connect(ui_.peakChoice, &QComboBox::activated, this, [this](int index) {
        if (index == 0)
            clearAssignment();
        else if (index - 1 < int(peaks_.size()))
            assignPeakNear(ui_.peakChoice->itemData(index).toDouble());
    });
    connect(ui_.clearButton, &QPushButton::clicked, this, [this] { clearAssignment(); });
    connect(ui_.applyButton, &QPushButton::clicked, this, [this] { apply(); });
    connect(ui_.saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(ui_.loadButton, &QPushButton::clicked, this, [this] { load(); });
    connect(ui_.closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

LineKind LineCalibrationDialog::ChosenKind() const {
    const int index = ui_.lineSetChoice->currentIndex();
    const auto sets = LineSets();
    return index >= 0 && size_t(index) < sets.size() ? sets[size_t(index)].kind
                                                     : LineKind::Emission;
}

std::vector<SpectralLine> LineCalibrationDialog::ChosenLines(std::string& problem) const {
    const int index = ui_.lineSetChoice->currentIndex();
    const auto sets = LineSets();
    if (index >= 0 && size_t(index) < sets.size()) {
        const auto lines = sets[size_t(index)].lines;
        return std::vector<SpectralLine>(lines.begin(), lines.end());
    }
    const std::string typed = ui_.typedWavelengths->text().toStdString();
    if (typed.find_first_not_of(" \t") == std::string::npos) {
        problem = "Type the wavelengths of the lamp's lines, in nm.";
        return {};
    }
    const TypedLineList list = ParseTypedLines(typed);
    if (!list.ok()) {
        problem = list.error;
        return {};
    }
    std::vector<SpectralLine> lines;
    for (const double nm : list.wavelengths)
        lines.push_back({"line", nm, 0.0, 0});
    return lines;
}

void LineCalibrationDialog::Reload() {
    loaded_.reset();
    series_ = host_.seriesOf(side_);
    peaks_.clear();
    if (series_.problem.empty()) {
        peaks_ = FindLinePeaks(series_.total, ChosenKind());
        std::sort(peaks_.begin(), peaks_.end(),
                  [](const Peak& a, const Peak& b) { return a.position < b.position; });
    }
    Snap();
}

void LineCalibrationDialog::Snap() {
    loaded_.reset();
    rows_.clear();
    notes_.clear();
    if (!series_.problem.empty()) {
        notes_.push_back(series_.problem);
        Refit();
        return;
    }
    std::string problem;
    const std::vector<SpectralLine> lines = ChosenLines(problem);
    if (!problem.empty())
        notes_.push_back(problem);
    const auto count = static_cast<int64_t>(series_.total.size());
    // The core's snapping, as the command line does it, with the typed ends as the guess.
    const SnapResult snap =
        SnapLines(lines, peaks_, StraightLineGuess(series_.blueNm, series_.redNm, count), count);
    for (const MatchedLine& m : snap.matched)
        rows_.push_back({m.line, m.peak, {}});
    for (const MissedLine& m : snap.missed)
        rows_.push_back({m.line, std::nullopt, m.reason});
    std::stable_sort(rows_.begin(), rows_.end(), [](const Row& a, const Row& b) {
        return a.line.wavelength < b.line.wavelength;
    });
    Refit();
}

void LineCalibrationDialog::Refit() {
    std::vector<LinePosition> positions;
    for (const Row& row : rows_)
        if (row.peak)
            positions.push_back({row.peak->position, row.line.wavelength, row.line.uncertainty});
    fit_ = series_.problem.empty()
               ? FitDispersion(positions, degree_, static_cast<int64_t>(series_.total.size()))
               : DispersionFitResult{};
    ShowState();
}

std::optional<SideCalibration> LineCalibrationDialog::Calibration() const {
    if (loaded_)
        return loaded_;
    if (!fit_.fit)
        return std::nullopt;
    // The file keeps what the command line's --save-calibration keeps.
    LineCalibration calibration;
    calibration.fit = fit_;
    for (const Row& row : rows_)
        if (row.peak)
            calibration.snap.matched.push_back({row.line, *row.peak, 0.0});
    SideCalibration side = SideCalibrationOf(TSpectrum(0), calibration);
    // The band the series was extracted from.
    side.blueX = series_.blueX;
    side.blueY = series_.blueY;
    side.redX = series_.redX;
    side.redY = series_.redY;
    side.spectrumWidth = series_.spectrumWidth;
    return side;
}

void LineCalibrationDialog::ShowState() {
    updating_ = true;
    const int chosen = std::max(0, ui_.table->currentRow());
    ui_.table->setRowCount(int(rows_.size()));
    size_t fitted = 0;
    for (size_t r = 0; r < rows_.size(); ++r) {
        const Row& row = rows_[r];
        QString peak, wavelength, residual;
        if (row.peak) {
            peak = Fixed("%.2f", row.peak->position);
            if (fit_.fit)
                wavelength = Fixed("%.2f", FittedWavelength(*fit_.fit, row.peak->position));
            if (fitted < fit_.residuals.size())
                residual = Fixed("%+.3f", fit_.residuals[fitted]);
            ++fitted;
        } else {
            peak = QStringLiteral("—");
        }
        const QString cells[4] = {QString::fromStdString(row.line.label), peak, wavelength,
                                  residual};
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (c > 0)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (!row.note.empty() && !row.peak)
                item->setToolTip(QString::fromStdString(row.note));
            ui_.table->setItem(int(r), c, item);
        }
    }
    if (!rows_.empty())
        ui_.table->setCurrentCell(std::min(chosen, int(rows_.size()) - 1), 0);

    if (fit_.fit)
        ui_.rmsLabel->setText(fit_.rms ? QStringLiteral("Degree %1, %2 lines, RMS %3 nm")
                                             .arg(fit_.fit->degree)
                                             .arg(fitted)
                                             .arg(Fixed("%.3f", *fit_.rms))
                                       : QStringLiteral("Degree %1, %2 lines, RMS none (no check "
                                                        "possible)")
                                             .arg(fit_.fit->degree)
                                             .arg(fitted));
    else
        ui_.rmsLabel->setText(QStringLiteral("No fit"));

    ui_.messageList->clear();
    for (const std::string& note : notes_)
        ui_.messageList->addItem(QString::fromStdString(note));
    for (const Row& row : rows_)
        if (!row.peak && !row.note.empty())
            ui_.messageList->addItem(
                QStringLiteral("not found: %1 (%2)")
                    .arg(QString::fromStdString(row.line.label), QString::fromStdString(row.note)));
    if (!fit_.error.empty() && series_.problem.empty())
        ui_.messageList->addItem(QStringLiteral("no calibration: ") +
                                 QString::fromStdString(fit_.error));
    for (const std::string& warning : fit_.warnings)
        ui_.messageList->addItem(QStringLiteral("warning: ") + QString::fromStdString(warning));

    const bool usable = Calibration().has_value();
    ui_.applyButton->setEnabled(usable);
    ui_.saveButton->setEnabled(usable);
    ui_.typedWavelengths->setEnabled(ui_.lineSetChoice->currentIndex() == int(LineSets().size()));
    ShowPeakChoice();
    ShowPlot();
    updating_ = false;
}

void LineCalibrationDialog::ShowPeakChoice() {
    ui_.peakChoice->clear();
    ui_.peakChoice->addItem(QStringLiteral("none"), -1.0);
    const auto count = static_cast<int64_t>(series_.total.size());
    const WavelengthGuess guess =
        fit_.fit ? WavelengthGuess([f = *fit_.fit](double i) { return FittedWavelength(f, i); })
                 : StraightLineGuess(series_.blueNm, series_.redNm, count);
    for (const Peak& peak : peaks_)
        ui_.peakChoice->addItem(
            QStringLiteral("point %1 (about %2 nm)")
                .arg(Fixed("%.1f", peak.position), Fixed("%.1f", guess(peak.position))),
            peak.position);
    const int row = ui_.table->currentRow();
    if (row >= 0 && size_t(row) < rows_.size() && rows_[size_t(row)].peak) {
        const int at = ui_.peakChoice->findData(rows_[size_t(row)].peak->position);
        ui_.peakChoice->setCurrentIndex(std::max(0, at));
    }
    ui_.peakChoice->setEnabled(!rows_.empty());
    ui_.clearButton->setEnabled(!rows_.empty());
}

void LineCalibrationDialog::ShowPlot() {
    QVector<double> x, y;
    for (size_t i = 0; i < series_.total.size(); ++i) {
        x.push_back(double(i));
        y.push_back(series_.total[i]);
    }
    ui_.plot->graph(0)->setData(x, y, true);
    QVector<double> px, py, ax, ay;
    ui_.plot->clearItems();
    for (const Peak& peak : peaks_) {
        const double top = ChosenKind() == LineKind::Absorption ? -peak.height : peak.height;
        const auto owner = std::find_if(rows_.begin(), rows_.end(), [&](const Row& row) {
            return row.peak && row.peak->position == peak.position;
        });
        if (owner == rows_.end()) {
            px.push_back(peak.position);
            py.push_back(top);
            continue;
        }
        ax.push_back(peak.position);
        ay.push_back(top);
        auto* text = new QCPItemText(ui_.plot);
        text->position->setCoords(peak.position, top);
        text->setPositionAlignment(Qt::AlignBottom | Qt::AlignHCenter);
        text->setText(Fixed("%.1f", owner->line.wavelength));
        text->setColor(QColor(200, 0, 0));
        text->setClipToAxisRect(false);
    }
    ui_.plot->graph(1)->setData(px, py, true);
    ui_.plot->graph(2)->setData(ax, ay, true);
    ui_.plot->rescaleAxes();
    const QCPRange yRange = ui_.plot->yAxis->range();
    ui_.plot->yAxis->setRange(std::min(0.0, yRange.lower), yRange.upper * 1.15 + 1);
    ui_.plot->replot();
}

QPoint LineCalibrationDialog::plotPositionOf(double index) const {
    const auto at = std::find_if(peaks_.begin(), peaks_.end(),
                                 [&](const Peak& p) { return p.position == index; });
    const double y = at != peaks_.end() ? at->height : 0.0;
    ui_.plot->replot(); // the axes' pixels as shown now
    return QPoint(int(std::lround(ui_.plot->xAxis->coordToPixel(index))),
                  int(std::lround(ui_.plot->yAxis->coordToPixel(y))));
}

void LineCalibrationDialog::PlotClicked(QMouseEvent* event) {
    if (peaks_.empty())
        return;
    const double clickX = event->position().x();
    const Peak* nearest = nullptr;
    double distance = kClickReach;
    for (const Peak& peak : peaks_) {
        const double d = std::fabs(ui_.plot->xAxis->coordToPixel(peak.position) - clickX);
        if (d <= distance) {
            distance = d;
            nearest = &peak;
        }
    }
    if (nearest)
        assignPeakNear(nearest->position);
}

void LineCalibrationDialog::chooseSide(Side side) {
    side_ = side;
    ui_.sideChoice->setCurrentIndex(IndexOf(side));
    Reload();
}

void LineCalibrationDialog::chooseLineSet(int index) {
    ui_.lineSetChoice->setCurrentIndex(index);
    ui_.typedWavelengths->setEnabled(index == int(LineSets().size()));
    if (ui_.typedWavelengths->isEnabled())
        ui_.typedWavelengths->setFocus();
    Reload(); // an absorption set looks for dips
}

void LineCalibrationDialog::setTypedWavelengths(const QString& text) {
    if (ui_.typedWavelengths->text() != text)
        ui_.typedWavelengths->setText(text);
    if (ui_.lineSetChoice->currentIndex() == int(LineSets().size()))
        Snap();
}

void LineCalibrationDialog::chooseDegree(int degree) {
    degree_ = std::clamp(degree, 1, 3);
    ui_.degreeChoice->setCurrentIndex(degree_ - 1);
    loaded_.reset();
    Refit();
}

void LineCalibrationDialog::chooseLine(int row) {
    if (row < 0 || size_t(row) >= rows_.size())
        return;
    if (ui_.table->currentRow() != row) {
        updating_ = true;
        ui_.table->setCurrentCell(row, 0);
        updating_ = false;
    }
    ShowPeakChoice();
}

void LineCalibrationDialog::assignPeakNear(double index) {
    const int row = ui_.table->currentRow();
    if (row < 0 || size_t(row) >= rows_.size() || peaks_.empty())
        return;
    const auto nearest =
        std::min_element(peaks_.begin(), peaks_.end(), [&](const Peak& a, const Peak& b) {
            return std::fabs(a.position - index) < std::fabs(b.position - index);
        });
    // A peak takes at most one line: the one the user gives it now.
    for (Row& other : rows_)
        if (other.peak && other.peak->position == nearest->position)
            other.peak.reset();
    rows_[size_t(row)].peak = *nearest;
    rows_[size_t(row)].note.clear();
    loaded_.reset();
    Refit();
}

void LineCalibrationDialog::clearAssignment() {
    const int row = ui_.table->currentRow();
    if (row < 0 || size_t(row) >= rows_.size())
        return;
    rows_[size_t(row)].peak.reset();
    rows_[size_t(row)].note = "cleared";
    loaded_.reset();
    Refit();
}

void LineCalibrationDialog::apply() {
    const std::optional<SideCalibration> calibration = Calibration();
    if (!calibration)
        return;
    host_.applyCalibration(side_, *calibration);
    accept();
}

void LineCalibrationDialog::save() {
    if (const std::optional<SideCalibration> calibration = Calibration())
        host_.saveCalibration(side_, *calibration);
}

void LineCalibrationDialog::load() {
    std::optional<SideCalibration> calibration = host_.readCalibration();
    if (!calibration)
        return;
    // The file's lines and fit as they were saved; Apply gives the side the file's band too.
    rows_.clear();
    for (const CalibrationFileLine& line : calibration->lines) {
        Peak peak;
        peak.position = line.position;
        const auto found = std::find_if(peaks_.begin(), peaks_.end(), [&](const Peak& p) {
            return std::fabs(p.position - line.position) < 0.5;
        });
        if (found != peaks_.end())
            peak = *found;
        rows_.push_back({{line.label, line.wavelength, 0.0}, peak, {}});
    }
    fit_ = DispersionFitResult{};
    fit_.fit = calibration->fit;
    fit_.rms = calibration->rms;
    for (const CalibrationFileLine& line : calibration->lines)
        fit_.residuals.push_back(line.residual);
    degree_ = calibration->fit.degree;
    ui_.degreeChoice->setCurrentIndex(degree_ - 1);
    notes_.clear();
    notes_.push_back("loaded: the band from " + std::to_string(calibration->blueX) + "," +
                     std::to_string(calibration->blueY) + " to " +
                     std::to_string(calibration->redX) + "," + std::to_string(calibration->redY) +
                     ", width " + std::to_string(calibration->spectrumWidth) +
                     "; Apply gives the " + std::string(SideName(side_)) + " side its points");
    loaded_ = std::move(calibration);
    ShowState();
}

} // namespace prismara::ui

// The meta-object code, compiled with this file instead of in a translation unit of its own.
#include "moc_line_calibration_dialog.cpp"
