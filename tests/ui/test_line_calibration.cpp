// SPDX-License-Identifier: GPL-3.0-or-later
// Calibrating a side from the known lines of a lamp: the dialog's wiring, calibration files
// through the dialogs interface, and one side's calibration for the other.
#include "line_calibration_dialog.h"
#include "main_window_probe.h"
#include "program_windows.h"

#include "calibration_file.h"
#include "number_format.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <qcustomplot.h>

#include <functional>

using namespace prismara;
using namespace prismara::ui;

namespace {

// The modelled lamp (tests/make_lamp_photograph.py) on the sample side, its band along row 10
// from x 10 (380 nm) to x 809 (740 nm), 5 pixels wide; the same photograph on the reference side
// as the next one taken, its fields at their start values.
struct Program : testing::ProgramWindows {
    explicit Program(bool classic = false) : ProgramWindows(classic) {
        MainWindowProbe probe(*window);
        const SideFields& f = probe.fields(0);
        f.blueNm->setText(QStringLiteral("380.0"));
        f.redNm->setText(QStringLiteral("740.0"));
        f.blueX->setText(QStringLiteral("10"));
        f.blueY->setText(QStringLiteral("10"));
        f.redX->setText(QStringLiteral("809"));
        f.redY->setText(QStringLiteral("10"));
        probe.ui().bandWidthEdit->setText(QStringLiteral("5"));
        window->checkField(Field::BandWidth);
        window->guarded([&] {
            for (int side : {0, 1})
                probe.loadSpectrumImage(
                    QStringLiteral(PRISMARA_TEST_DATA "/ui/fluorescent-lamp.jpg"), side);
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

} // namespace

class LineCalibrationTest : public QObject {
    Q_OBJECT
private slots:
    void clickAssignsALineAndApplyMakesTheSideFitted_data();
    void clickAssignsALineAndApplyMakesTheSideFitted();
    void escapeClosesWithoutChange();
    void typedListsFollowTheToolsRule_data();
    void typedListsFollowTheToolsRule();
    void calibrationFilesGoThroughTheDialogsInterface();
    void copyCommandSetsTheOtherSideAsIfTyped();
};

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
        QVERIFY(d.rows()[size_t(row)].peak); // the snapping found it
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
        QVERIFY(*d.fit().rms < 1.0); // the lamp's europium band sits 0.3 nm off the table's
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

QTEST_MAIN(LineCalibrationTest)
#include "test_line_calibration.moc"
