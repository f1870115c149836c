// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls.h"
#include "file_browser.h"
#include "plot_view.h"
#include "user_dialogs.h"

#include "edition.h"
#include "measurement_session.h"
#include "message_sink.h"
#include "spectrum.h"
#include "transmittance.h"

#include <QImage>
#include <QMainWindow>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPrinter;
class QScrollArea;

namespace prismara::ui {

class TForm2;
class TForm3;
class TiXYPlot;
class PendingClickFilter;

// A failure no handler catches; the window's error box shows its text.
class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Number settings used for the wavelength fields.
struct TFormatSettings {
    char DecimalSeparator = '.';
};

// The seven edit fields a side's record is read from.
struct SideEdits {
    CheckedEdit* BlueWavelengthEdit = nullptr;
    CheckedEdit* RedWavelengthEdit = nullptr;
    CheckedEdit* BlueXEdit = nullptr;
    CheckedEdit* BlueYEdit = nullptr;
    CheckedEdit* RedXEdit = nullptr;
    CheckedEdit* RedYEdit = nullptr;
    CheckedEdit* SpectrumWidthEdit = nullptr;
};

// The main window: a view of the measurement session, owning the working bitmaps for the run.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    TForm1(const EditionSettings& edition, UserDialogs& dialogs, QWidget* parent = nullptr);
    ~TForm1() override;

    // The other two windows, created after this one at start-up.
    void setSecondaryForms(TForm2* about, TForm3* clickMeaning);

    const EditionSettings Edition;
    UserDialogs& Dialogs;

    // --- state, for the whole run ---
    QImage SampleBitmap;    // clean decoded picture of the sample (24-bit BGR or 8-bit grey)
    QImage ReferenceBitmap; // the same for the reference
    bool SampleLoaded = false;
    bool ReferenceLoaded = false;
    // The measurement: both sides' records and the ratio. The window keeps the pictures and
    // gives the session a view of each at Make Plot.
    MeasurementSession Session;
    TSpectrum& Sample = Session.spectrum(Side::Sample);
    TSpectrum& Reference = Session.spectrum(Side::Reference);
    RatioResults& Ratio = Session.ratio();
    TFormatSettings FormatSettings;
    QString ExportFileName;
    QString LastOpenedFile;      // the open dialog offers the file confirmed last
    QString ClassicExportName;   // Classic: the save dialog offers the name chosen last

    // --- controls, by their layout names ---
    QWidget* ClientArea = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    QScrollArea* ScrollBox2 = nullptr;
    PictureControl* Image1 = nullptr;
    PictureControl* Image2 = nullptr;
    DriveComboBox* DriveComboBox1 = nullptr;
    DirectoryListBox* DirectoryListBox1 = nullptr;
    FileListBox* FileListBox1 = nullptr;
    DriveComboBox* DriveComboBox2 = nullptr;
    DirectoryListBox* DirectoryListBox2 = nullptr;
    FileListBox* FileListBox2 = nullptr;
    std::array<QLabel*, 21> Labels{}; // Labels[n] is LabelN, n = 1..20
    std::array<CheckedEdit*, 14> Edits{}; // Edits[n] is EditN, n = 1..13
    CheckedEdit* Edit1 = nullptr;
    CheckedEdit* Edit2 = nullptr;
    CheckedEdit* Edit3 = nullptr;
    CheckedEdit* Edit4 = nullptr;
    CheckedEdit* Edit5 = nullptr;
    CheckedEdit* Edit6 = nullptr;
    CheckedEdit* Edit7 = nullptr;
    CheckedEdit* Edit8 = nullptr;
    CheckedEdit* Edit9 = nullptr;
    CheckedEdit* Edit10 = nullptr;
    CheckedEdit* Edit11 = nullptr;
    CheckedEdit* Edit12 = nullptr;
    CheckedEdit* Edit13 = nullptr;
    UpDownControl* UpDown1 = nullptr;
    RadioGroup* RadioGroup1 = nullptr;
    RadioGroup* RadioGroup2 = nullptr;
    WrappingButton* Button1 = nullptr;
    WrappingButton* Button2 = nullptr;
    TiXYPlot* iXYPlot1 = nullptr;
    QMenu* File1 = nullptr;
    QAction* LoadSampleLeft1 = nullptr;
    QAction* LoadReferenceRight1 = nullptr;
    QAction* Print1 = nullptr;
    QAction* PrintSetup1 = nullptr;
    QAction* CSVFileExport1 = nullptr;
    QAction* Exit1 = nullptr;
    QAction* About1 = nullptr;
    TForm2* Form2 = nullptr;
    TForm3* Form3 = nullptr;

    // --- start-up ---
    void FormCreate();
    // Where FormCreate takes the system's decimal separator from; tests replace it.
    static char (*SystemDecimalSeparator)();

