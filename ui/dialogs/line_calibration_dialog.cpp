// SPDX-License-Identifier: GPL-3.0-or-later
#include "line_calibration_dialog.h"

#include "degree_choice.h"
#include "line_check.h"

#include "line_snapping.h"
#include "number_format.h"
#include "program_font.h"
#include "typed_lines.h"
#include "whole_title.h"

#include <qcustomplot.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace prismara::ui {

namespace {

// Formats one number through snprintf, so the format must take exactly one double. The buffer cuts
// the text after 63 characters.
QString Fixed(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return QString::fromLatin1(text);
}

// Reads the series at the point nearest a fractional index, held inside the series: 12.6 reads
// point 13, and -3 reads point 0. The empty case has to leave first, because the clamp's upper
// bound would otherwise be -1, below its lower one.
double SeriesValueAt(const std::vector<double>& series, double index) {
    if (series.empty())
        return 0;
    const auto at = std::clamp<long>(std::lround(index), 0, long(series.size()) - 1);
    return series[size_t(at)];
}

// Column numbers follow the order of the header labels in buildControls and of the cells array in
// showState; a column moved in one place has to move in all three.
constexpr int kWeightColumn = 4;
constexpr int kColourColumn = 5;
constexpr int kColumns = 6;
constexpr double kNameSpacing = 0.06; // of the band, between wavelengths written above the plot
constexpr QSize kSwatchSize(36, 14);

// Two halves: the colour the camera recorded (grey and crossed out when it is no evidence),
// then the colour of the line's wavelength.
QIcon Swatch(const std::optional<PeakColour>& recorded, double wavelength) {
    // A new pixmap's contents are undefined until filled; the transparent fill also leaves the gap
    // between the two halves showing the table behind it.
    QPixmap pixmap(kSwatchSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    const int half = kSwatchSize.width() / 2;
    // With a swatch 36 pixels wide, half is 18: the left part covers x 0 to 16, the right part 19
    // to 35, and two pixels stay clear between them.
    const QRect left(0, 0, half - 1, kSwatchSize.height()),
        right(half + 1, 0, half - 1, kSwatchSize.height());
    if (recorded) {
        const SwatchColour c = RecordedColour(*recorded);
        painter.fillRect(left, QColor(c.red, c.green, c.blue));
    } else {
        painter.fillRect(left, QColor(200, 200, 200));
        painter.setPen(QColor(120, 120, 120));
        painter.drawLine(left.topLeft(), left.bottomRight());
    }
    const SwatchColour w = WavelengthColour(wavelength);
    painter.fillRect(right, QColor(w.red, w.green, w.blue));
    painter.setPen(QColor(90, 90, 90));
    // A one-pixel pen draws a rectangle one pixel wider and taller than its size, so the frame is
    // shrunk by one to stay on the filled part.
    painter.drawRect(left.adjusted(0, 0, -1, -1));
    painter.drawRect(right.adjusted(0, 0, -1, -1));
    return QIcon(pixmap);
}

// Decides who has the say over the rows: while one is marked as placed by hand, a change of degree
// keeps the rows instead of identifying afresh, and Auto chooses its degree from the rows instead
// of taking the identification's.
bool AnyByHand(const std::vector<LineCalibrationDialog::Row>& rows) {
    return std::any_of(rows.begin(), rows.end(),
                       [](const LineCalibrationDialog::Row& row) { return row.byHand; });
}

// A row's error in the fit (its wavelength's and its peak's), as the fit weighs it.
double ErrorOf(const LineCalibrationDialog::Row& row) {
    // The position 0.0 only fills the field for a row without a peak; showState asks for the error
    // of rows that have one.
    return LineError({row.peak ? row.peak->position : 0.0, row.line.wavelength,
                      row.line.uncertainty, row.placeError});
}

// How much a fitted row counts beside the surest fitted one.
double WeightOf(const LineCalibrationDialog::Row& row, double surest) {
    // Weight falls with the square of the error. If the surest fitted row has an error of 0.02 and
    // this one 0.04, the ratio is 0.5 and the weight 0.25; the surest row itself gets 1.
    const double ratio = surest / ErrorOf(row);
    return ratio * ratio;
}

// "; u(λ) at 500 nm: 0.12 nm", or nothing without a covariance.
QString UncertaintyText(const DispersionFit& fit) {
    const std::string text = WavelengthUncertaintyText(fit);
    return text.empty() ? QString() : QStringLiteral("; ") + QString::fromStdString(text);
}

} // namespace

// The order matters: restoreChoices writes into widgets that buildControls makes, and reload
// identifies with the choices those widgets then hold. The host is kept by reference and is called
// again when the dialog ends, so it has to outlive the dialog.
LineCalibrationDialog::LineCalibrationDialog(LineCalibrationHost& host, Side side, QWidget* parent)
    : QDialog(parent), host_(host), side_(side) {
    setObjectName(QStringLiteral("lineCalibrationDialog"));
    setWindowTitle(QStringLiteral("Calibrate with Known Lines"));
    buildControls();
    restoreChoices(host_.rememberedChoices());
    reload();
    KeepTitleWhole(*this);
}

void LineCalibrationDialog::buildControls() {
    auto* layout = new QVBoxLayout(this);

    // Two columns of choices, so the dialog fits a 1920 x 1080 screen at 150 %.
    auto* choices = new QGridLayout;
    ui_.sideChoice = new QComboBox(this);
    ui_.sideChoice->addItems(
        {QStringLiteral("Sample (left)"), QStringLiteral("Reference (right)")});
    // The two entries stand in the order IndexOf counts the sides; the handler below likewise
    // reads index 0 as Sample and the other as Reference.
    ui_.sideChoice->setCurrentIndex(IndexOf(side_));
    ui_.lineSetChoice = new QComboBox(this);
    // The built-in sets come first, in the order of LineSets(), and the typed entry comes last. An
    // index equal to the number of sets therefore means typed lines, which typedChosen,
    // chosenKind, chosenLines and the saving and restoring of choices rely on.
    for (const LineSet& set : LineSets())
        ui_.lineSetChoice->addItem(
            QString::fromUtf8(set.title.data(), qsizetype(set.title.size())));
    ui_.lineSetChoice->addItem(QStringLiteral("Wavelengths typed below"));
    ui_.typedWavelengths = new QLineEdit(this);
    ui_.typedWavelengths->setPlaceholderText(QStringLiteral("e.g. 404.66 435.83 546.07 (nm)"));
    ui_.typedKindChoice = new QComboBox(this);
    ui_.typedKindChoice->addItems({QStringLiteral("Bright lines (emission)"),
                                   QStringLiteral("Dark lines (absorption dips)")});
    auto* typedRow = new QHBoxLayout;
    typedRow->addWidget(ui_.typedWavelengths, 1);
    typedRow->addWidget(ui_.typedKindChoice);
    ui_.degreeChoice = new QComboBox(this);
    // An entry's index is itself used as the degree: chooseDegree receives it as it is, and
    // degree_ is written back as the current index. Entries can't be reordered or inserted without
    // a mapping between the two.
    ui_.degreeChoice->addItems({QStringLiteral("Auto (as the lines allow)"),
                                QStringLiteral("1 (straight line)"), QStringLiteral("2"),
                                QStringLiteral("3")});
    ui_.degreeChoice->setToolTip(QStringLiteral(
        "Auto: the highest degree the lines check that lowers their scatter significantly."));
    ui_.hintBox = new QCheckBox(QStringLiteral("Use typed ends as a &hint"), this);
    ui_.hintBox->setToolTip(QStringLiteral("Only readings of the band whose ends lie near the "
                                           "wavelengths typed for them are considered."));
    // The buddy makes the letter marked with & in the label's text move the keyboard focus to the
    // control beside it.
    auto label = [this](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    choices->addWidget(label(QStringLiteral("&Side:"), ui_.sideChoice), 0, 0);
    choices->addWidget(ui_.sideChoice, 0, 1);
    choices->addWidget(label(QStringLiteral("&Lamp:"), ui_.lineSetChoice), 0, 2);
    choices->addWidget(ui_.lineSetChoice, 0, 3);
    choices->addWidget(label(QStringLiteral("&Wavelengths:"), ui_.typedWavelengths), 1, 0);
    choices->addLayout(typedRow, 1, 1, 1, 3);
    choices->addWidget(label(QStringLiteral("&Degree:"), ui_.degreeChoice), 2, 0);
    choices->addWidget(ui_.degreeChoice, 2, 1);
    choices->addWidget(ui_.hintBox, 2, 2, 1, 2);
    choices->setColumnStretch(3, 1);
    layout->addLayout(choices);

    ui_.identificationLabel = new QLabel(this);
    ui_.identificationLabel->setObjectName(QStringLiteral("identificationLabel"));
    ui_.identificationLabel->setWordWrap(true);
    layout->addWidget(ui_.identificationLabel);

    ui_.plot = new QCustomPlot(this);
    ui_.plot->setObjectName(QStringLiteral("lineCalibrationPlot"));
    ui_.plot->setMinimumSize(560, 180);
    ui_.plot->xAxis->setLabel(QStringLiteral("Point"));
    ui_.plot->yAxis->setLabel(QStringLiteral("Intensity (total)"));
    // Room above the curve's area for the expected wavelengths.
    ui_.plot->axisRect()->setAutoMargins(QCP::msLeft | QCP::msRight | QCP::msBottom);
    // The top side is left out of the automatic margins, so its height is set here: one line of
    // text plus two pixels. showPlot writes the expected wavelengths into this strip, and without
    // it they would have no room.
    ui_.plot->axisRect()->setMargins(QMargins(0, QFontMetrics(font()).height() + 2, 0, 0));
    // The order of these three calls fixes the graph numbers 0, 1 and 2 used for the styles below
    // and for the data in showPlot.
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
    // A press in the plot acts on the row chosen in the table: plotClicked turns its place into a
    // point of the band and assignPeakNear looks for a line there.
    connect(ui_.plot, &QCustomPlot::mousePress, this,
            [this](QMouseEvent* event) { plotClicked(event); });
    layout->addWidget(ui_.plot, 1);

    // Two lines as written: a wrapped label's height is not known to the dialog's layout until
    // it is shown, and the plot would be squeezed under it.
    auto* hint = new QLabel(QStringLiteral("Red: the lines placed; dashed green: where the fit (or "
                                           "the typed ends) expects each line. To move a line,\n"
                                           "choose it in the table and click its top in the "
                                           "plot. Lines are found on the band as photographed, "
                                           "whatever the Measure options."),
                            this);
    hint->setObjectName(QStringLiteral("plotCaption"));
    layout->addWidget(hint);

    ui_.table = new QTableWidget(0, kColumns, this);
    ui_.table->setObjectName(QStringLiteral("lineTable"));
    ui_.table->setHorizontalHeaderLabels(
        {QStringLiteral("Line"), QStringLiteral("Peak (point)"), QStringLiteral("Fitted (nm)"),
         QStringLiteral("Residual (nm)"), QStringLiteral("Weight"), QStringLiteral("Colour")});
    ui_.table->horizontalHeaderItem(kWeightColumn)
        ->setToolTip(QStringLiteral("How much the line counts in the fit beside the surest one "
                                    "(1): less for a phosphor band, a peak another one pulls, "
                                    "or a faint one; none for a line that only helps recognise "
                                    "the lamp."));
    ui_.table->horizontalHeaderItem(kColourColumn)
        ->setToolTip(QStringLiteral("Left: the colour the camera recorded at the line's peak; "
                                    "right: the colour of the line's wavelength."));
    ui_.table->setIconSize(kSwatchSize);
    ui_.table->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui_.table->setSelectionMode(QAbstractItemView::SingleSelection);
    ui_.table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui_.table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    ui_.table->verticalHeader()->setVisible(false);
    // Its own size wish (about 190 pixels) would make the dialog too tall for a laptop.
    ui_.table->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    // With the vertical policy Ignored the table asks for no height of its own, so this minimum
    // keeps some rows in view. The plot and the table share spare height equally, both having a
    // stretch of 1.
    ui_.table->setMinimumHeight(110);
    layout->addWidget(ui_.table, 1);

    auto* assignRow = new QHBoxLayout;
    ui_.peakChoice = new QComboBox(this);
    ui_.clearButton = new QPushButton(QStringLiteral("&Clear"), this);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter in the
    // wavelengths field could then press Clear.
    ui_.clearButton->setAutoDefault(false);
    assignRow->addWidget(label(QStringLiteral("&Peak of the chosen line:"), ui_.peakChoice));
    assignRow->addWidget(ui_.peakChoice, 1);
    assignRow->addWidget(ui_.clearButton);
    layout->addLayout(assignRow);

    ui_.rmsLabel = new QLabel(this);
    ui_.rmsLabel->setObjectName(QStringLiteral("rmsLabel"));
    layout->addWidget(ui_.rmsLabel);
    ui_.messageList = new QListWidget(this);
    ui_.messageList->setMaximumHeight(56);
    ui_.messageList->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(ui_.messageList);

    // The roles only arrange the buttons here, as the box's accepted and rejected signals are not
    // connected. The dialog closes through apply, which first makes sure there is a calibration,
    // or through reject.
    auto* buttons = new QDialogButtonBox(this);
    ui_.applyButton = buttons->addButton(QStringLiteral("&Apply"), QDialogButtonBox::AcceptRole);
    ui_.saveButton = buttons->addButton(QStringLiteral("Sa&ve…"), QDialogButtonBox::ActionRole);
    ui_.loadButton = buttons->addButton(QStringLiteral("L&oad…"), QDialogButtonBox::ActionRole);
    ui_.closeButton = buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::RejectRole);
    // Only a checked fit is the default button (showState): Enter must not apply a guess.
    for (QPushButton* b : {ui_.applyButton, ui_.saveButton, ui_.loadButton, ui_.closeButton})
        b->setAutoDefault(false);
    layout->addWidget(buttons);

    // The activated signal comes from the user's choice and not from setCurrentIndex. That lets
    // the choose methods set the combo boxes themselves, and showState refill them, without
    // starting another identification.
    connect(ui_.sideChoice, &QComboBox::activated, this,
            [this](int index) { chooseSide(index == 0 ? Side::Sample : Side::Reference); });
    connect(ui_.lineSetChoice, &QComboBox::activated, this,
            [this](int index) { chooseLineSet(index); });
    // Identification waits until the field is left or Enter is pressed, so a half-typed wavelength
    // is not searched for at each key.
    connect(ui_.typedWavelengths, &QLineEdit::editingFinished, this,
            [this] { setTypedWavelengths(ui_.typedWavelengths->text()); });
    connect(ui_.typedKindChoice, &QComboBox::activated, this,
            [this](int index) { setTypedDips(index == 1); });
    connect(ui_.degreeChoice, &QComboBox::activated, this,
            [this](int index) { chooseDegree(index); });
    connect(ui_.hintBox, &QCheckBox::clicked, this, [this](bool on) { useTypedEndsAsHint(on); });
    // Unlike activated, this signal also comes when the program changes the current cell. While
    // showState rebuilds the table, updating_ keeps such changes from refilling the peak list
    // halfway through.
    connect(ui_.table, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        if (!updating_)
            chooseLine(row);
    });
    // Entry 0 is "none" and entry k stands for peaks_[k - 1]. The entry's data carries the peak's
    // unrounded position, so assignPeakNear finds that very peak and does not search for a nearby
    // one.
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

void LineCalibrationDialog::restoreChoices(const LineCalibrationChoices& choices) {
    const auto sets = LineSets();
    // Starts at the typed entry, and a set with the remembered key replaces it. What is left at
    // the end is either the typed key, which stays, or a key that no set has, which falls back to
    // entry 1.
    int index = int(sets.size()); // typed
    for (size_t k = 0; k < sets.size(); ++k)
        if (sets[k].key == choices.lamp)
            index = int(k);
    if (index == int(sets.size()) && choices.lamp != kTypedLamp)
        index = 1; // the fluorescent lamp: the classroom's usual lamp
    ui_.lineSetChoice->setCurrentIndex(index);
    ui_.typedWavelengths->setText(QString::fromStdString(choices.typed));
    ui_.typedKindChoice->setCurrentIndex(choices.typedDips ? 1 : 0);
    // The degree becomes a combo box index on the next line, so a remembered value outside the
    // offered range is brought back into it first.
    degree_ = std::clamp(choices.degree, kAutoDegree, kMaxFitDegree);
    ui_.degreeChoice->setCurrentIndex(degree_);
}

// The inverse of restoreChoices. The lamp is stored by its key and not by its index, so a
// remembered choice survives a change in the order of the sets. An index that belongs to no set,
// -1 included, is stored as typed.
LineCalibrationChoices LineCalibrationDialog::currentChoices() const {
    LineCalibrationChoices choices;
    const int index = ui_.lineSetChoice->currentIndex();
    const auto sets = LineSets();
    choices.lamp = index >= 0 && size_t(index) < sets.size() ? std::string(sets[size_t(index)].key)
                                                             : std::string(kTypedLamp);
    choices.typed = ui_.typedWavelengths->text().toStdString();
    choices.typedDips = ui_.typedKindChoice->currentIndex() == 1;
    choices.degree = degree_;
    return choices;
}

// QDialog's accept and reject both end here, and closing the window goes through reject. The
// choices are therefore remembered even when no calibration was applied.
void LineCalibrationDialog::done(int result) {
    host_.rememberChoices(currentChoices());
    QDialog::done(result);
}

// Where the side's calibration (its fit, or the straight line between its typed ends) puts
// the band's strongest line, against the one line chosen.
void LineCalibrationDialog::checkTheLine(const SpectralLine& line) {
    const auto count = static_cast<int64_t>(series_.total.size());
    // This is the calibration the side came with, not fit_: identify calls this method before
    // refit, when fit_ still belongs to the previous lines.
    const std::optional<DispersionFit> fit = series_.fit;
    // The lambda holds its own copy of the fit, so the guess does not depend on the optional it
    // was taken from.
    const WavelengthGuess wavelengths =
        fit ? WavelengthGuess([f = *fit](double i) { return FittedWavelength(f, i); })
            : StraightLineGuess(series_.blueNm, series_.redNm, count);
    if (auto check = CheckLine(series_.total, chosenKind(), wavelengths)) {
        // An uncertainty is added only when the side has a fit to derive it from; the straight
        // line between typed ends leaves the field as CheckLine returned it.
        if (fit)
            check->u = WavelengthUncertainty(*fit, check->peak.position);
        notes_.push_back(LineCheckText(line, *check));
    }
}

bool LineCalibrationDialog::typedChosen() const {
    return ui_.lineSetChoice->currentIndex() == int(LineSets().size());
}

// A built-in set brings its own kind, and the typed-kind box counts only for typed wavelengths.
// The answer decides whether identify, checkTheLine and assignPeakNear look for peaks or for dips.
LineKind LineCalibrationDialog::chosenKind() const {
    const int index = ui_.lineSetChoice->currentIndex();
    const auto sets = LineSets();
    if (index >= 0 && size_t(index) < sets.size())
        return sets[size_t(index)].kind;
    return ui_.typedKindChoice->currentIndex() == 1 ? LineKind::Absorption : LineKind::Emission;
}

// On failure the list is empty and `problem` says why; on success `problem` is left untouched. The
// caller has to test `problem`, and must pass it in empty for that test to mean anything.
std::vector<SpectralLine> LineCalibrationDialog::chosenLines(std::string& problem) const {
    const int index = ui_.lineSetChoice->currentIndex();
    const auto sets = LineSets();
    if (index >= 0 && size_t(index) < sets.size()) {
        const auto lines = sets[size_t(index)].lines;
        return std::vector<SpectralLine>(lines.begin(), lines.end());
    }
    const std::string typed = ui_.typedWavelengths->text().toStdString();
    // A field that is empty or holds only spaces and tabs gets a request to type something; other
    // text goes to the parser, whose own error is passed on.
    if (typed.find_first_not_of(" \t") == std::string::npos) {
        problem = "Type the wavelengths of the lamp's lines, in nm.";
        return {};
    }
    const TypedLineList list = ParseTypedLines(typed);
    if (!list.ok()) {
        problem = list.error;
        return {};
    }
    // Named as prismara-cli names typed lines, so that their files read alike.
    const char* name = chosenKind() == LineKind::Absorption ? "dip" : "line";
    // Typed lines share one name, so the wavelength is what tells them apart when identify matches
    // its results to the rows.
    std::vector<SpectralLine> lines;
    for (const double nm : list.wavelengths)
        lines.push_back({name, nm, 0.0});
    return lines;
}

// Takes a fresh copy of the side's series before identifying. The other commands work on this
// copy, so a change on the host's side is not seen until the next reload.
void LineCalibrationDialog::reload() {
    series_ = host_.seriesOf(side_);
    identify();
}

// Rebuilds the rows from the series and the present choices, dropping a loaded calibration and the
// lines placed by hand. Peaks are found first, then each chosen line gets a row, then identified
// peaks are put into the rows. Both ways out pass through refit, which also redraws the dialog, so
// the widgets don't keep showing the old rows.
void LineCalibrationDialog::identify() {
    loaded_.reset();
    rows_.clear();
    notes_.clear();
    peaks_.clear();
    identification_ = LineIdentification{};
    std::string problem = series_.problem;
    // A problem with the series comes before a problem with the typed text: the lines are not even
    // read when the series is unusable. Either one ends as a note above an empty table.
    const std::vector<SpectralLine> lines =
        problem.empty() ? chosenLines(problem) : std::vector<SpectralLine>{};
    if (!problem.empty()) {
        notes_.push_back(problem);
        refit();
        return;
    }
    // The request keeps a pointer to the colours in series_, so the series must stay in place
    // until IdentifyLines has returned. The last field is the hint, which stays empty unless the
    // box is ticked.
    IdentificationRequest request{series_.total, chosenKind(), lines, degree_, std::nullopt};
    request.colours = &series_.colours;
    if (ui_.hintBox->isChecked())
        request.hint = TypedEnds{series_.blueNm, series_.redNm};
    identification_ = IdentifyLines(request);
    // With one chosen line, a note also compares it with the band's strongest line under the
    // side's present calibration. This adds to the identification and does not replace its result.
    if (lines.size() == 1)
        checkTheLine(lines.front());
    // Peaks less than one point from either end of the band are not offered. For 1000 points, last
    // is 999 and positions from 1 to 998 are kept.
    const double last = double(series_.total.size()) - 1;
    for (const Peak& peak : identification_.peaks)
        if (peak.position >= 1 && peak.position <= last - 1)
            peaks_.push_back(peak);
    // Sorting has to come before the witness is built, because recordedColourOf asks the witness
    // for a colour by a peak's index in peaks_. Reordering or filtering the peaks afterwards would
    // give rows the colours of other peaks.
    std::sort(peaks_.begin(), peaks_.end(),
              [](const Peak& a, const Peak& b) { return a.position < b.position; });
    witness_.emplace(series_.colours, peaks_);

    // Rows start without a peak, so a line that the identification does not place still appears in
    // the table and can be placed by hand.
    for (const CalibrationLine& line : BlendedLines(lines))
        rows_.push_back({line, std::nullopt, false, std::nullopt});
    // A refused identification places nothing: its best reading may be the wrong one.
    if (identification_.ok())
        for (const IdentifiedLine& found : identification_.lines) {
            // A found line belongs to the row with the same label and exactly the same wavelength;
            // no tolerance is applied. A found line that matches no row gets one of its own below,
            // so nothing the fit used is missing from the table.
            const auto row = std::find_if(rows_.begin(), rows_.end(), [&](const Row& r) {
                return r.line.wavelength == found.wavelength && r.line.label == found.label;
            });
            if (row != rows_.end()) {
                row->peak = found.peak;
                // A line that was recognised but not fitted keeps its peak in the table, while
                // this flag keeps it out of the positions refit collects and out of the
                // calibration's lines.
                row->line.patternOnly = !found.fitted;
                row->placeError = found.placeError;
            } else {
                rows_.push_back({{found.label, found.wavelength, found.uncertainty, found.strength,
                                  !found.fitted},
                                 found.peak,
                                 false,
                                 std::nullopt,
                                 found.placeError});
            }
        }
    // A row's place in rows_ is also its row in the table, and showPlot relies on rising
    // wavelengths when it spaces the names. Lines of equal wavelength keep the order they had.
    std::stable_sort(rows_.begin(), rows_.end(), [](const Row& a, const Row& b) {
        return a.line.wavelength < b.line.wavelength;
    });
    refit();
}

// Fits the rows as they stand, without searching for peaks again, and then redraws. Rows without a
// peak and rows that serve the pattern only are left out. Everything that changes an assignment
// has to end here, or fit_ would describe the old rows.
void LineCalibrationDialog::refit() {
    std::vector<LinePosition> positions;
    for (const Row& row : rows_)
        if (row.peak && !row.line.patternOnly)
            positions.push_back({row.peak->position, row.line.wavelength, row.line.uncertainty,
                                 row.placeError});
    const auto count = static_cast<int64_t>(series_.total.size());
    // On Auto, the identification's own degree holds while no row is marked as placed by hand;
    // after that the degree is chosen anew from the present positions. Reading the
    // identification's fit depends on ok() meaning that there is one.
    int degree = degree_;
    if (degree == kAutoDegree)
        degree = identification_.ok() && !AnyByHand(rows_) ? identification_.fit.fit->degree
                                                           : ChooseDegree(positions, count);
    // With no degree the lines check, the fit says why at the lowest.
    fit_ = series_.problem.empty() ? FitDispersion(positions, std::max(degree, 1), count)
                                   : DispersionFitResult{};
    showState();
}

bool LineCalibrationDialog::applicable() const {
    if (loaded_)
        return true;
    // The presence of a fit is tested first because the grating test dereferences it. A fit that
    // fails the grating test is refused even when its lines agree well.
    if (!fit_.fit || !GratingFitProblem(*fit_.fit).empty())
        return false;
    // For example, a degree 2 fit through three lines has no RMS and passes only if the user
    // placed all three. A fourth line gives an RMS, and the question of who placed them no longer
    // matters.
    if (fit_.rms)
        return true;
    // A fit through exactly degree + 1 lines has no check: only lines the user placed by hand.
    return std::all_of(rows_.begin(), rows_.end(), [](const Row& row) {
        return !row.peak || row.line.patternOnly || row.byHand;
    });
}

// Stricter than applicable: a fit can be usable without being checked. The result decides whether
// Enter applies the calibration and whether the warning about a distant line appears. A loaded
// calibration counts as checked when it came with an RMS; its size is not compared with the
// limits.
bool LineCalibrationDialog::checked() const {
    if (loaded_)
        return loaded_->rms.has_value();
    if (!applicable() || !fit_.rms || *fit_.rms > kLargestLineRms)
        return false;
    // The RMS can hide one bad line among many good ones: nine residuals of 0 and one of 0.9 nm
    // average to about 0.28 nm. So the residuals are also tested one by one, whatever their sign.
    return std::all_of(fit_.residuals.begin(), fit_.residuals.end(),
                       [](double r) { return std::fabs(r) <= kLargestLineResidual; });
}

// The one source for Apply, Save and the enabled state of both buttons, so they cannot disagree. A
// loaded calibration is passed on unchanged; otherwise one is built from the rows and fit_, which
// applicable has by then shown to hold a fit.
std::optional<SideCalibration> LineCalibrationDialog::calibrationToApply() const {
    if (loaded_)
        return loaded_;
    if (!applicable())
        return std::nullopt;
    // The file keeps what prismara-cli's --save-calibration keeps, for the band the series
    // was extracted from; the window puts it on the side's photograph.
    std::vector<FittedLine> lines;
    // Takes the same rows as refit, so the calibration lists the lines the fit was made from. The
    // last value is the known wavelength minus the fitted one, with the same sign as the table's
    // residual.
    for (const Row& row : rows_)
        if (row.peak && !row.line.patternOnly)
            lines.push_back(
                {row.line.label, row.line.wavelength, row.peak->position,
                 row.line.wavelength - FittedWavelength(*fit_.fit, row.peak->position)});
    return SideCalibrationOf(series_.band, fit_, lines, chosenKind(), 0, 0);
}

// None leads to the grey, crossed-out half of the swatch. That happens for a row without a peak,
// for a peak that is not in peaks_, such as a loaded line with no peak near it, and when the
// witness has no colour to give.
std::optional<PeakColour> LineCalibrationDialog::recordedColourOf(const Row& row) const {
    if (!row.peak || !witness_)
        return std::nullopt;
    // Exact comparison is enough for a peak copied from peaks_. The index is handed to the
    // witness, which was built from the list in this same order.
    for (std::size_t j = 0; j < peaks_.size(); ++j)
        if (peaks_[j].position == row.peak->position)
            return witness_->colourOf(j);
    return std::nullopt;
}

// Goes from a wavelength to the point of the band where it should lie, the opposite direction to
// FittedWavelength. None means that the line falls outside the band or that there is nothing to
// judge by; showPlot then draws no dashed line for it.
std::optional<double> LineCalibrationDialog::expectedIndex(double wavelength) const {
    const auto count = static_cast<int64_t>(series_.total.size());
    if (count < 2)
        return std::nullopt;
    const double last = double(count - 1);
    if (!fit_.fit) {
        // The typed ends, as the side is calibrated without a fit.
        if (!(series_.redNm > series_.blueNm))
            return std::nullopt;
        // With ends at 400 and 700 nm and 1000 points, 550 nm gives 150 * 1000 / 300 = point 500.
        // The red end itself gives 1000, which is past the last point, 999, and so yields none.
        const double at =
            (wavelength - series_.blueNm) * double(count) / (series_.redNm - series_.blueNm);
        return at >= 0 && at <= last ? std::optional<double>(at) : std::nullopt;
    }
    // A fit the dialog shows rises over the band, so its inverse is found by halving.
    const DispersionFit& fit = *fit_.fit;
    // Wavelengths beyond the ends are turned away before the search, since halving would otherwise
    // settle on an end of the band as if the line lay there.
    if (wavelength < FittedWavelength(fit, 0) || wavelength > FittedWavelength(fit, last))
        return std::nullopt;
    // The sought point stays between low and high, and the half that cannot hold it is dropped
    // each time. Sixty halvings shrink a band of 1000 points to less than a double can tell apart,
    // so a fixed count does without a tolerance.
    double low = 0, high = last;
    for (int k = 0; k < 60; ++k) {
        const double middle = (low + high) / 2;
        (FittedWavelength(fit, middle) < wavelength ? low : high) = middle;
    }
    return (low + high) / 2;
}

// A dialog does not ask its wrapped labels how tall they become at its width, so the plot
// above them could be squeezed under them: each is held to its height at the width it has.
void LineCalibrationDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    holdWrappedLabels();
}

