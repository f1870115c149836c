// SPDX-License-Identifier: GPL-3.0-or-later
#include "form1.h"

#include "app_icon.h"
#include "calibration_rules.h"
#include "decimal_separator.h"
#include "number_format.h"
#include "plot_view.h"
#include "window_layout.h"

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

char (*TForm1::SystemDecimalSeparator)() = &EnvironmentDecimalSeparator;

void TForm1::WindowMessageSink::showMessage(const std::string& text) {
    form_.ShowMessage(QString::fromStdString(text));
}

TForm1::TForm1(const EditionSettings& edition, UserDialogs& dialogs, QWidget* parent)
    : QMainWindow(parent), Edition(edition), Dialogs(dialogs), Session(edition) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(kApplicationTitle);
    setWindowIcon(ProgramIcon());
    BuildControls();
    BuildMenu();
    SetTabOrder();
    ConnectHandlers();
    FormCreate();
    move(0, 0);
}

TForm1::~TForm1() {
    // The fields lose the focus while the window's children are torn down; by then this
    // window is no longer there to check them.
    for (int n = 1; n <= 13; ++n) {
        Edits[n]->onFocusLeft = nullptr;
        Edits[n]->onKey = nullptr;
    }
}

void TForm1::setSecondaryForms(TForm2* about, TForm3* clickMeaning) {
    Form2 = about;
    Form3 = clickMeaning;
}

void TForm1::SetGeometry(QWidget* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(ControlGeometry(QString::fromLatin1(name), Edition.isClassic()));
}

void TForm1::BuildControls() {
    // Controls keep their designed places whatever the window's size.
    ClientArea = new QWidget(this);
    ClientArea->setObjectName(QStringLiteral("ClientArea"));
    ClientArea->setFixedSize(ClientSize(Edition.isClassic()));
    setCentralWidget(ClientArea);

    for (int side = 0; side < 2; ++side) {
        auto* box = new QScrollArea(ClientArea);
        auto* picture = new PictureControl();
        picture->setObjectName(side == 0 ? QStringLiteral("Image1") : QStringLiteral("Image2"));
        picture->resize(105, 105);
        box->setWidget(picture);
        box->setWidgetResizable(false);
        box->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        SetGeometry(box, side == 0 ? "ScrollBox1" : "ScrollBox2");
        (side == 0 ? ScrollBox1 : ScrollBox2) = box;
        (side == 0 ? Image1 : Image2) = picture;
    }

    DriveComboBox1 = new DriveComboBox(ClientArea);
    DirectoryListBox1 = new DirectoryListBox(ClientArea);
    FileListBox1 = new FileListBox(ClientArea);
    DriveComboBox2 = new DriveComboBox(ClientArea);
    DirectoryListBox2 = new DirectoryListBox(ClientArea);
    FileListBox2 = new FileListBox(ClientArea);
    SetGeometry(DriveComboBox1, "DriveComboBox1");
    SetGeometry(DirectoryListBox1, "DirectoryListBox1");
    SetGeometry(FileListBox1, "FileListBox1");
    SetGeometry(DriveComboBox2, "DriveComboBox2");
    SetGeometry(DirectoryListBox2, "DirectoryListBox2");
    SetGeometry(FileListBox2, "FileListBox2");
    DriveComboBox1->setDirList(DirectoryListBox1);
    DirectoryListBox1->setFileList(FileListBox1);
    DriveComboBox2->setDirList(DirectoryListBox2);
    DirectoryListBox2->setFileList(FileListBox2);

    Labels[1] = MakeVerticalWord(ClientArea, QStringLiteral("< S a m p l e <"));
    Labels[2] = MakeVerticalWord(ClientArea, QStringLiteral("> R e f e r e n c e >"));
    Labels[3] = MakeRedBar(ClientArea, QString(27, QLatin1Char('_')), false);
    const QString bars = QStringList(15, QStringLiteral("|")).join(QLatin1Char(' '));
    Labels[4] = MakeRedBar(ClientArea, bars, true);
    Labels[5] = MakeRedBar(ClientArea, bars, true);
    const char* captions[21] = {nullptr,
                                nullptr,
                                nullptr,
                                nullptr,
                                nullptr,
                                nullptr,
                                "Sample Spectrum Parameters",
                                "Reference Spectrum Parameters",
                                "Spectrum Width (Pixels)",
                                "Blue Wavelength (nm)",
                                "Red Wavelength (nm)",
                                "x (pixels)",
                                "y (pixels)",
                                "x (pixels)",
                                "y (pixels)",
                                "Blue Wavelength (nm)",
                                "x (pixels)",
                                "y (pixels)",
                                "Red Wavelength (nm)",
                                "x (pixels)",
                                "y (pixels)"};
    for (int n = 6; n <= 20; ++n)
        Labels[n] = MakeLabel(ClientArea, QString::fromLatin1(captions[n]));
    for (int n : {6, 7, 8}) { // the group headings are drawn in a 13-pixel face
        QFont heading = Labels[n]->font();
        heading.setPixelSize(13);
        Labels[n]->setFont(heading);
    }
    for (int n = 1; n <= 20; ++n)
        SetGeometry(Labels[n], QStringLiteral("Label%1").arg(n).toLatin1().constData());
    // Our fonts are a little wider than the ones the layout was drawn for: let a caption
    // grow to the right rather than be cut.
    for (int n = 6; n <= 20; ++n)
        Labels[n]->resize(std::max(Labels[n]->width(), Labels[n]->sizeHint().width()),
                          Labels[n]->height());

    const char* initialTexts[14] = {nullptr, "400.0", "0", "0", "720.0", "0", "0", "1",
                                    "400.0", "0",     "0", "720.0", "0", "0"};
    for (int n = 1; n <= 13; ++n) {
        Edits[n] = new CheckedEdit(QString::fromLatin1(initialTexts[n]), ClientArea);
        SetGeometry(Edits[n], QStringLiteral("Edit%1").arg(n).toLatin1().constData());
    }
    Edit1 = Edits[1], Edit2 = Edits[2], Edit3 = Edits[3], Edit4 = Edits[4], Edit5 = Edits[5];
    Edit6 = Edits[6], Edit7 = Edits[7], Edit8 = Edits[8], Edit9 = Edits[9], Edit10 = Edits[10];
    Edit11 = Edits[11], Edit12 = Edits[12], Edit13 = Edits[13];

    UpDown1 = new UpDownControl(ClientArea);
    UpDown1->setRange(kMinBandWidth, kMaxBandWidth);
    UpDown1->setPosition(1);
    SetGeometry(UpDown1, "UpDown1");

    RadioGroup1 = new RadioGroup(QStringLiteral("Plot Trace Selection"),
                                 {"Intensity (Sample)", "Intensity (Reference)",
                                  "Intensity (Both)", "Transmittance", "Absorbance"},
                                 ClientArea);
    RadioGroup2 = new RadioGroup(QStringLiteral("Abscissa Selection"),
                                 {"Pixel Number", "Wavelength (nm)"}, ClientArea);
    SetGeometry(RadioGroup1, "RadioGroup1");
    SetGeometry(RadioGroup2, "RadioGroup2");

    Button1 = new WrappingButton(QStringLiteral("Make Plot Compute T Compute A"), ClientArea);
    Button2 = new WrappingButton(Edition.isClassic()
                                     ? QStringLiteral("Generate CSV File for Excel")
                                     : QStringLiteral("Generate Tab-delimited TXT File for Excel"),
                                 ClientArea);
    SetGeometry(Button1, "Button1");
    SetGeometry(Button2, "Button2");

    iXYPlot1 = new TiXYPlot(ClientArea);
    SetGeometry(iXYPlot1, "iXYPlot1");
    iXYPlot1->setFocusPolicy(Qt::TabFocus);
    // The plot's own tools show their dialogs and print like the rest of the window.
    iXYPlot1->setServices(&Dialogs, [this]() -> QPrinter& { return Printer(); });
}