    // --- side parameters and markers ---
    void ReadSpectrumParameters(int side);
    void DrawSpectrumMarkers(const QImage& workingBitmap, PictureControl* picture,
                             const TSpectrum& spectrum);
    void UpdateSpectrumView(int side);

    // --- loading ---
    void LoadSpectrumImage(const QString& FileName, int Side);
    void FileListBox1DblClick();
    void FileListBox2DblClick();
    void LoadSampleLeft1Click();
    void LoadReferenceRight1Click();
    // Per side, the memory the next decode writes into. A success swaps it with the working
    // bitmap, so a failed decode leaves the side as it was and reloading a photograph of the
    // same size takes no new memory.
    std::array<QImage, 2> SpareBitmaps;

    // --- point picking ---
    void Image1Click(QPoint pixel);
    void Image2Click(QPoint pixel);
    void PickSpectrumPoint(PictureControl* picture, TSpectrum& spectrum, int side, QPoint pixel);

    // --- parameter entry ---
    bool CheckIntegerEdit(CheckedEdit* field, int32_t minimum, int32_t maximum);
    bool CheckRealEdit(CheckedEdit* field, double minimum, double maximum);
    bool EditExit(int editNumber); // Edit1Exit .. Edit13Exit; false when the field is refused
    void Edit1Exit() { EditExit(1); }
    void Edit2Exit() { EditExit(2); }
    void Edit3Exit() { EditExit(3); }
    void Edit4Exit() { EditExit(4); }
    void Edit5Exit() { EditExit(5); }
    void Edit6Exit() { EditExit(6); }
    void Edit7Exit() { EditExit(7); }
    void Edit8Exit() { EditExit(8); }
    void Edit9Exit() { EditExit(9); }
    void Edit10Exit() { EditExit(10); }
    void Edit11Exit() { EditExit(11); }
    void Edit12Exit() { EditExit(12); }
    void Edit13Exit() { EditExit(13); }
    void UpDown1ChangingEx(int direction);
    // A parameter field lost the keyboard focus: checks it as the user leaving it, and
    // drops or completes the mouse click that took the focus away.
    void FieldLeft(int editNumber, Qt::FocusReason reason);

    // --- plot and export ---
    void Button1Click();
    void Button2Click();
    void CSVFileExport1Click();
    // The process-wide number settings' decimal separator, read at each export; tests replace it.
    static char (*ProcessDecimalSeparator)();
    QString CsvExportFileName; // the CSV save dialog offers the file written last

    // --- menus ---
    void Print1Click();
    void PrintSetup1Click();
    void Exit1Click();
    void About1Click();
    QPrinter& Printer(); // the one printer of the run

    // Per side: its edits, picture control, working bitmap, loaded flag and record.
    const SideEdits& EditsOf(int side) const { return sideEdits_[side & 1]; }
    PictureControl* PictureOf(int side) const { return side == 0 ? Image1 : Image2; }
    QScrollArea* ScrollBoxOf(int side) const { return side == 0 ? ScrollBox1 : ScrollBox2; }
    QImage& BitmapOf(int side) { return side == 0 ? SampleBitmap : ReferenceBitmap; }
    bool& LoadedOf(int side) { return side == 0 ? SampleLoaded : ReferenceLoaded; }
    TSpectrum& SpectrumOf(int side) { return side == 0 ? Sample : Reference; }

    // Runs a handler so that an error escaping it is shown in the error box and the
    // program goes on with the state the handler had reached.
    template <typename Handler> void Guarded(Handler&& handler);

    // Shows a message through the window's dialogs (the core's messages arrive here too).
    void ShowMessage(const QString& text);
    MessageSink& Messages() { return messageSink_; }

private:
    class WindowMessageSink : public MessageSink {
    public:
        explicit WindowMessageSink(TForm1& form) : form_(form) {}
        void showMessage(const std::string& text) override;

    private:
        TForm1& form_;
    };

    void BuildControls();
    void BuildMenu();
    void SetTabOrder();
    void ConnectHandlers();
    void SetGeometry(QWidget* widget, const char* name);
    double ParseWavelengthField(const CheckedEdit* field) const;
    QString FormatWavelengthField(double value) const;
    char WavelengthSeparator() const;

    std::array<SideEdits, 2> sideEdits_{};
    WindowMessageSink messageSink_{*this};
    std::unique_ptr<QPrinter> printer_;
    bool checkingField_ = false; // a message shown during a field check must not start another
    PendingClickFilter* pendingClick_ = nullptr; // the click that moved the focus off a field
};

template <typename Handler> void TForm1::Guarded(Handler&& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        Dialogs.showError(this, QString::fromStdString(error.what()));
    }
}

} // namespace prismara::ui