void LineCalibrationDialog::holdWrappedLabels() {
    // Before the dialog is first shown its labels have no width of their own yet.
    if (!isVisible())
        return;
    // Only labels that wrap are held; the others have a height that does not depend on their
    // width.
    for (QLabel* label : findChildren<QLabel*>())
        if (label->wordWrap())
            label->setMinimumHeight(label->heightForWidth(label->width()));
}

// A loaded calibration is tested first because load leaves identification_ as it was, and its old
// score would otherwise be shown for lines that came from the file.
void LineCalibrationDialog::showIdentification() {
    QString text;
    if (loaded_) {
        text = QStringLiteral("Lines and fit loaded from a file.");
    } else if (identification_.ok()) {
        text =
            QStringLiteral("Identified: score %1; the next best reading scores %2.")
                .arg(Fixed("%.2f", identification_.score),
                     identification_.runnerUpScore ? Fixed("%.2f", *identification_.runnerUpScore)
                                                   : QStringLiteral("nothing (there is none)"));
    } else if (!identification_.refusal.empty()) {
        text = QStringLiteral("Not identified: ") + QString::fromStdString(identification_.refusal);
    }
    if (!loaded_ && AnyByHand(rows_))
        text += QStringLiteral(" Lines placed by hand since.");
    // The remark on hand-placed lines begins with a space to follow a sentence; trimming removes
    // it when it stands alone.
    ui_.identificationLabel->setText(text.trimmed());
    // New text can wrap to another number of lines at the same width, and no resize event comes to
    // adjust the label then.
    holdWrappedLabels();
}

