// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up, the window's controls, side parameters and markers.
#include "form1.h"
#include "marker_geometry.h"
#include "program_windows.h"

#include <QApplication>
#include <QMessageBox>
#include <QScrollArea>
#include <QTimer>
#include <QtTest>

using namespace prismara;
using namespace prismara::ui;

using testing::CommaSeparator;
using testing::PointSeparator;

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void startUpDefaults_data();
    void startUpDefaults();
    void tabOrderFollowsTheLayout();
    void controlsSitWhereTheEditionPutsThem();
    void messageBoxIsTitledWithTheApplicationTitle();
    void markerGeometry_data();
    void markerGeometry();
    void markersAreDrawnOnTheDisplayedCopyOnly();
    void redPointBeyondThePictureShowsTheSizeMessage();
    void paneTakesTheNewPictureSizeAlsoWhenMarkersDoNotFit();
    void markersOfPointsAtTheEndsOfTheIntegerRange();
    void sideNotLoadedReadsFieldsAndDrawsNothing();
    void conversionErrorReachesTheGuard();
    void closingWithAFieldInFocusChecksNothing();
};

void MainWindowTest::startUpDefaults_data() {
    QTest::addColumn<bool>("classic");
    QTest::addColumn<bool>("decimalComma");
    QTest::addColumn<QString>("blueText");
    QTest::addColumn<QString>("redText");
    QTest::newRow("current") << false << false << "400.0" << "720.0";
    QTest::newRow("current, decimal comma") << false << true << "400,0" << "720,0";
    QTest::newRow("classic") << true << false << "400.0" << "720.0";
    QTest::newRow("classic, decimal comma") << true << true << "400.0" << "720.0";
}

void MainWindowTest::startUpDefaults() {
    QFETCH(bool, classic);
    QFETCH(bool, decimalComma);
    QFETCH(QString, blueText);
    QFETCH(QString, redText);
    TForm1::SystemDecimalSeparator = decimalComma ? &CommaSeparator : &PointSeparator;
    testing::ScriptedDialogs dialogs;
    TForm1 form(classic ? EditionSettings::classic() : EditionSettings::current(), dialogs);
    TForm1::SystemDecimalSeparator = &PointSeparator;

    QCOMPARE(form.windowTitle(), QString("Lumetra Spectrometer"));
    QCOMPARE(form.ClientArea->size(), classic ? QSize(1016, 722) : QSize(1192, 684));
    for (CheckedEdit* e : {form.Edit1, form.Edit8})
        QCOMPARE(e->text(), blueText);
    for (CheckedEdit* e : {form.Edit4, form.Edit11})
        QCOMPARE(e->text(), redText);
    for (const TSpectrum* s : {&form.Sample, &form.Reference}) {
        QCOMPARE(s->BlueWavelength, 400.0);
        QCOMPARE(s->RedWavelength, 720.0);
        QCOMPARE(s->SpectrumWidth, 1);
        QCOMPARE(s->Count, 0);
        QCOMPARE(s->capacity(), classic ? 1025 : 4097);
    }
    QVERIFY(!form.Button1->isEnabled());
    QVERIFY(!form.Button2->isEnabled());
    QVERIFY(!form.SampleLoaded && !form.ReferenceLoaded);
    QCOMPARE(form.Button2->text(), classic ? QString("Generate CSV File for Excel")
                                           : QString("Generate Tab-delimited TXT File for Excel"));
    QCOMPARE(form.ExportFileName, classic ? QString() : QString("TabDelimitedLUMData.txt"));
    QCOMPARE(form.Edit7->text(), QString("1"));
    QCOMPARE(form.UpDown1->position(), 1);
    QCOMPARE(form.RadioGroup1->itemIndex(), 0);
    QCOMPARE(form.RadioGroup2->itemIndex(), 0);
    QCOMPARE(form.FileListBox1->mask(),
             QStringList({"*.png", "*.jpg", "*.jpeg", "*.bmp", "*.ico", "*.emf", "*.wmf"}));
    QVERIFY(form.LoadSampleLeft1->isEnabled() && form.Print1->isEnabled());
}

