// SPDX-License-Identifier: GPL-3.0-or-later
// Calibrating a side from the known lines of a lamp: the dialog's wiring, calibration files
// through the dialogs interface, and one side's calibration for the other.
#include "line_calibration_dialog.h"
#include "main_window_probe.h"
#include "program_windows.h"
#include "qt_warnings.h"

#include "calibration_file.h"
#include "modelled_colour_band.h"
#include "number_format.h"
#include "whole_title.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <qcustomplot.h>

#include <cmath>
#include <functional>

using namespace prismara;
using namespace prismara::ui;

namespace {

const QString kLampJpeg = QStringLiteral(PRISMARA_TEST_DATA "/ui/fluorescent-lamp.jpg");
const QString kLampPng = QStringLiteral(PRISMARA_TEST_DATA "/cli/fluorescent-lamp.png");

// Where the modelled lamp (tests/make_lamp_photograph.py) truly has a wavelength: its band's
// 800 points bow away from the straight line between 380 and 740 nm.
double TrueWavelength(double index) {
    const double s = index / 799, bow = s * (1 - s);
    return 380 + 360 * s + 24 * bow + 4 * bow * (1 - 2 * s);
}

double TrueIndex(double wavelength) {
    double low = 0, high = 799;
    for (int k = 0; k < 60; ++k)
        (TrueWavelength((low + high) / 2) < wavelength ? low : high) = (low + high) / 2;
    return (low + high) / 2;
}

// The modelled lamp on the sample side, its band along row 10 from x 10 (380 nm) to x 809
// (740 nm), 5 pixels wide; the same photograph on the reference side as the next one taken,
// its fields at their start values.
struct Program : testing::ProgramWindows {
    explicit Program(bool classic = false, const QString& photograph = kLampJpeg)
        : ProgramWindows(classic) {
        MainWindowProbe probe(*window);
        const SideFields& f = probe.fields(0);
        f.blueNm->setText(QStringLiteral("380.0"));
        f.redNm->setText(QStringLiteral("740.0"));
        f.blueX->setText(QStringLiteral("10"));
        f.blueY->setText(QStringLiteral("10"));
        f.redX->setText(QStringLiteral("809"));
        f.redY->setText(QStringLiteral("10"));
        probe.ui().bandWidthEdit->setText(QStringLiteral("5"));
        probe.takeFields(0);
        window->guarded([&] {
            for (int side : {0, 1})
                probe.loadSpectrumImage(photograph, side);
        });
    }

    // Types into a sample field and leaves it.
    void leave(Field field, const QString& text) {
        MainWindowProbe(*window).ui().field(field)->setText(text);
        window->checkField(field);
    }

    void trigger(const char* action) {
        QAction* found = window->findChild<QAction*>(QString::fromLatin1(action));
        QVERIFY2(found, action);
        found->trigger();
    }

    // Opens the dialog from the menu and runs `steps` on it while it is on screen.
    void calibrate(std::function<void(LineCalibrationDialog&)> steps) {
        dialogs.modalAnswer = [steps](QDialog& dialog) {
            auto& calibration = static_cast<LineCalibrationDialog&>(dialog);
            QTimer::singleShot(0, &dialog, [&calibration, steps] {
                steps(calibration);
                if (calibration.isVisible())
                    calibration.reject();
            });
            return dialog.exec();
        };
        trigger("calibrateWithLinesAction");
    }

    QStringList texts(int side) {
        const SideFields& f = MainWindowProbe(*window).fields(side);
        return {f.blueNm->text(), f.blueX->text(), f.blueY->text(),
                f.redNm->text(),  f.redX->text(),  f.redY->text()};
    }