// Redraws the whole dialog from the rows, the fit, the notes and the loaded calibration, without
// fitting anything. The expected points are worked out first because showPlot reads them from the
// rows. updating_ stays set to the end, so that table signals caused by the redraw are not taken
// for the user's.
void LineCalibrationDialog::showState() {
    updating_ = true;
    for (Row& row : rows_)
        row.expected = expectedIndex(row.line.wavelength);
    // The chosen row is read before the row count changes, since shrinking the table can move the
    // current cell. With no current row, -1 becomes 0.
    const int chosen = std::max(0, ui_.table->currentRow());
    ui_.table->setRowCount(int(rows_.size()));
    size_t fitted = 0;
    // Zero means that no fitted row has been seen yet, so the first error replaces it and later
    // ones only lower it. It has to be complete before the loop below can compute a weight.
    double surest = 0;
    for (const Row& row : rows_)
        if (row.peak && !row.line.patternOnly)
            surest = surest > 0 ? std::min(surest, ErrorOf(row)) : ErrorOf(row);
    for (size_t r = 0; r < rows_.size(); ++r) {
        const Row& row = rows_[r];
        QString peak, wavelength, residual, weight;
        if (row.peak) {
            peak = Fixed("%.2f", row.peak->position);
            if (fit_.fit) {
                const double at = FittedWavelength(*fit_.fit, row.peak->position);
                // The residual is the known wavelength minus the fitted one: a 546.07 nm line
                // whose peak the fit puts at 546.02 nm shows +0.050.
                wavelength = Fixed("%.2f", at);
                // A line used for the pattern only is not in the fit: its residual in brackets.
                residual =
                    Fixed(row.line.patternOnly ? "(%+.3f)" : "%+.3f", row.line.wavelength - at);
            }
            if (!row.line.patternOnly)
                ++fitted;
            weight = row.line.patternOnly ? QStringLiteral("—")
                                          : Fixed("%.2f", WeightOf(row, surest));
        } else {
            peak = QStringLiteral("—");
        }
        const QString cells[kColumns] = {QString::fromStdString(row.line.label),
                                         peak,
                                         wavelength,
                                         residual,
                                         weight,
                                         QString()};
        for (int c = 0; c < kColumns; ++c) {
            // Each redraw makes new items. The table owns what setItem receives and deletes the
            // item that was in the cell before.
            auto* item = new QTableWidgetItem(cells[c]);
            if (c > 0)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (row.line.patternOnly)
                item->setToolTip(QStringLiteral("Recognises the lamp's pattern; too broad a "
                                                "feature to be fitted."));
            if (c == kColourColumn) {
                // In this column the tooltip about the recorded colour replaces the one about
                // pattern-only lines set just above.
                const std::optional<PeakColour> recorded = recordedColourOf(row);
                item->setIcon(Swatch(recorded, row.line.wavelength));
                item->setToolTip(recorded ? QStringLiteral("Recorded (left) and expected (right)")
                                          : QStringLiteral("No colour recorded: the peak is "
                                                           "clipped, beside a stronger one, or "
                                                           "not placed"));
            }
            ui_.table->setItem(int(r), c, item);
        }
    }
    // Returns to the row chosen before the redraw, or to the last one if the table has become
    // shorter: row 7 of a table that now has five rows becomes row 4.
    if (!rows_.empty())
        ui_.table->setCurrentCell(std::min(chosen, int(rows_.size()) - 1), 0);

    if (fit_.fit)
        ui_.rmsLabel->setText((fit_.rms ? QStringLiteral("Degree %1, %2 lines, RMS %3 nm")
                                              .arg(fit_.fit->degree)
                                              .arg(fitted)
                                              .arg(Fixed("%.3f", *fit_.rms))
                                        : QStringLiteral("Degree %1, %2 lines, RMS none (no "
                                                         "check possible)")
                                              .arg(fit_.fit->degree)
                                              .arg(fitted)) +
                              UncertaintyText(*fit_.fit));
    else
        ui_.rmsLabel->setText(QStringLiteral("No fit"));

    ui_.messageList->clear();
    for (const std::string& note : notes_)
        ui_.messageList->addItem(QString::fromStdString(note));
    // Shows the first reason that applies, from no fit at all down to a mere warning; the last
    // branch leaves Apply enabled. The branches after the first dereference the fit, relying on an
    // empty error to mean there is one. Loaded calibrations are not judged here, nor is a table
    // without a fitted line.
    if (!loaded_ && series_.problem.empty() && fitted > 0) {
        if (!fit_.error.empty())
            ui_.messageList->addItem(QStringLiteral("no calibration: ") +
                                     QString::fromStdString(fit_.error));
        else if (const std::string problem = GratingFitProblem(*fit_.fit); !problem.empty())
            ui_.messageList->addItem(QStringLiteral("no calibration: ") +
                                     QString::fromStdString(problem));
        else if (!applicable())
            ui_.messageList->addItem(QStringLiteral(
                "no calibration: a fit through exactly degree + 1 lines has no check; place "
                "each of its lines by hand, or add a line"));
        else if (!checked() && fit_.rms)
            ui_.messageList->addItem(QStringLiteral(
                "warning: a line lies far from the fit; is it on the right peak, or is the "
                "degree too low?"));
    }
    for (const std::string& warning : fit_.warnings)
        ui_.messageList->addItem(QStringLiteral("warning: ") + QString::fromStdString(warning));

    const bool usable = calibrationToApply().has_value();
    ui_.applyButton->setEnabled(usable);
    // Enter applies the calibration only when the fit is checked. A usable but unchecked one needs
    // a deliberate click.
    ui_.applyButton->setDefault(usable && checked());
    ui_.saveButton->setEnabled(usable);
    ui_.typedWavelengths->setEnabled(typedChosen());
    ui_.typedKindChoice->setEnabled(typedChosen());
    // These come after the table is filled and its current cell is set, because showPeakChoice
    // reads the current row to select that line's peak.
    showIdentification();
    showPeakChoice();
    showPlot();
    updating_ = false;
}