void MainWindowTest::tabOrderFollowsTheLayout() {
    testing::ScriptedDialogs dialogs;
    TForm1 form(EditionSettings::current(), dialogs);
    const QList<QWidget*> expected = {
        form.DriveComboBox2, form.iXYPlot1, form.RadioGroup1, form.RadioGroup2, form.Button1,
        form.FileListBox1, form.DirectoryListBox1, form.DriveComboBox1, form.ScrollBox1,
        form.DirectoryListBox2, form.FileListBox2, form.ScrollBox2, form.Edit1, form.Edit2,
        form.Edit3, form.Edit4, form.Edit5, form.Edit6, form.Edit7, form.UpDown1, form.Edit8,
        form.Edit9, form.Edit10, form.Edit11, form.Edit12, form.Edit13, form.Button2};
    for (int i = 0; i + 1 < expected.size(); ++i) {
        // nextInFocusChain may pass through a control's own children; walk to the next listed.
        QWidget* w = expected[i]->nextInFocusChain();
        while (w && !expected.contains(w))
            w = w->nextInFocusChain();
        QCOMPARE(w, expected[i + 1]);
    }
}

void MainWindowTest::controlsSitWhereTheEditionPutsThem() {
    testing::ScriptedDialogs dialogs;
    TForm1 current(EditionSettings::current(), dialogs);
    TForm1 classic(EditionSettings::classic(), dialogs);
    QCOMPARE(current.ScrollBox2->geometry(), QRect(690, 0, 500, 300));
    QCOMPARE(classic.ScrollBox2->geometry(), QRect(595, 0, 420, 400));
    QCOMPARE(current.Edit7->geometry(), QRect(969, 457, 33, 21));
    QCOMPARE(classic.Edit7->geometry(), QRect(809, 560, 33, 21));
    QCOMPARE(current.iXYPlot1->geometry(), QRect(184, 364, 673, 313));
    QCOMPARE(classic.iXYPlot1->geometry(), QRect(159, 400, 546, 313));
    QCOMPARE(current.Labels[6]->text(), QString("Sample Spectrum Parameters"));
    QCOMPARE(current.Image1->size(), QSize(105, 105));
}

void MainWindowTest::messageBoxIsTitledWithTheApplicationTitle() {
    QtUserDialogs dialogs;
    QString title, text;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        title = box->windowTitle();
        text = box->text();
        box->accept();
    });
    dialogs.showMessage(nullptr, "A\rB");
    QCOMPARE(title, QString("Lumetra Spectrometer"));
    QCOMPARE(text, QString("A\nB"));
}

void MainWindowTest::markerGeometry_data() {
    QTest::addColumn<QRect>("band"); // blue (x, y) and red (width, height) used as a point
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("offset");   // 0: no edges
    QTest::addColumn<bool>("alongY"); // edges offset up and down
    QTest::newRow("width 4, no edges") << QRect(100, 100, 300, 150) << 4 << 0 << false;
    QTest::newRow("width 5, across") << QRect(100, 100, 300, 150) << 5 << 2 << true;
    QTest::newRow("width 6, down") << QRect(100, 100, 150, 300) << 6 << 3 << false;
    QTest::newRow("width 7, 45 degrees") << QRect(100, 100, 200, 200) << 7 << 3 << false;
}