    std::optional<DispersionFit> fit(int side) {
        return MainWindowProbe(*window).session().fittedCalibration(side == 0 ? Side::Sample
                                                                              : Side::Reference);
    }
};

int RowOf(const LineCalibrationDialog& d, const std::string& label) {
    for (size_t r = 0; r < d.rows().size(); ++r)
        if (d.rows()[r].line.label == label)
            return int(r);
    return -1;
}

QString OneDecimal(double value) {
    return QString::fromStdString(FormatWavelength(value, '.'));
}

QString TwoDecimals(double value) {
    return QString::number(value, 'f', 2);
}

// Chooses the typed wavelengths as the user does: the last entry of the lamp list, then the list.
void ChooseTyped(LineCalibrationDialog& d, const QString& typed) {
    d.chooseLineSet(int(LineSets().size()));
    d.setTypedWavelengths(typed);
}

// Clicks the plot at a point index, as the user clicks near a top.
void ClickPlotAt(LineCalibrationDialog& d, double index) {
    QTest::mouseClick(d.controls().plot, Qt::LeftButton, {}, d.plotPositionOf(index));
}

// A band with no photograph behind it, for the tops a click may take.
class BandOnly : public LineCalibrationHost {
public:
    explicit BandOnly(std::vector<double> total, BandColours colours = {}) {
        series_.total = std::move(total);
        series_.colours = std::move(colours);
        series_.blueNm = 400;
        series_.redNm = 700;
    }
    SideLineSeries seriesOf(Side) override { return series_; }
    void applyCalibration(Side, const SideCalibration&) override {}
    void saveCalibration(Side, const SideCalibration&) override {}
    std::optional<SideCalibration> readCalibration() override { return std::nullopt; }
    void showMessage(QWidget*, const QString&) override {}

private:
    SideLineSeries series_;
};

} // namespace

class LineCalibrationTest : public QObject {
    Q_OBJECT
private slots:
    void init() { testing::FailOnQtWarnings(); }
    void clickAssignsALineAndApplyMakesTheSideFitted_data();
    void clickAssignsALineAndApplyMakesTheSideFitted();
    void escapeClosesWithoutChange();
    void typedListsFollowTheToolsRule_data();
    void typedListsFollowTheToolsRule();
    void calibrationFilesGoThroughTheDialogsInterface();
    void copyCommandSetsTheOtherSideAsIfTyped();
    void identifiesWhenOpened();
    void applyIsTheDefaultOnlyForACheckedFit();
    void clickTakesTheNearestVisibleTopInsideTheBand_data();
    void clickTakesTheNearestVisibleTopInsideTheBand();
    void typedEndsAreAHintOnlyWhenTicked_data();
    void typedEndsAreAHintOnlyWhenTicked();
    void lampAndDegreeRemembered();
    void fitsAFullHdScreenAtOneAndAHalf();
    void swatchesShowRecordedAndExpectedColours();
    void expectedLinesAreNamedSmallerUnderTheProgramsFont();
};

// The program's font is set in pixels: the names of the lines where the fit expects them are
// written a size smaller than the rest all the same.
void LineCalibrationTest::expectedLinesAreNamedSmallerUnderTheProgramsFont() {
    const testing::UsingProgramFont font;
    model::ColourBandSettings s;
    s.grating.linesPerMm = 600;
    s.grating.blueEnd = 395, s.grating.redEnd = 660, s.grating.resolution = 0.8;
    const auto band = model::ColourBand(s).photograph();
    BandOnly host(band.total, band.colours);
    LineCalibrationDialog d(host, Side::Sample);
    QVERIFY2(d.identification().ok(), d.identification().refusal.c_str());
    int names = 0;
    for (int i = 0; i < d.controls().plot->itemCount(); ++i)
        if (auto* text = qobject_cast<QCPItemText*>(d.controls().plot->item(i));
            text && text->color() == QColor(0, 130, 0)) {
            QCOMPARE(text->font().pixelSize(), 9); // 85 % of 11 pixels
            ++names;
        }
    QVERIFY(names > 0);
}