void LineCalibrationDialog::showPeakChoice() {
    ui_.peakChoice->clear();
    // The value -1 cannot be mistaken for a peak, as the positions kept in peaks_ start at 1.
    ui_.peakChoice->addItem(QStringLiteral("none"), -1.0);
    const auto count = static_cast<int64_t>(series_.total.size());
    // The wavelengths in the list come from the present fit or, without one, from the straight
    // line between the side's ends. They help in choosing a peak and can change with each refit,
    // whereas the entry's data stays the position.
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
        // Looks for the row's exact position among the entries. A peak that is not in the list
        // gives -1, which shows as "none" although the row does have a position; that can happen
        // for a line loaded from a file.
        const int at = ui_.peakChoice->findData(rows_[size_t(row)].peak->position);
        ui_.peakChoice->setCurrentIndex(std::max(0, at));
    }
    ui_.peakChoice->setEnabled(!rows_.empty());
    ui_.clearButton->setEnabled(!rows_.empty());
}

void LineCalibrationDialog::showPlot() {
    QVector<double> x, y;
    for (size_t i = 0; i < series_.total.size(); ++i) {
        x.push_back(double(i));
        y.push_back(series_.total[i]);
    }
    // The last argument says that the points are already in order of x, which holds because i
    // counts upwards; the plot then skips sorting them.
    ui_.plot->graph(0)->setData(x, y, true);
    // Removes the marks and names of the previous drawing, which would otherwise pile up with each
    // redraw. The three graphs are not items and stay.
    ui_.plot->clearItems();
    ui_.plot->rescaleAxes();
    const QCPRange yRange = ui_.plot->yAxis->range();
    // The axis starts at zero or below and gets 15 % of room on top for the red labels: an upper
    // end of 200 becomes 231. The added 1 keeps the range from collapsing when the series is zero
    // throughout.
    ui_.plot->yAxis->setRange(std::min(0.0, yRange.lower), yRange.upper * 1.15 + 1);
    QVector<double> px, py, ax, ay;
    for (const Peak& peak : peaks_) {
        // A peak that a row holds is left out of the open circles, since it is drawn below as a
        // red disc with its wavelength.
        const bool owned = std::any_of(rows_.begin(), rows_.end(), [&](const Row& row) {
            return row.peak && row.peak->position == peak.position;
        });
        if (!owned) {
            px.push_back(peak.position);
            py.push_back(SeriesValueAt(series_.total, peak.position));
        }
    }
    const QColor placed(200, 0, 0), expected(0, 130, 0);
    const QFont small = ScaledFont(font(), 0.85);
    std::optional<double> lastName; // the point of the last wavelength written above the plot
    for (const Row& row : rows_) {
        if (row.expected) {
            // Where the current guess puts the line: a line far from its place shows here.
            auto* mark = new QCPItemStraightLine(ui_.plot);
            // Two points with the same x and different heights define a vertical line; the item
            // runs on past both, across the whole curve's area.
            mark->point1->setCoords(*row.expected, 0);
            mark->point2->setCoords(*row.expected, 1);
            mark->setPen(QPen(expected, 1, Qt::DashLine));
            // Its wavelength above the curve's area, clear of the red labels of the peaks; one
            // that would overlap the last is left out (its dashed line stays).
            // (Counted in points: the plot may not be laid out yet; a name is about a
            // twentieth of the plot's width.)
            const QString text = Fixed("%.1f", row.line.wavelength);
            const double at = *row.expected;
            // Rows rise in wavelength, so comparing with the last written name is enough. For 1000
            // points the gap has to exceed 60: of lines expected at 400, 430 and 470, the second
            // is left out and the third is written, being 70 from the first.
            if (!lastName || at - *lastName > kNameSpacing * double(series_.total.size())) {
                auto* name = new QCPItemText(ui_.plot);
                // Only the height is switched to a share of the curve's area, with 0 at its top
                // edge; x stays a point of the band. Aligned by its bottom, the name stands in the
                // margin above the curve at whatever scale.
                name->position->setTypeY(QCPItemPosition::ptAxisRectRatio);
                name->position->setCoords(*row.expected, 0);
                name->setPositionAlignment(Qt::AlignBottom | Qt::AlignHCenter);
                name->setText(text);
                name->setColor(expected);
                name->setFont(small);
                // The name lies outside the curve's area and would be cut off entirely if clipped
                // to it.
                name->setClipToAxisRect(false);
                lastName = at;
            }
        }
        if (!row.peak)
            continue;
        // The disc and its label stand at the height of the nearest point of the series, so they
        // sit on the curve even though the peak's position is fractional.
        const double top = SeriesValueAt(series_.total, row.peak->position);
        ax.push_back(row.peak->position);
        ay.push_back(top);
        auto* text = new QCPItemText(ui_.plot);
        text->position->setCoords(row.peak->position, top);
        text->setPositionAlignment(Qt::AlignBottom | Qt::AlignHCenter);
        text->setText(Fixed("%.1f", row.line.wavelength));
        text->setColor(placed);
        text->setClipToAxisRect(false);
    }
    ui_.plot->graph(1)->setData(px, py, true);
    ui_.plot->graph(2)->setData(ax, ay, true);
    ui_.plot->replot();
}