void MainWindowTest::markerGeometry() {
    QFETCH(QRect, band);
    QFETCH(int, width);
    QFETCH(int, offset);
    QFETCH(bool, alongY);
    const int bx = band.x(), by = band.y(), rx = band.width(), ry = band.height();
    const MarkerGeometry g = ComputeMarkerGeometry(bx, by, rx, ry, width, 400, 400);
    QVERIFY(g.fitsPicture);
    QCOMPARE(g.redSquare.left, rx - 4);
    QCOMPARE(g.redSquare.right, rx + 3);
    QCOMPARE(g.blueSquare.top, by - 4);
    QCOMPARE(g.blueSquare.bottom, by + 3);
    QCOMPARE(g.centreLine.x2, rx);
    if (offset == 0) {
        QVERIFY(g.bandEdges.empty());
        return;
    }
    QCOMPARE(int(g.bandEdges.size()), 2);
    const MarkerLine& lower = g.bandEdges[0];
    if (alongY) {
        QCOMPARE(lower.y1, by - offset);
        QCOMPARE(lower.y2, ry - offset);
        QCOMPARE(lower.x1, bx);
    } else {
        QCOMPARE(lower.x1, bx - offset);
        QCOMPARE(lower.x2, rx - offset);
        QCOMPARE(lower.y1, by);
    }
    // The size check: a red point at exactly the picture's size passes, one past does not.
    QVERIFY(ComputeMarkerGeometry(0, 0, 400, 400, 1, 400, 400).fitsPicture);
    QVERIFY(!ComputeMarkerGeometry(0, 0, 401, 400, 1, 400, 400).fitsPicture);
    QVERIFY(!ComputeMarkerGeometry(0, 0, 0, 401, 1, 400, 400).fitsPicture);
}

namespace {

QImage GreyPicture(int w, int h) {
    QImage image(w, h, QImage::Format_BGR888);
    image.fill(QColor(128, 128, 128));
    return image;
}

} // namespace

void MainWindowTest::markersAreDrawnOnTheDisplayedCopyOnly() {
    testing::ScriptedDialogs dialogs;
    TForm1 form(EditionSettings::current(), dialogs);
    form.SampleBitmap = GreyPicture(60, 40);
    form.SampleLoaded = true;
    form.Edit2->setText("10");
    form.Edit3->setText("20");
    form.Edit5->setText("50");
    form.Edit6->setText("20");
    form.UpdateSpectrumView(0);
    QVERIFY(dialogs.shown.isEmpty());
    const QImage& shown = form.Image1->picture();
    QCOMPARE(shown.size(), QSize(60, 40));
    QCOMPARE(form.Image1->size(), QSize(60, 40));
    QCOMPARE(shown.pixelColor(50 - 4, 17).rgb(), qRgb(255, 0, 0)); // red square, left side
    QCOMPARE(shown.pixelColor(10 + 3, 20 - 4).rgb(), qRgb(0, 0, 255)); // blue square's top
    QCOMPARE(shown.pixelColor(30, 20).rgb(), qRgb(0, 255, 0));        // centre line
    QCOMPARE(shown.pixelColor(10 + 4, 20 - 4).rgb(), qRgb(128, 128, 128)); // far corner left out
    QCOMPARE(form.SampleBitmap.pixelColor(30, 20).rgb(), qRgb(128, 128, 128));
    QCOMPARE(form.Sample.RedX, 50);
}

void MainWindowTest::redPointBeyondThePictureShowsTheSizeMessage() {
    testing::ScriptedDialogs dialogs;
    TForm1 form(EditionSettings::current(), dialogs);
    form.SampleBitmap = GreyPicture(60, 40);
    form.SampleLoaded = true;
    form.Edit5->setText("60");
    form.Edit6->setText("40");
    form.UpdateSpectrumView(0);
    QVERIFY(dialogs.shown.isEmpty());
    form.Edit5->setText("61");
    form.UpdateSpectrumView(0);
    QCOMPARE(dialogs.messages(),
             QStringList("Not showing spectrum location in image.  Current drawing parameters "
                         "exceed image size.  Please retry setting spectrum location."));
    QCOMPARE(form.Image1->picture().pixelColor(59, 39).rgb(), qRgb(128, 128, 128));
    QCOMPARE(form.Sample.RedX, 61);
}