// Each placed line shows the colour the camera recorded beside its wavelength's; a line whose
// peak gives no colour evidence says so.
void LineCalibrationTest::swatchesShowRecordedAndExpectedColours() {
    model::ColourBandSettings s;
    s.grating.linesPerMm = 600;
    s.grating.blueEnd = 395, s.grating.redEnd = 660, s.grating.resolution = 0.8;
    s.grating.gain = 0.8; // nothing clipped
    const auto band = model::ColourBand(s).photograph();
    BandOnly host(band.total, band.colours);
    LineCalibrationDialog d(host, Side::Sample);
    QVERIFY2(d.identification().ok(), d.identification().refusal.c_str());
    const int blue = RowOf(d, "Hg 435.833"), red = RowOf(d, "Eu 611.600");
    QVERIFY(blue >= 0 && red >= 0);
    for (int row : {blue, red}) {
        const QTableWidgetItem* swatch = d.controls().table->item(row, 5);
        QVERIFY(swatch && !swatch->icon().isNull());
        QVERIFY2(swatch->toolTip().startsWith(QStringLiteral("Recorded")),
                 qPrintable(swatch->toolTip()));
    }
    const QImage image = d.controls().table->item(blue, 5)->icon().pixmap(QSize(36, 14)).toImage();
    const QColor recorded = image.pixelColor(8, 7), expected = image.pixelColor(27, 7);
    QVERIFY(recorded.blue() > recorded.green() && recorded.blue() > recorded.red());
    QVERIFY(expected.blue() > expected.green());
}

// At 150 % a 1920 x 1080 screen is 1280 x 720 pixels of the dialog's, less a title bar and a
// panel; and nothing in it is drawn over another.
void LineCalibrationTest::fitsAFullHdScreenAtOneAndAHalf() {
    Program p(false, kLampPng);
    p.calibrate([](LineCalibrationDialog& d) {
        QTest::qWait(50);
        QVERIFY2(d.minimumSizeHint().height() <= 640, qPrintable(QString::number(d.height())));
        QVERIFY(d.height() <= 640);
        const auto* caption = d.findChild<QLabel*>(QStringLiteral("plotCaption"));
        QVERIFY(caption);
        QVERIFY(d.controls().plot->geometry().bottom() < caption->geometry().top());
        QVERIFY(caption->geometry().bottom() < d.controls().table->geometry().top());
        QVERIFY(d.controls().identificationLabel->geometry().bottom() <
                d.controls().plot->geometry().top());
    });
}

void LineCalibrationTest::clickAssignsALineAndApplyMakesTheSideFitted_data() {
    QTest::addColumn<bool>("classic");
    QTest::newRow("current") << false;
    QTest::newRow("classic") << true;
}