// Gives the pixel in the plot widget where the curve's point lies, the reverse of the conversion
// in plotClicked. The redraw comes first because the conversion to pixels depends on the laid-out
// size of the axes.
QPoint LineCalibrationDialog::plotPositionOf(double index) const {
    const double y = SeriesValueAt(series_.total, index);
    ui_.plot->replot(); // the axes' pixels as shown now
    return QPoint(int(std::lround(ui_.plot->xAxis->coordToPixel(index))),
                  int(std::lround(ui_.plot->yAxis->coordToPixel(y))));
}

void LineCalibrationDialog::plotClicked(QMouseEvent* event) {
    // A click on the curve's area (its edges included), not on an axis's labels.
    if (!ui_.plot->axisRect()->rect().adjusted(-2, -2, 2, 2).contains(event->position().toPoint()))
        return;
    // Only the horizontal place of the click counts; how far above or below the curve it falls
    // makes no difference.
    assignPeakNear(ui_.plot->xAxis->pixelToCoord(event->position().x()));
}

// Reloading replaces the rows, so lines placed by hand on the previous side are gone after a
// switch, even when switching back.
void LineCalibrationDialog::chooseSide(Side side) {
    side_ = side;
    ui_.sideChoice->setCurrentIndex(IndexOf(side));
    reload();
}