void MainWindowTest::paneTakesTheNewPictureSizeAlsoWhenMarkersDoNotFit() {
    testing::ScriptedDialogs dialogs;
    TForm1 form(EditionSettings::current(), dialogs);
    form.SampleLoaded = true;
    form.Edit5->setText("70");
    form.SampleBitmap = GreyPicture(100, 80);
    form.UpdateSpectrumView(0);
    QCOMPARE(form.Image1->size(), QSize(100, 80));
    form.SampleBitmap = GreyPicture(60, 40); // a smaller photograph, the red point beyond it
    form.UpdateSpectrumView(0);
    QCOMPARE(dialogs.messages().size(), 1);
    QCOMPARE(form.Image1->size(), QSize(60, 40)); // the coordinate bounds follow the picture
}

void MainWindowTest::markersOfPointsAtTheEndsOfTheIntegerRange() {
    const int32_t big = 2147483647, small = -2147483647 - 1;
    const MarkerGeometry g = ComputeMarkerGeometry(big, small, 10, 10, 9, 100, 100);
    QVERIFY(g.fitsPicture);
    QCOMPARE(g.blueSquare.right, int64_t(big) + 3);
    QCOMPARE(g.blueSquare.top, int64_t(small) - 4);
    QCOMPARE(int(g.bandEdges.size()), 2);
    QCOMPARE(g.bandEdges[1].x1, int64_t(big) + 4); // down > across: offsets along x
    // Drawing them neither overflows nor touches the picture's pixels far from the line.
    testing::ScriptedDialogs dialogs;
    TForm1 form(EditionSettings::current(), dialogs);
    form.SampleBitmap = GreyPicture(100, 100);
    form.SampleLoaded = true;
    form.Edit2->setText(QString::number(big));
    form.Edit3->setText(QString::number(small));
    form.Edit5->setText("10");
    form.Edit6->setText("10");
    form.Edit7->setText("9");
    form.UpdateSpectrumView(0);
    QVERIFY(dialogs.shown.isEmpty());
    QCOMPARE(form.Image1->picture().pixelColor(90, 90).rgb(), qRgb(128, 128, 128));
}

void MainWindowTest::sideNotLoadedReadsFieldsAndDrawsNothing() {
    testing::ScriptedDialogs dialogs;
    TForm1 form(EditionSettings::current(), dialogs);
    form.Edit8->setText("412.3");
    form.Edit7->setText("9");
    form.Edit12->setText("5000");
    form.UpdateSpectrumView(1);
    QVERIFY(dialogs.shown.isEmpty());
    QVERIFY(form.Image2->picture().isNull());
    QCOMPARE(form.Reference.BlueWavelength, 412.3);
    QCOMPARE(form.Reference.SpectrumWidth, 9);
    QCOMPARE(form.Reference.RedX, 5000);
    QCOMPARE(form.Sample.SpectrumWidth, 1);
}

void MainWindowTest::conversionErrorReachesTheGuard() {
    testing::ScriptedDialogs dialogs;
    TForm1 form(EditionSettings::current(), dialogs);
    form.Edit4->setText("abc");
    form.Edit2->setText("7");
    form.Guarded([&] { form.UpdateSpectrumView(0); });
    QCOMPARE(dialogs.errors(), QStringList("'abc' is not a valid floating point value"));
    form.Edit4->setText("720.0");
    form.Edit3->setText("x1");
    form.Guarded([&] { form.UpdateSpectrumView(0); });
    QCOMPARE(dialogs.errors().last(), QString("'x1' is not a valid integer value"));
    QCOMPARE(form.Sample.BlueX, 7); // read before the failing field
}

void MainWindowTest::closingWithAFieldInFocusChecksNothing() {
    testing::ScriptedDialogs dialogs;
    auto* form = new TForm1(EditionSettings::current(), dialogs);
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form));
    form->Edit1->setFocus();
    form->Edit1->setText("not a number");
    delete form; // the field loses the focus while the window is torn down
    QVERIFY(dialogs.shown.isEmpty());
}

QTEST_MAIN(MainWindowTest)
#include "test_main_window.moc"