void LineCalibrationTest::clickAssignsALineAndApplyMakesTheSideFitted() {
    QFETCH(bool, classic);
    Program p(classic);
    QVERIFY(p.dialogs.shown.isEmpty());
    double green = 0;
    p.calibrate([&](LineCalibrationDialog& d) {
        QCOMPARE(d.side(), Side::Sample);
        const int row = RowOf(d, "Hg 546.074");
        QVERIFY(row >= 0);
        QVERIFY(d.rows()[size_t(row)].peak); // identified when opened
        green = d.rows()[size_t(row)].peak->position;
        d.chooseLine(row);
        d.controls().clearButton->click();
        QVERIFY(!d.rows()[size_t(row)].peak);
        // A click on the plot near the peak gives it back to the chosen line.
        QTest::mouseClick(d.controls().plot, Qt::LeftButton, {},
                          d.plotPositionOf(green) + QPoint(3, 0));
        QVERIFY(d.rows()[size_t(row)].peak);
        QCOMPARE(d.rows()[size_t(row)].peak->position, green);
        QVERIFY(d.fit().fit && d.fit().rms);
        // The degree the lines choose; the phosphor band that checks it sits a nm or so off.
        QVERIFY(*d.fit().rms < kLargestLineRms);
        QVERIFY(d.controls().rmsLabel->text().contains(QStringLiteral(" nm")));
        QVERIFY(d.controls().applyButton->isEnabled());
        d.controls().applyButton->click();
    });
    QVERIFY2(p.dialogs.shown.isEmpty(), qPrintable(p.dialogs.messages().join('|')));
    QVERIFY(p.fit(0));
    const DispersionFit fit = *p.fit(0);
    QCOMPARE(fit.pointCount, int64_t(800));
    // The fields show the fitted ends to one decimal, as if typed.
    QCOMPARE(p.texts(0), (QStringList{OneDecimal(FittedWavelength(fit, 0)), "10", "10",
                                      OneDecimal(FittedWavelength(fit, 800)), "809", "10"}));
    // Make Plot keeps the fit: the green line lies where the lamp has it.
    p.window->makePlot();
    QVERIFY(p.fit(0));
    const TSpectrum& s = MainWindowProbe(*p.window).sample();
    QCOMPARE(s.Count, 800);
    QCOMPARE(s.Wavelength[400], FittedWavelength(fit, 400));
    QVERIFY(std::abs(FittedWavelength(fit, green) - 546.074) < 0.3);

    // A changed wavelength returns the side to its two ends at the next Make Plot.
    p.leave(Field::SampleBlueNm, QStringLiteral("390.0"));
    p.window->makePlot();
    QVERIFY(!p.fit(0));
    QCOMPARE(MainWindowProbe(*p.window).sample().Wavelength[0], 390.0);
}

void LineCalibrationTest::typedListsFollowTheToolsRule_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("message");
    QTest::newRow("commas") << "404.656,435.833,546.074" << 3 << QString();
    QTest::newRow("decimal commas") << "404,656; 435,833; 546,074" << 3 << QString();
    QTest::newRow("blanks") << "404.656 546.074" << 2 << QString();
    QTest::newRow("one line") << "546.074" << 0 << "give at least two different wavelengths";
    QTest::newRow("off the range")
        << "404.656 1546" << 0 << "wavelengths must lie from 200.0 to 999.9 nm";
    QTest::newRow("nothing") << " " << 0 << "Type the wavelengths of the lamp's lines, in nm.";
}

// The dialog reads a typed list exactly as prismara-cli's --sample-lines does.
void LineCalibrationTest::typedListsFollowTheToolsRule() {
    QFETCH(QString, typed);
    QFETCH(int, lines);
    QFETCH(QString, message);
    Program p(false);
    p.calibrate([&](LineCalibrationDialog& d) {
        d.chooseLineSet(int(LineSets().size()));
        d.setTypedWavelengths(typed);
        QCOMPARE(int(d.rows().size()), lines);
        QStringList shown;
        for (int i = 0; i < d.controls().messageList->count(); ++i)
            shown << d.controls().messageList->item(i)->text();
        if (!message.isEmpty())
            QVERIFY2(shown.contains(message), qPrintable(shown.join('|')));
        d.reject();
    });
}

void LineCalibrationTest::escapeClosesWithoutChange() {
    Program p;
    const QStringList before = p.texts(0);
    p.calibrate([](LineCalibrationDialog& d) {
        d.chooseDegree(3);
        d.chooseLine(0);
        d.controls().clearButton->click();
        QTest::keyClick(&d, Qt::Key_Escape);
        QVERIFY(!d.isVisible());
    });
    QVERIFY(!p.fit(0));
    QCOMPARE(p.texts(0), before);
}

