// SPDX-License-Identifier: GPL-3.0-or-later
#include "main_window.h"

#include "app_icon.h"
#include "calibration_rules.h"
#include "decimal_separator.h"
#include "designed_area_scroller.h"
#include "export_file.h"
#include "number_format.h"
#include "plot_panel.h"
#include "spectrum_plot.h"
#include "window_layout.h"
#include "window_menus.h"

#include <QAction>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QMenuBar>
#include <QPrinter>
#include <QScrollArea>

namespace prismara::ui {

namespace {

const QStringList kPictureMask = {"*.png", "*.jpg", "*.jpeg", "*.bmp", "*.ico", "*.emf", "*.wmf"};

QLabel* MakeLabel(QWidget* parent, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// A red bar drawn by a label's background, as laid out between the file groups.
QLabel* MakeRedBar(QWidget* parent, const QString& text, bool wrap) {
    auto* label = MakeLabel(parent, text);
    label->setAutoFillBackground(true);
    QPalette p = label->palette();
    p.setColor(QPalette::Window, Qt::red);
    p.setColor(QPalette::WindowText, Qt::red);
    label->setPalette(p);
    label->setWordWrap(wrap);
    return label;
}

QLabel* MakeVerticalWord(QWidget* parent, const QString& text) {
    // One character a line, as a word-wrapped label one character wide shows it.
    QString stacked;
    for (const QString& part : text.split(QLatin1Char(' ')))
        stacked += (stacked.isEmpty() ? QString() : QStringLiteral("\n")) + part;
    auto* label = MakeLabel(parent, stacked);
    label->setAccessibleName(text);
    QFont bold = label->font();
    bold.setBold(true);
    bold.setPixelSize(13);
    label->setFont(bold);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return label;
}

} // namespace

CheckedEdit* MainWindowControls::field(Field which) const {
    switch (which) {
    case Field::SampleBlueNm:
        return sampleFields.blueNm;
    case Field::SampleBlueX:
        return sampleFields.blueX;
    case Field::SampleBlueY:
        return sampleFields.blueY;
    case Field::SampleRedNm:
        return sampleFields.redNm;
    case Field::SampleRedX:
        return sampleFields.redX;
    case Field::SampleRedY:
        return sampleFields.redY;
    case Field::BandWidth:
        return bandWidthEdit;
    case Field::ReferenceBlueNm:
        return referenceFields.blueNm;
    case Field::ReferenceBlueX:
        return referenceFields.blueX;
    case Field::ReferenceBlueY:
        return referenceFields.blueY;
    case Field::ReferenceRedNm:
        return referenceFields.redNm;
    case Field::ReferenceRedX:
        return referenceFields.redX;
    case Field::ReferenceRedY:
        return referenceFields.redY;
    }
    return nullptr;
}

void MainWindow::WindowMessageSink::showMessage(const std::string& text) {
    window_.showMessage(QString::fromStdString(text));
}

MainWindow::MainWindow(const EditionSettings& edition, UserDialogs& dialogs,
                       DecimalSeparatorSources separators, QWidget* parent)
    : QMainWindow(parent), session_(edition), dialogs_(dialogs), separators_(separators) {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowIcon(ProgramIcon());
    buildControls();
    buildMenu();
    orderTabs();
    connectHandlers();
    setStartState();
    // From here on every field, choice, marker and the title show the session, told by it.
    session_.addListener(*this);
    sessionChanged(SessionChange{true, true, true, true});
    resize(sizeHint()); // the designed size: menus, client area and status line
    move(0, 0);
}

MainWindow::~MainWindow() {
    session_.removeListener(*this);
    // The fields lose the focus while the window's children are torn down; by then this
    // window is no longer there to check them.
    for (int n = 1; n <= kFieldCount; ++n) {
        ui_.field(Field(n))->onFocusLeft = nullptr;
        ui_.field(Field(n))->onKey = nullptr;
    }
}

void MainWindow::setDialogs(AboutDialog* about, ClickMeaningDialog* clickMeaning) {
    aboutDialog_ = about;
    clickMeaningDialog_ = clickMeaning;
}

void MainWindow::placeControl(QWidget* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(ControlGeometry(QString::fromLatin1(name), session_.edition().isClassic()));
}

void MainWindow::buildControls() {
    // Controls keep their designed places at the designed size; a larger window gives its
    // extra room to the pictures and the plot (growWithTheWindow), and a smaller one (a laptop
    // at 150 %) scrolls the designed area whole.
    ui_.clientScroller = new DesignedAreaScroller(this);
    ui_.clientScroller->setObjectName(QStringLiteral("clientScroller"));
    ui_.clientArea = new QWidget;
    ui_.clientArea->setObjectName(QStringLiteral("clientArea"));
    ui_.clientArea->resize(ClientSize(session_.edition().isClassic()));
    ui_.clientScroller->setWidget(ui_.clientArea);
    setCentralWidget(ui_.clientScroller);

    // One panel a side; the window assembles them with what lies between, in the designed
    // order, which is also the order the controls stack in.
    for (Side side : kBothSides)
        panels_[size_t(IndexOf(side))] = std::make_unique<SidePanel>(
            side, ui_, ui_.clientArea,
            [this](QWidget* widget, const char* name) { placeControl(widget, name); });
    SidePanel& sample = panelOf(Side::Sample);
    SidePanel& reference = panelOf(Side::Reference);
    sample.buildPicture();
    reference.buildPicture();
    sample.buildBrowser();
    reference.buildBrowser();
    sample.buildTitle(MakeVerticalWord(ui_.clientArea, QStringLiteral("< S a m p l e <")));
    reference.buildTitle(MakeVerticalWord(ui_.clientArea, QStringLiteral("> R e f e r e n c e >")));
    const QString bars = QStringList(15, QStringLiteral("|")).join(QLatin1Char(' '));
    ui_.dividerBars = {MakeRedBar(ui_.clientArea, QString(27, QLatin1Char('_')), false),
                       MakeRedBar(ui_.clientArea, bars, true),
                       MakeRedBar(ui_.clientArea, bars, true)};
    placeControl(ui_.dividerBars[0], "dividerBar");
    placeControl(ui_.dividerBars[1], "sampleBar");
    placeControl(ui_.dividerBars[2], "referenceBar");

    // Our fonts are a little wider than the ones the layout was drawn for: let a caption
    // grow to the right rather than be cut.
    const SidePanel::Caption caption = [this](const char* text, const char* name, bool heading) {
        QLabel* label = MakeLabel(ui_.clientArea, QString::fromLatin1(text));
        if (heading) { // the group headings are drawn in a 13-pixel face
            QFont font = label->font();
            font.setPixelSize(13);
            label->setFont(font);
        }
        placeControl(label, name);
        label->resize(std::max(label->width(), label->sizeHint().width()), label->height());
        return label;
    };
    sample.buildHeading(caption);
    reference.buildHeading(caption);
    ui_.bandWidthHeading = caption("Spectrum Width (Pixels)", "bandWidthHeading", true);
    sample.buildCaptions(caption);
    reference.buildCaptions(caption);

    // The fields are empty until they show the session's values (showFields).
    sample.buildFields();
    ui_.bandWidthEdit = new CheckedEdit(ui_.clientArea);
    placeControl(ui_.bandWidthEdit, "bandWidthEdit");
    reference.buildFields();
    ui_.sampleFields.bandWidth = ui_.referenceFields.bandWidth = ui_.bandWidthEdit;

    ui_.bandWidthArrows = new UpDownControl(ui_.clientArea);
    ui_.bandWidthArrows->setRange(kMinBandWidth, kMaxBandWidth);
    ui_.bandWidthArrows->setPosition(1);
    placeControl(ui_.bandWidthArrows, "bandWidthArrows");

    plotPanel_ =
        std::make_unique<PlotPanel>(ui_, ui_.clientArea, [this](QWidget* widget, const char* name) {
            placeControl(widget, name);
        });
    plotPanel_->build(session_.edition().isClassic());
    // The plot's own tools show their dialogs and print like the rest of the window.
    ui_.plot->setServices(&dialogs_, [this]() -> QPrinter& { return programPrinter(); });
    growWithTheWindow();
}

void MainWindow::buildMenu() {
    BuildWindowMenus(*menuBar(), ui_, session_.edition().isClassic());
}

void MainWindow::orderTabs() {
    // The five steps in their order: the photographs, each side's ends and wavelengths, the
    // width, what to plot, Make Plot, the export.
    QWidget* order[] = {ui_.sampleDrives,
                        ui_.sampleFolders,
                        ui_.sampleFiles,
                        ui_.referenceDrives,
                        ui_.referenceFolders,
                        ui_.referenceFiles,
                        ui_.sampleFields.blueX,
                        ui_.sampleFields.blueY,
                        ui_.sampleFields.redX,
                        ui_.sampleFields.redY,
                        ui_.sampleFields.blueNm,
                        ui_.sampleFields.redNm,
                        ui_.referenceFields.blueX,
                        ui_.referenceFields.blueY,
                        ui_.referenceFields.redX,
                        ui_.referenceFields.redY,
                        ui_.referenceFields.blueNm,
                        ui_.referenceFields.redNm,
                        ui_.bandWidthEdit,
                        ui_.traceGroup,
                        ui_.abscissaGroup,
                        ui_.makePlotButton,
                        ui_.exportButton};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
}

void MainWindow::connectHandlers() {
    auto safely = [this](auto handler) { return [this, handler] { guarded(handler); }; };
    auto asCommand = [this](auto handler) { return [this, handler] { command(handler); }; };
    connect(ui_.makePlotButton, &QPushButton::clicked, this, asCommand([this] { makePlot(); }));
    connect(ui_.exportButton, &QPushButton::clicked, this, asCommand([this] { exportText(); }));
    connect(ui_.loadSampleAction, &QAction::triggered, this,
            asCommand([this] { loadSampleFromDialog(); }));
    connect(ui_.loadReferenceAction, &QAction::triggered, this,
            asCommand([this] { loadReferenceFromDialog(); }));
    connect(ui_.printAction, &QAction::triggered, this, asCommand([this] { printFromMenu(); }));
    connect(ui_.printSetupAction, &QAction::triggered, this, asCommand([this] { printSetup(); }));
    connect(ui_.csvExportAction, &QAction::triggered, this, asCommand([this] { exportCsv(); }));
    connect(ui_.jcampExportAction, &QAction::triggered, this, asCommand([this] { exportJcamp(); }));
    connect(ui_.saveLabReportAction, &QAction::triggered, this,
            asCommand([this] { saveLabReport(); }));
    connect(ui_.printLabReportAction, &QAction::triggered, this,
            asCommand([this] { printLabReport(); }));
    connect(ui_.exitAction, &QAction::triggered, this, safely([this] { exitProgram(); }));
    connect(ui_.aboutAction, &QAction::triggered, this, safely([this] { showAbout(); }));
    // Any double click, also one with no file selected (an empty name then goes through).
    connect(ui_.sampleFiles, &FileListBox::doubleClickedAnywhere, this,
            safely([this] { sampleFileChosen(); }));
    connect(ui_.referenceFiles, &FileListBox::doubleClickedAnywhere, this,
            safely([this] { referenceFileChosen(); }));
    connect(ui_.sampleFiles, &FileListBox::chosenByKey, this,
            safely([this] { sampleFileChosen(); }));
    connect(ui_.referenceFiles, &FileListBox::chosenByKey, this,
            safely([this] { referenceFileChosen(); }));
    connect(ui_.samplePicture, &PictureControl::clicked, this,
            [this](QPoint pixel) { guarded([&] { samplePictureClicked(pixel); }); });
    connect(ui_.referencePicture, &PictureControl::clicked, this,
            [this](QPoint pixel) { guarded([&] { referencePictureClicked(pixel); }); });
    for (int n = 1; n <= kFieldCount; ++n) {
        ui_.field(Field(n))->onFocusLeft = [this, n](Qt::FocusReason reason) {
            fieldLeft(Field(n), reason);
        };
        // Enter takes the field as leaving it does; the focus stays.
        ui_.field(Field(n))->onKey = [this, n](int key) {
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                guarded([this] { commitFocusedField(); });
                return true;
            }
            if (Field(n) != Field::BandWidth || (key != Qt::Key_Up && key != Qt::Key_Down))
                return false;
            guarded([&] { stepBandWidth(key == Qt::Key_Up ? +1 : -1); });
            return true;
        };
    }
    connect(ui_.bandWidthArrows, &UpDownControl::stepRequested, this,
            [this](int direction) { guarded([&] { stepBandWidth(direction); }); });
    connectChoices();
    connectMeasurementCommands();
    connectViewAndPlotCommands();
    connectIntensityOptions();
    connectCalibrationCommands();
    connectAnalysisCommands();
    connectDrops();
}

char MainWindow::wavelengthSeparator() const {
    return session_.edition().isClassic() ? '.' : decimalSeparator_;
}

double MainWindow::parseWavelengthField(const CheckedEdit* field) const {
    const QString text = field->text();
    const std::optional<double> value = ParseReal(text.toStdString(), wavelengthSeparator());
    if (!value)
        throw ConversionError(
            QStringLiteral("'%1' is not a valid floating point value").arg(text).toStdString());
    return *value;
}

QString MainWindow::formatWavelengthField(double value) const {
    return QString::fromStdString(FormatWavelength(value, wavelengthSeparator()));
}

void MainWindow::setStartState() {
    ui_.sampleFiles->setNameFilters(kPictureMask);
    ui_.referenceFiles->setNameFilters(kPictureMask);
    if (!session_.edition().isClassic())
        decimalSeparator_ = separators_.system();
    exportFileName_ = QString::fromStdString(ExportFormatFor(session_.edition()).offeredFileName);
    ui_.makePlotButton->setEnabled(false);
    ui_.exportButton->setEnabled(false);

    const QString start = QDir::currentPath();
    ui_.sampleFolders->setDirectory(start);
    ui_.referenceFolders->setDirectory(start);
    session_.markSaved(); // a fresh start is nothing to keep
}

void MainWindow::showMessage(const QString& text) {
    dialogs_.showMessage(this, text);
}

QPrinter& MainWindow::programPrinter() {
    if (!printer_) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    } else if (printer_->printerState() != QPrinter::Idle) {
        // Between jobs the printer is idle. A job that could not start leaves Qt's printer
        // refusing every later setting and job, so a fresh one takes over the chosen printer.
        auto fresh = std::make_unique<QPrinter>(QPrinter::HighResolution);
        fresh->setOutputFormat(printer_->outputFormat());
        if (printer_->outputFormat() == QPrinter::NativeFormat)
            fresh->setPrinterName(printer_->printerName());
        fresh->setOutputFileName(printer_->outputFileName());
        fresh->setPageLayout(printer_->pageLayout());
        fresh->setCopyCount(printer_->copyCount());
        fresh->setColorMode(printer_->colorMode());
        printer_ = std::move(fresh);
    }
    return *printer_;
}

} // namespace prismara::ui

// The meta-object code, compiled with this file instead of in a translation unit of its own.
#include "moc_main_window.cpp"
