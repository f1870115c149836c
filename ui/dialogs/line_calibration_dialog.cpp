// SPDX-License-Identifier: GPL-3.0-or-later
#include "line_calibration_dialog.h"

#include "line_snapping.h"
#include "typed_lines.h"
#include "number_format.h"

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
    sideChoice = new QComboBox(this);
    sideChoice->addItems({QStringLiteral("Sample (left)"), QStringLiteral("Reference (right)")});
    sideChoice->setCurrentIndex(IndexOf(side_));
    lineSetChoice = new QComboBox(this);
    for (const LineSet& set : LineSets())
        lineSetChoice->addItem(QString::fromUtf8(set.title.data(), qsizetype(set.title.size())));
    lineSetChoice->addItem(QStringLiteral("Wavelengths typed below"));
    lineSetChoice->setCurrentIndex(1); // the fluorescent lamp: the classroom's usual lamp
    typedWavelengths = new QLineEdit(this);
    typedWavelengths->setPlaceholderText(QStringLiteral("e.g. 404.66 435.83 546.07 (nm)"));
    typedWavelengths->setEnabled(false);
    degreeChoice = new QComboBox(this);
    degreeChoice->addItems(
        {QStringLiteral("1 (straight line)"), QStringLiteral("2"), QStringLiteral("3")});
    degreeChoice->setCurrentIndex(degree_ - 1);
    auto label = [this](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    choices->addRow(label(QStringLiteral("&Side:"), sideChoice), sideChoice);
    choices->addRow(label(QStringLiteral("&Lamp:"), lineSetChoice), lineSetChoice);
    choices->addRow(label(QStringLiteral("&Wavelengths:"), typedWavelengths), typedWavelengths);
    choices->addRow(label(QStringLiteral("&Degree:"), degreeChoice), degreeChoice);
    layout->addLayout(choices);

    plot = new QCustomPlot(this);
    plot->setObjectName(QStringLiteral("lineCalibrationPlot"));
    plot->setMinimumSize(560, 220);
    plot->xAxis->setLabel(QStringLiteral("Point"));
    plot->yAxis->setLabel(QStringLiteral("Intensity (total)"));
    plot->addGraph(); // the series
    plot->addGraph(); // the peaks found
    plot->addGraph(); // the peaks a line has
    plot->graph(0)->setPen(QPen(Qt::darkGray));
    plot->graph(1)->setLineStyle(QCPGraph::lsNone);
    plot->graph(1)->setScatterStyle(
        QCPScatterStyle(QCPScatterStyle::ssCircle, QPen(QColor(0, 0, 200)), Qt::NoBrush, 8));
    plot->graph(2)->setLineStyle(QCPGraph::lsNone);
    plot->graph(2)->setScatterStyle(QCPScatterStyle(
        QCPScatterStyle::ssDisc, QPen(QColor(200, 0, 0)), QBrush(QColor(200, 0, 0)), 8));
    connect(plot, &QCustomPlot::mousePress, this,
            [this](QMouseEvent* event) { PlotClicked(event); });
    layout->addWidget(plot, 1);

    auto* hint = new QLabel(QStringLiteral("Choose a line in the table, then click its peak in "
                                           "the plot (or choose the peak below)."),
                            this);
    hint->setWordWrap(true);
    layout->addWidget(hint);

    table = new QTableWidget(0, 4, this);
    table->setObjectName(QStringLiteral("lineTable"));
    table->setHorizontalHeaderLabels({QStringLiteral("Line"), QStringLiteral("Peak (point)"),
                                      QStringLiteral("Fitted (nm)"),
                                      QStringLiteral("Residual (nm)")});
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table->verticalHeader()->setVisible(false);
    table->setMinimumHeight(150);
    layout->addWidget(table, 1);

    auto* assignRow = new QHBoxLayout;
    peakChoice = new QComboBox(this);
    clearButton = new QPushButton(QStringLiteral("&Clear"), this);
    clearButton->setAutoDefault(false);
    assignRow->addWidget(label(QStringLiteral("&Peak of the chosen line:"), peakChoice));
    assignRow->addWidget(peakChoice, 1);
    assignRow->addWidget(clearButton);
    layout->addLayout(assignRow);

    rmsLabel = new QLabel(this);
    rmsLabel->setObjectName(QStringLiteral("rmsLabel"));
    layout->addWidget(rmsLabel);
    messageList = new QListWidget(this);
    messageList->setMaximumHeight(90);
    messageList->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(messageList);

    auto* buttons = new QDialogButtonBox(this);
    applyButton = buttons->addButton(QStringLiteral("&Apply"), QDialogButtonBox::AcceptRole);
    saveButton = buttons->addButton(QStringLiteral("Sa&ve…"), QDialogButtonBox::ActionRole);
    loadButton = buttons->addButton(QStringLiteral("L&oad…"), QDialogButtonBox::ActionRole);
    closeButton = buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::RejectRole);
    for (QPushButton* b : {applyButton, saveButton, loadButton, closeButton})
        b->setAutoDefault(false);
    layout->addWidget(buttons);

    connect(sideChoice, &QComboBox::activated, this,
            [this](int index) { chooseSide(index == 0 ? Side::Sample : Side::Reference); });
    connect(lineSetChoice, &QComboBox::activated, this,
            [this](int index) { chooseLineSet(index); });
    connect(typedWavelengths, &QLineEdit::editingFinished, this,
            [this] { setTypedWavelengths(typedWavelengths->text()); });
    connect(degreeChoice, &QComboBox::activated, this,
            [this](int index) { chooseDegree(index + 1); });
    connect(table, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        if (!updating_)
            chooseLine(row);
    });
    connect(peakChoice, &QComboBox::activated, this, [this](int index) {
        if (index == 0)
            clearAssignment();
        else if (index - 1 < int(peaks_.size()))
            assignPeakNear(peakChoice->itemData(index).toDouble());
    });
    connect(clearButton, &QPushButton::clicked, this, [this] { clearAssignment(); });
    connect(applyButton, &QPushButton::clicked, this, [this] { apply(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(loadButton, &QPushButton::clicked, this, [this] { load(); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

LineKind LineCalibrationDialog::ChosenKind() const {
    const int index = lineSetChoice->currentIndex();
    const auto sets = LineSets();
    return index >= 0 && size_t(index) < sets.size() ? sets[size_t(index)].kind
                                                     : LineKind::Emission;
}

std::vector<SpectralLine> LineCalibrationDialog::ChosenLines(std::string& problem) const {
    const int index = lineSetChoice->currentIndex();
    const auto sets = LineSets();
    if (index >= 0 && size_t(index) < sets.size()) {
        const auto lines = sets[size_t(index)].lines;
        return std::vector<SpectralLine>(lines.begin(), lines.end());
    }
    const std::string typed = typedWavelengths->text().toStdString();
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
        if (ChosenKind() == LineKind::Absorption) {
            std::vector<double> negated = series_.total;
            for (double& v : negated)
                v = -v;
            peaks_ = FindPeaks(negated);
        } else {
            peaks_ = FindPeaks(series_.total);
        }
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
    TSpectrum band(0);
    band.BlueX = series_.blueX;
    band.BlueY = series_.blueY;
    band.RedX = series_.redX;
    band.RedY = series_.redY;
    band.SpectrumWidth = series_.spectrumWidth;
    return SideCalibrationOf(band, calibration);
}

void LineCalibrationDialog::ShowState() {
    updating_ = true;
    const int chosen = std::max(0, table->currentRow());
    table->setRowCount(int(rows_.size()));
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
            table->setItem(int(r), c, item);
        }
    }
    if (!rows_.empty())
        table->setCurrentCell(std::min(chosen, int(rows_.size()) - 1), 0);

    if (fit_.fit)
        rmsLabel->setText(fit_.rms ? QStringLiteral("Degree %1, %2 lines, RMS %3 nm")
                                         .arg(fit_.fit->degree)
                                         .arg(fitted)
                                         .arg(Fixed("%.3f", *fit_.rms))
                                   : QStringLiteral("Degree %1, %2 lines, RMS none (no check "
                                                    "possible)")
                                         .arg(fit_.fit->degree)
                                         .arg(fitted));
    else
        rmsLabel->setText(QStringLiteral("No fit"));

    messageList->clear();
    for (const std::string& note : notes_)
        messageList->addItem(QString::fromStdString(note));
    for (const Row& row : rows_)
        if (!row.peak && !row.note.empty())
            messageList->addItem(
                QStringLiteral("not found: %1 (%2)")
                    .arg(QString::fromStdString(row.line.label), QString::fromStdString(row.note)));
    if (!fit_.error.empty() && series_.problem.empty())
        messageList->addItem(QStringLiteral("no calibration: ") +
                             QString::fromStdString(fit_.error));
    for (const std::string& warning : fit_.warnings)
        messageList->addItem(QStringLiteral("warning: ") + QString::fromStdString(warning));

    const bool usable = Calibration().has_value();
    applyButton->setEnabled(usable);
    saveButton->setEnabled(usable);
    typedWavelengths->setEnabled(lineSetChoice->currentIndex() == int(LineSets().size()));
    ShowPeakChoice();
    ShowPlot();
    updating_ = false;
}

void LineCalibrationDialog::ShowPeakChoice() {
    peakChoice->clear();
    peakChoice->addItem(QStringLiteral("none"), -1.0);
    const auto count = static_cast<int64_t>(series_.total.size());
    const WavelengthGuess guess =
        fit_.fit ? WavelengthGuess([f = *fit_.fit](double i) { return FittedWavelength(f, i); })
                 : StraightLineGuess(series_.blueNm, series_.redNm, count);
    for (const Peak& peak : peaks_)
        peakChoice->addItem(
            QStringLiteral("point %1 (about %2 nm)")
                .arg(Fixed("%.1f", peak.position), Fixed("%.1f", guess(peak.position))),
            peak.position);
    const int row = table->currentRow();
    if (row >= 0 && size_t(row) < rows_.size() && rows_[size_t(row)].peak) {
        const int at = peakChoice->findData(rows_[size_t(row)].peak->position);
        peakChoice->setCurrentIndex(std::max(0, at));
    }
    peakChoice->setEnabled(!rows_.empty());
    clearButton->setEnabled(!rows_.empty());
}

void LineCalibrationDialog::ShowPlot() {
    QVector<double> x, y;
    for (size_t i = 0; i < series_.total.size(); ++i) {
        x.push_back(double(i));
        y.push_back(series_.total[i]);
    }
    plot->graph(0)->setData(x, y, true);
    QVector<double> px, py, ax, ay;
    plot->clearItems();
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
        auto* text = new QCPItemText(plot);
        text->position->setCoords(peak.position, top);
        text->setPositionAlignment(Qt::AlignBottom | Qt::AlignHCenter);
        text->setText(Fixed("%.1f", owner->line.wavelength));
        text->setColor(QColor(200, 0, 0));
        text->setClipToAxisRect(false);
    }
    plot->graph(1)->setData(px, py, true);
    plot->graph(2)->setData(ax, ay, true);
    plot->rescaleAxes();
    const QCPRange yRange = plot->yAxis->range();
    plot->yAxis->setRange(std::min(0.0, yRange.lower), yRange.upper * 1.15 + 1);
    plot->replot();
}

QPoint LineCalibrationDialog::plotPositionOf(double index) const {
    const auto at = std::find_if(peaks_.begin(), peaks_.end(),
                                 [&](const Peak& p) { return p.position == index; });
    const double y = at != peaks_.end() ? at->height : 0.0;
    plot->replot(); // the axes' pixels as shown now
    return QPoint(int(std::lround(plot->xAxis->coordToPixel(index))),
                  int(std::lround(plot->yAxis->coordToPixel(y))));
}

void LineCalibrationDialog::PlotClicked(QMouseEvent* event) {
    if (peaks_.empty())
        return;
    const double clickX = event->position().x();
    const Peak* nearest = nullptr;
    double distance = kClickReach;
    for (const Peak& peak : peaks_) {
        const double d = std::fabs(plot->xAxis->coordToPixel(peak.position) - clickX);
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
    sideChoice->setCurrentIndex(IndexOf(side));
    Reload();
}

void LineCalibrationDialog::chooseLineSet(int index) {
    lineSetChoice->setCurrentIndex(index);
    typedWavelengths->setEnabled(index == int(LineSets().size()));
    if (typedWavelengths->isEnabled())
        typedWavelengths->setFocus();
    Reload(); // an absorption set looks for dips
}

void LineCalibrationDialog::setTypedWavelengths(const QString& text) {
    if (typedWavelengths->text() != text)
        typedWavelengths->setText(text);
    if (lineSetChoice->currentIndex() == int(LineSets().size()))
        Snap();
}

void LineCalibrationDialog::chooseDegree(int degree) {
    degree_ = std::clamp(degree, 1, 3);
    degreeChoice->setCurrentIndex(degree_ - 1);
    loaded_.reset();
    Refit();
}

void LineCalibrationDialog::chooseLine(int row) {
    if (row < 0 || size_t(row) >= rows_.size())
        return;
    if (table->currentRow() != row) {
        updating_ = true;
        table->setCurrentCell(row, 0);
        updating_ = false;
    }
    ShowPeakChoice();
}

void LineCalibrationDialog::assignPeakNear(double index) {
    const int row = table->currentRow();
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
    const int row = table->currentRow();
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
    degreeChoice->setCurrentIndex(degree_ - 1);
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