void LineCalibrationTest::calibrationFilesGoThroughTheDialogsInterface() {
    Program p;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("lamp.json"));
    // Save… in the dialog writes the fit shown; the fit is not applied until Apply.
    p.dialogs.saveAnswer = file;
    p.calibrate([](LineCalibrationDialog& d) { d.controls().saveButton->click(); });
    QVERIFY(!p.fit(0));
    QCOMPARE(p.dialogs.saveRequests.size(), 1);
    const CalibrationReading saved = ReadCalibrationFile(file.toStdString());
    QVERIFY2(saved.calibration, saved.error.c_str());

    // Loaded onto the reference from the menu: its end points, ends and the fit exactly.
    p.dialogs.openAnswer = file;
    p.trigger("loadReferenceCalibrationAction");
    QVERIFY2(p.dialogs.shown.isEmpty(), qPrintable(p.dialogs.messages().join('|')));
    QVERIFY(p.fit(1));
    QCOMPARE(p.fit(1)->coefficients, saved.calibration->fit.coefficients);
    const DispersionFit& fit = saved.calibration->fit;
    QCOMPARE(p.texts(1), (QStringList{OneDecimal(FittedWavelength(fit, 0)), "10", "10",
                                      OneDecimal(FittedWavelength(fit, 800)), "809", "10"}));

    // The menu saves what is in use; Load… in the dialog shows a file's lines, Apply uses it.
    const QString again = dir.filePath(QStringLiteral("again.json"));
    p.dialogs.saveAnswer = again;
    p.trigger("saveReferenceCalibrationAction");
    QFile a(file), b(again);
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    QCOMPARE(b.readAll(), a.readAll());
    p.calibrate([&](LineCalibrationDialog& d) {
        d.controls().loadButton->click();
        QCOMPARE(d.rows().size(), saved.calibration->lines.size());
        d.controls().applyButton->click();
    });
    QVERIFY(p.fit(0));
    QCOMPARE(p.fit(0)->coefficients, saved.calibration->fit.coefficients);

    // The file holds the photograph's size; one made on a photograph of another size is refused
    // with the core's message and changes nothing.
    const QImage& picture = MainWindowProbe(*p.window).workingPicture(1);
    QCOMPARE(saved.calibration->photographWidth, picture.width());
    QCOMPARE(saved.calibration->photographHeight, picture.height());
    SideCalibration larger = *saved.calibration;
    larger.photographWidth += 10;
    const QString other = dir.filePath(QStringLiteral("other-camera.json"));
    QVERIFY(WriteCalibrationFile(other.toStdString(), larger).ok());
    const QStringList beforeOther = p.texts(1);
    p.dialogs.clear();
    p.dialogs.openAnswer = other;
    p.trigger("loadReferenceCalibrationAction");
    QCOMPARE(p.dialogs.messages(), QStringList{QString::fromStdString(CalibrationSizeProblem(
                                       larger, picture.width(), picture.height()))});
    QCOMPARE(p.texts(1), beforeOther);
    p.dialogs.openAnswer = file;

    // A damaged file is refused with the core's message and changes nothing.
    a.close();
    QVERIFY(a.resize(a.size() / 2));
    const std::string refusal = ReadCalibrationFile(file.toStdString()).error;
    const QStringList before = p.texts(1);
    p.dialogs.clear();
    p.trigger("loadReferenceCalibrationAction");
    QCOMPARE(p.dialogs.messages(), QStringList{QString::fromStdString(refusal)});
    QCOMPARE(p.texts(1), before);
    QCOMPARE(p.fit(1)->coefficients, saved.calibration->fit.coefficients);
    p.dialogs.clear();
    p.calibrate([&](LineCalibrationDialog& d) {
        const size_t rows = d.rows().size();
        d.controls().loadButton->click();
        QCOMPARE(d.rows().size(), rows);
    });
    QCOMPARE(p.dialogs.messages(), QStringList{QString::fromStdString(refusal)});
}