void LineCalibrationDialog::chooseLineSet(int index) {
    ui_.lineSetChoice->setCurrentIndex(index);
    if (typedChosen()) {
        // A disabled field cannot take the focus, and showState would enable it only at the end of
        // identify, so it is enabled here first.
        ui_.typedWavelengths->setEnabled(true);
        ui_.typedWavelengths->setFocus();
    }
    identify(); // an absorption set looks for dips
}

void LineCalibrationDialog::setTypedWavelengths(const QString& text) {
    // The field's own signal arrives with the text it already holds; leaving that text alone keeps
    // the cursor where it is. With a built-in set chosen, the text is stored for later and the
    // rows stay.
    if (ui_.typedWavelengths->text() != text)
        ui_.typedWavelengths->setText(text);
    if (typedChosen())
        identify();
}

void LineCalibrationDialog::setTypedDips(bool dips) {
    ui_.typedKindChoice->setCurrentIndex(dips ? 1 : 0);
    if (typedChosen())
        identify();
}

void LineCalibrationDialog::useTypedEndsAsHint(bool use) {
    ui_.hintBox->setChecked(use);
    identify();
}

void LineCalibrationDialog::chooseDegree(int degree) {
    degree_ = std::clamp(degree, kAutoDegree, kMaxFitDegree);
    ui_.degreeChoice->setCurrentIndex(degree_);
    // Lines placed by hand stay; otherwise the new degree is identified afresh, as it needs
    // as many lines again as it has coefficients, plus one to check them.
    if (AnyByHand(rows_)) {
        loaded_.reset();
        refit();
    } else {
        identify();
    }
}