void TForm1::BuildMenu() {
    File1 = menuBar()->addMenu(QStringLiteral("&File"));
    File1->setObjectName(QStringLiteral("File1"));
    auto add = [this](const QString& caption, const char* name) {
        QAction* action = File1->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    LoadSampleLeft1 = add(QStringLiteral("Load Sample (&Left)"), "LoadSampleLeft1");
    LoadReferenceRight1 = add(QStringLiteral("Load Reference (&Right)"), "LoadReferenceRight1");
    File1->addSeparator()->setObjectName(QStringLiteral("N1"));
    Print1 = add(QStringLiteral("&Print"), "Print1");
    PrintSetup1 = add(QStringLiteral("Print Setup"), "PrintSetup1");
    File1->addSeparator()->setObjectName(QStringLiteral("N2"));
    CSVFileExport1 = add(QStringLiteral("CS&V File Export"), "CSVFileExport1");
    File1->addSeparator()->setObjectName(QStringLiteral("N3"));
    Exit1 = add(QStringLiteral("E&xit"), "Exit1");
    About1 = menuBar()->addAction(QStringLiteral("&About"));
    About1->setObjectName(QStringLiteral("About1"));
}

void TForm1::SetTabOrder() {
    QWidget* order[] = {DriveComboBox2, iXYPlot1, RadioGroup1, RadioGroup2, Button1,
                        FileListBox1, DirectoryListBox1, DriveComboBox1, ScrollBox1,
                        DirectoryListBox2, FileListBox2, ScrollBox2, Edit1, Edit2, Edit3, Edit4,
                        Edit5, Edit6, Edit7, UpDown1, Edit8, Edit9, Edit10, Edit11, Edit12,
                        Edit13, Button2};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
}

void TForm1::ConnectHandlers() {
    auto guarded = [this](auto handler) { return [this, handler] { Guarded(handler); }; };
    connect(Button1, &QPushButton::clicked, this, guarded([this] { Button1Click(); }));
    connect(Button2, &QPushButton::clicked, this, guarded([this] { Button2Click(); }));
    connect(LoadSampleLeft1, &QAction::triggered, this, guarded([this] { LoadSampleLeft1Click(); }));
    connect(LoadReferenceRight1, &QAction::triggered, this,
            guarded([this] { LoadReferenceRight1Click(); }));
    connect(Print1, &QAction::triggered, this, guarded([this] { Print1Click(); }));
    connect(PrintSetup1, &QAction::triggered, this, guarded([this] { PrintSetup1Click(); }));
    connect(CSVFileExport1, &QAction::triggered, this, guarded([this] { CSVFileExport1Click(); }));
    connect(Exit1, &QAction::triggered, this, guarded([this] { Exit1Click(); }));
    connect(About1, &QAction::triggered, this, guarded([this] { About1Click(); }));
    // Any double click, also one with no file selected (an empty name then goes through).
    connect(FileListBox1, &FileListBox::DblClick, this,
            guarded([this] { FileListBox1DblClick(); }));
    connect(FileListBox2, &FileListBox::DblClick, this,
            guarded([this] { FileListBox2DblClick(); }));
    connect(Image1, &PictureControl::clicked, this,
            [this](QPoint pixel) { Guarded([&] { Image1Click(pixel); }); });
    connect(Image2, &PictureControl::clicked, this,
            [this](QPoint pixel) { Guarded([&] { Image2Click(pixel); }); });
    for (int n = 1; n <= 13; ++n) {
        Edits[n]->onFocusLeft = [this, n](Qt::FocusReason reason) { FieldLeft(n, reason); };
    }
    connect(UpDown1, &UpDownControl::stepRequested, this,
            [this](int direction) { Guarded([&] { UpDown1ChangingEx(direction); }); });
    Edit7->onKey = [this](int key) {
        if (key != Qt::Key_Up && key != Qt::Key_Down)
            return false;
        Guarded([&] { UpDown1ChangingEx(key == Qt::Key_Up ? +1 : -1); });
        return true;
    };
}

char TForm1::WavelengthSeparator() const {
    return Edition.isClassic() ? '.' : FormatSettings.DecimalSeparator;
}

double TForm1::ParseWavelengthField(const CheckedEdit* field) const {
    const QString text = field->text();
    const std::optional<double> value = ParseReal(text.toStdString(), WavelengthSeparator());
    if (!value)
        throw ConversionError(
            QStringLiteral("'%1' is not a valid floating point value").arg(text).toStdString());
    return *value;
}

QString TForm1::FormatWavelengthField(double value) const {
    return QString::fromStdString(FormatWavelength(value, WavelengthSeparator()));
}

void TForm1::FormCreate() {
    FileListBox1->setMask(kPictureMask);
    FileListBox2->setMask(kPictureMask);
    SampleBitmap = QImage();
    ReferenceBitmap = QImage();
    SampleLoaded = false;
    ReferenceLoaded = false;
    sideEdits_[0] = {Edit1, Edit4, Edit2, Edit3, Edit5, Edit6, Edit7};
    if (!Edition.isClassic()) {
        FormatSettings.DecimalSeparator = SystemDecimalSeparator();
        ExportFileName = QStringLiteral("TabDelimitedLUMData.txt");
    }
    ClassicExportName = QStringLiteral("LumetraData.CSV");
    for (int side = 0; side < 2; ++side) {
        if (side == 1)
            sideEdits_[1] = {Edit8, Edit11, Edit9, Edit10, Edit12, Edit13, Edit7};
        TSpectrum& spectrum = SpectrumOf(side);
        const SideEdits& edits = EditsOf(side);
        if (!Edition.isClassic()) {
            spectrum.BlueWavelength = *ParseReal("400", FormatSettings.DecimalSeparator);
            edits.BlueWavelengthEdit->setText(FormatWavelengthField(400.0));
            spectrum.RedWavelength = *ParseReal("720", FormatSettings.DecimalSeparator);
            edits.RedWavelengthEdit->setText(FormatWavelengthField(720.0));
        } else {
            spectrum.BlueWavelength = 400.0;
            spectrum.RedWavelength = 720.0;
        }
        spectrum.BlueX = spectrum.BlueY = spectrum.RedX = spectrum.RedY = 0;
        spectrum.SpectrumWidth = 1;
    }
    Button1->setEnabled(false);
    Button2->setEnabled(false);

    const QString start = QDir::currentPath();
    DirectoryListBox1->setDirectory(start);
    DirectoryListBox2->setDirectory(start);
}

void TForm1::ShowMessage(const QString& text) { Dialogs.showMessage(this, text); }

QPrinter& TForm1::Printer() {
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