void LineCalibrationTest::copyCommandSetsTheOtherSideAsIfTyped() {
    Program p;
    // A two-point side gives its typed values.
    p.trigger("useSampleCalibrationAction");
    QCOMPARE(p.texts(1), p.texts(0));
    QVERIFY(!p.fit(1));
    const TSpectrum& reference = MainWindowProbe(*p.window).reference();
    QCOMPARE(reference.RedX, 809); // read as if typed and left

    // A fitted side gives its fit too.
    p.calibrate([](LineCalibrationDialog& d) { d.controls().applyButton->click(); });
    QVERIFY(p.fit(0));
    p.trigger("useSampleCalibrationAction");
    QCOMPARE(p.texts(1), p.texts(0));
    QVERIFY(p.fit(1));
    QCOMPARE(p.fit(1)->coefficients, p.fit(0)->coefficients);
    QVERIFY(p.dialogs.shown.isEmpty());
}

// Nothing to do but look: the lines are on their true peaks, each drawn where the fit
// expects it, and the winner's score beside the next reading's.
void LineCalibrationTest::identifiesWhenOpened() {
    Program p(false, kLampPng);
    p.calibrate([](LineCalibrationDialog& d) {
        QVERIFY(d.width() >= WholeTitleWidth(d));
        const LineIdentification& found = d.identification();
        QVERIFY2(found.ok(), found.refusal.c_str());
        QVERIFY(found.runnerUpScore);
        const QString label = d.controls().identificationLabel->text();
        QVERIFY2(label.contains(TwoDecimals(found.score)) &&
                     label.contains(TwoDecimals(*found.runnerUpScore)),
                 qPrintable(label));
        int placed = 0, expected = 0;
        for (size_t r = 0; r < d.rows().size(); ++r) {
            const LineCalibrationDialog::Row& row = d.rows()[r];
            expected += row.expected ? 1 : 0;
            if (!row.peak)
                continue;
            ++placed;
            // On its own peak: the next lines lie 3 nm and more away.
            QVERIFY2(std::abs(TrueWavelength(row.peak->position) - row.line.wavelength) <
                         1.5 + row.line.uncertainty,
                     row.line.label.c_str());
            QVERIFY(row.expected && std::abs(FittedWavelength(*d.fit().fit, *row.expected) -
                                             row.line.wavelength) < 0.01);
            QVERIFY(!d.controls().table->item(int(r), 3)->text().isEmpty()); // its residual
        }
        QVERIFY(placed >= 4); // a fit of degree 2 with a check
        QCOMPARE(d.controls().plot->graph(2)->dataCount(), placed);
        // A dashed mark for each line, its wavelength above the plot where there is room.
        int marks = 0, names = 0;
        for (int i = 0; i < d.controls().plot->itemCount(); ++i) {
            marks += qobject_cast<QCPItemStraightLine*>(d.controls().plot->item(i)) != nullptr;
            names += qobject_cast<QCPItemText*>(d.controls().plot->item(i)) != nullptr;
        }
        QCOMPARE(marks, expected);
        QVERIFY(names - placed >= expected / 2 && names - placed <= expected);
        // A checked fit is the default: Enter applies it.
        QVERIFY(d.controls().applyButton->isEnabled() && d.controls().applyButton->isDefault());
        QTest::keyClick(&d, Qt::Key_Return);
        QVERIFY(!d.isVisible());
    });
    QVERIFY(p.fit(0));
}