// Makes a row the target of the peak list, the Clear button and clicks in the plot. Out-of-range
// rows, such as -1 for no current cell, are ignored.
void LineCalibrationDialog::chooseLine(int row) {
    if (row < 0 || size_t(row) >= rows_.size())
        return;
    if (ui_.table->currentRow() != row) {
        // Setting the cell sends currentCellChanged, which would call this method again; the flag
        // stops that, and the peak list is then filled once.
        updating_ = true;
        ui_.table->setCurrentCell(row, 0);
        updating_ = false;
    }
    showPeakChoice();
}

// Serves both the peak list and clicks in the plot, and changes the row chosen in the table. With
// no row chosen, or no line top found near the index, nothing changes.
void LineCalibrationDialog::assignPeakNear(double index) {
    const int row = ui_.table->currentRow();
    if (row < 0 || size_t(row) >= rows_.size())
        return;
    // The peak list passes a position taken from peaks_, which matches exactly. A click hardly
    // ever does, and goes on to the search for the nearest line top.
    const auto exact = std::find_if(peaks_.begin(), peaks_.end(),
                                    [&](const Peak& p) { return p.position == index; });
    const std::optional<Peak> top =
        exact != peaks_.end() ? std::optional<Peak>(*exact)
                              : NearestLineTop(series_.total, chosenKind(), index, peaks_);
    if (!top)
        return;
    // A peak takes at most one line: the one the user gives it now.
    for (Row& other : rows_)
        if (other.peak && std::fabs(other.peak->position - top->position) < 0.5)
            other.peak.reset();
    // This must follow the loop above, which also clears the chosen row itself when it already
    // held this peak.
    rows_[size_t(row)].peak = *top;
    rows_[size_t(row)].byHand = true;
    // After an edit the file's calibration no longer describes the rows. It has to go before
    // refit, whose redraw would otherwise still offer the loaded one for Apply and Save.
    loaded_.reset();
    refit();
}