// A fit through degree + 1 lines is exact, so nothing checks it: it is applied only from lines
// the user placed by hand, and never by Enter.
void LineCalibrationTest::applyIsTheDefaultOnlyForACheckedFit() {
    Program p(false, kLampPng);
    p.calibrate([](LineCalibrationDialog& d) {
        d.chooseDegree(2);
        // The identified lines, cleared down to three, are no hand's choice.
        for (int r = int(d.rows().size()) - 1; r >= 0 && d.fit().rms; --r)
            if (d.rows()[size_t(r)].peak) {
                d.chooseLine(r);
                d.controls().clearButton->click();
            }
        QVERIFY(d.fit().fit && !d.fit().rms);
        QVERIFY(!d.controls().applyButton->isEnabled());

        // Three typed lines cannot be told apart without a hint; placed by hand they can.
        ChooseTyped(d, QStringLiteral("404.656 435.833 546.074"));
        QVERIFY(!d.identification().ok());
        QCOMPARE(d.controls().identificationLabel->text(),
                 "Not identified: " + QString::fromStdString(d.identification().refusal));
        for (int r = 0; r < 3; ++r) {
            QVERIFY(!d.controls().applyButton->isEnabled());
            d.chooseLine(r);
            ClickPlotAt(d, TrueIndex(d.rows()[size_t(r)].line.wavelength) + 1);
            QVERIFY(d.rows()[size_t(r)].byHand);
        }
        QVERIFY(d.fit().fit && !d.fit().rms);
        QVERIFY(d.controls().rmsLabel->text().contains(QStringLiteral("RMS none")));
        QVERIFY(d.controls().applyButton->isEnabled());
        QVERIFY(!d.controls().applyButton->isDefault());
        QTest::keyClick(&d, Qt::Key_Return);
        QVERIFY(d.isVisible());
        d.controls().applyButton->click();
    });
    QVERIFY(p.fit(0));
    QVERIFY(std::abs(FittedWavelength(*p.fit(0), TrueIndex(500)) - 500) < 1.0);
}

void LineCalibrationTest::clickTakesTheNearestVisibleTopInsideTheBand_data() {
    QTest::addColumn<bool>("dips");
    QTest::addColumn<double>("click");
    QTest::addColumn<double>("top");
    for (const bool dips : {false, true}) {
        const char* kind = dips ? "dip" : "line";
        QTest::addRow("%s: a faint top the finder leaves out", kind) << dips << 206.0 << 200.0;
        QTest::addRow("%s: beside a strong top", kind) << dips << 147.0 << 150.0;
        QTest::addRow("%s: on the first point", kind) << dips << 0.0 << 60.0;
        QTest::addRow("%s: on the last point", kind) << dips << 299.0 << 250.0;
    }
}

// The band falls from its first point and rises to its last, as at a band's cut edges, and
// holds a faint top too small for the finder; a dip is the same band upside down.
void LineCalibrationTest::clickTakesTheNearestVisibleTopInsideTheBand() {
    QFETCH(bool, dips);
    QFETCH(double, click);
    QFETCH(double, top);
    std::vector<double> total(300);
    for (size_t i = 0; i < total.size(); ++i) {
        const double x = double(i);
        const auto line = [x](double at, double height) {
            return height * std::exp(-(x - at) * (x - at) / 8);
        };
        const double value = 100 + 900 * std::exp(-x / 4) + 900 * std::exp((x - 299) / 4) +
                             line(60, 1000) + line(150, 800) + line(200, 7) + line(250, 600);
        total[i] = dips ? 2000 - value : value;
    }
    BandOnly host(std::move(total));
    LineCalibrationDialog d(host, Side::Sample);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    d.chooseLineSet(int(LineSets().size()));
    d.setTypedDips(dips);
    d.setTypedWavelengths(QStringLiteral("450 500 550 600"));
    QVERIFY(std::none_of(d.peaks().begin(), d.peaks().end(),
                         [](const Peak& peak) { return std::abs(peak.position - 200) < 3; }));
    d.chooseLine(1);
    ClickPlotAt(d, click);
    QVERIFY(d.rows()[1].peak);
    QVERIFY2(std::abs(d.rows()[1].peak->position - top) < 0.6,
             qPrintable(QString::number(d.rows()[1].peak->position)));
}

void LineCalibrationTest::typedEndsAreAHintOnlyWhenTicked_data() {
    QTest::addColumn<double>("blue");
    QTest::addColumn<double>("red");
    QTest::addColumn<bool>("hint");
    QTest::addColumn<bool>("identified");
    QTest::newRow("right ends, not ticked") << 380.0 << 740.0 << false << true;
    QTest::newRow("right ends as a hint") << 380.0 << 740.0 << true << true;
    QTest::newRow("wrong ends, not ticked") << 450.0 << 650.0 << false << true;
    QTest::newRow("wrong ends as a hint") << 450.0 << 650.0 << true << false;
}