// Takes the peak from the chosen line but keeps its row, so the line can be placed again. Both the
// Clear button and the entry "none" lead here.
void LineCalibrationDialog::clearAssignment() {
    const int row = ui_.table->currentRow();
    if (row < 0 || size_t(row) >= rows_.size())
        return;
    rows_[size_t(row)].peak.reset();
    rows_[size_t(row)].byHand = false;
    loaded_.reset();
    refit();
}

// Without a calibration the dialog stays open. Otherwise the host receives it before the dialog is
// accepted, and accepting then stores the choices through done.
void LineCalibrationDialog::apply() {
    const std::optional<SideCalibration> calibration = calibrationToApply();
    if (!calibration)
        return;
    host_.applyCalibration(side_, *calibration);
    accept();
}

// Leaves the dialog open and the rows unchanged, so the same calibration can still be applied
// afterwards.
void LineCalibrationDialog::save() {
    if (const std::optional<SideCalibration> calibration = calibrationToApply())
        host_.saveCalibration(side_, *calibration);
}

void LineCalibrationDialog::load() {
    // When the host returns nothing, the present rows and fit are left as they were.
    std::optional<SideCalibration> calibration = host_.readCalibration();
    if (!calibration)
        return;
    // The file's lines and fit as they were saved; Apply gives the side the file's band too.
    rows_.clear();
    for (const CalibrationFileLine& line : calibration->lines) {
        Peak peak;
        peak.position = line.position;
        // A peak of this band within half a point of the saved position is preferred, because only
        // peaks from the list have a recorded colour and an entry in the peak list. Otherwise the
        // row holds the bare position from the file.
        const auto found = std::find_if(peaks_.begin(), peaks_.end(), [&](const Peak& p) {
            return std::fabs(p.position - line.position) < 0.5;
        });
        if (found != peaks_.end())
            peak = *found;
        rows_.push_back({{line.label, line.wavelength, 0.0}, peak, false, std::nullopt});
    }
    // Starts from an empty result so that no error, warning or residual of the previous fit
    // remains. The saved fit is then copied in and not computed again, so the rows show the
    // figures of the file.
    fit_ = DispersionFitResult{};
    fit_.fit = calibration->fit;
    fit_.rms = calibration->rms;
    for (const CalibrationFileLine& line : calibration->lines)
        fit_.residuals.push_back(line.residual);
    // Taking over the file's degree means that a later edit by hand refits with the same degree.
    degree_ = calibration->fit.degree;
    ui_.degreeChoice->setCurrentIndex(degree_);
    notes_.clear();
    notes_.push_back("loaded: the band from " + std::to_string(calibration->band.blueX) + "," +
                     std::to_string(calibration->band.blueY) + " to " +
                     std::to_string(calibration->band.redX) + "," +
                     std::to_string(calibration->band.redY) + ", width " +
                     std::to_string(calibration->band.spectrumWidth) + "; Apply gives the " +
                     std::string(SideName(side_)) + " side its points");
    // Moved only now, as the rows, the fit and the note above still read from it. It must be in
    // place before the redraw, which asks loaded_ whether Apply and Save are possible.
    loaded_ = std::move(calibration);
    showState();
}

} // namespace prismara::ui

// The meta-object code, compiled with this file instead of in a translation unit of its own.
#include "moc_line_calibration_dialog.cpp"