// The typed ends count only when ticked: ends far from the lines' best reading then refuse it
// rather than force another, and unticked they change nothing.
void LineCalibrationTest::typedEndsAreAHintOnlyWhenTicked() {
    QFETCH(double, blue);
    QFETCH(double, red);
    QFETCH(bool, hint);
    QFETCH(bool, identified);
    Program p;
    p.leave(Field::SampleBlueNm, OneDecimal(blue));
    p.leave(Field::SampleRedNm, OneDecimal(red));
    p.calibrate([&](LineCalibrationDialog& d) {
        QVERIFY(!d.controls().hintBox->isChecked()); // the window's default
        // The whole lamp's reading, identified when opened, says where the three lie.
        QVERIFY(d.fit().fit);
        const DispersionFit lamp = *d.fit().fit;
        ChooseTyped(d, QStringLiteral("404.656 435.833 546.074 611.6"));
        if (hint)
            d.controls().hintBox->click();
        QCOMPARE(d.controls().hintBox->isChecked(), hint);
        QCOMPARE(d.identification().ok(), identified);
        QCOMPARE(d.controls().applyButton->isEnabled(), identified);
        if (!identified) {
            QVERIFY(d.controls().identificationLabel->text().startsWith("Not identified: "));
            return;
        }
        // The same reading as the whole lamp's, within a landing's reach.
        for (const LineCalibrationDialog::Row& row : d.rows())
            QVERIFY(row.peak && std::abs(FittedWavelength(lamp, row.peak->position) -
                                         row.line.wavelength) < kLargestLandingReach);
    });
}

// The lamp and degree last chosen come back at the next opening and the next run; a program
// that names no maker (the other tests) keeps nothing.
void LineCalibrationTest::lampAndDegreeRemembered() {
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("PrismaraTests"));
    QCoreApplication::setApplicationName(QStringLiteral("LineCalibrationTest"));
    QSettings().clear();
    const int mercury = 0, fluorescent = 1, typed = int(LineSets().size());
    auto chosen = [](LineCalibrationDialog& d) {
        return std::tuple(d.controls().lineSetChoice->currentIndex(),
                          d.controls().degreeChoice->currentIndex(), // 0: auto
                          d.controls().typedWavelengths->text(),
                          d.controls().typedKindChoice->currentIndex());
    };
    {
        Program p;
        p.calibrate([&](LineCalibrationDialog& d) {
            QCOMPARE(chosen(d), std::tuple(fluorescent, kAutoDegree, QString(), 0));
            d.chooseLineSet(mercury);
            d.chooseDegree(3);
        });
        p.calibrate([&](LineCalibrationDialog& d) {
            QCOMPARE(chosen(d), std::tuple(mercury, 3, QString(), 0));
            QCOMPARE(d.fit().fit->degree, 3); // identified with them
            ChooseTyped(d, QStringLiteral("589.0 589.6"));
            d.setTypedDips(true);
        });
    }
    {
        Program next; // the next run
        next.calibrate([&](LineCalibrationDialog& d) {
            QCOMPARE(chosen(d), std::tuple(typed, 3, QStringLiteral("589.0 589.6"), 1));
        });
    }
    QSettings().clear();
    QCoreApplication::setOrganizationName(QString());
    Program unnamed;
    unnamed.calibrate([&](LineCalibrationDialog& d) {
        QCOMPARE(chosen(d), std::tuple(fluorescent, kAutoDegree, QString(), 0));
        d.chooseDegree(1);
    });
    unnamed.calibrate([&](LineCalibrationDialog& d) {
        QCOMPARE(chosen(d), std::tuple(fluorescent, kAutoDegree, QString(), 0));
    });
}

QTEST_MAIN(LineCalibrationTest)
#include "test_line_calibration.moc"
