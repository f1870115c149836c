// SPDX-License-Identifier: GPL-3.0-or-later
// Calibrating a photograph: clicks with the click-meaning dialog, typed values and their checks.
#include "main_window_probe.h"
#include "program_windows.h"
#include "qt_warnings.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace prismara;
using namespace prismara::ui;

namespace {

// The program's windows, with helpers for loading, typing and answering the click dialog.
struct Program : testing::ProgramWindows {
    using ProgramWindows::ProgramWindows;

    // Puts one solid-colour picture in two places: the window's working picture for the side, and
    // the picture control that shows it. Side 0 is the sample and 1 the reference. The size
    // matters to the tests, because the coordinate fields take their upper bounds from it. The two
    // buttons are enabled by hand since no file is loaded here.
    void load(int side, QSize size, QColor colour = Qt::black) {
        QImage picture(size, QImage::Format_BGR888);
        picture.fill(colour);
        MainWindowProbe(*window).setWorkingPicture(side, picture);
        MainWindowProbe(*window).picture(side)->setPicture(picture);
        MainWindowProbe(*window).ui().makePlotButton->setEnabled(true);
        MainWindowProbe(*window).ui().exportButton->setEnabled(true);
    }

    // Types into a field and leaves it with Tab, as a user does.
    void leave(CheckedEdit* field, const QString& text) {
        // Taking the focus also takes it from whichever field had it before, so a call to leave
        // can set off the check of another field that is still waiting with bad text.
        field->setFocus(Qt::MouseFocusReason);
        field->setText(text);
        // The key click is delivered before it returns, so the check has run and its messages are
        // recorded by the time leave returns. Callers compare them straight away.
        QTest::keyClick(field, Qt::Key_Tab);
    }

    // Answers the next click-meaning dialogs by really running them and acting on them.
    enum Answer { Blue, Red, NeitherButton, TitleBarClose, Escape };
    // The answer stays in force until it is replaced, so a test with two clicks calls this again
    // before the second. It is captured by value because the handler runs long after this call has
    // returned.
    void answerWith(Answer answer) {
        dialogs.modalAnswer = [answer](QDialog& dialog) {
            // The cast is unchecked: a test that sets an answer must not open a modal dialog of
            // another class while it is in force.
            auto& clickDialog = static_cast<ClickMeaningDialog&>(dialog);
            // The timer is started before exec() and so fires inside the dialog's own event loop,
            // when the buttons can be worked. Tying it to the dialog cancels it if the dialog goes
            // first.
            QTimer::singleShot(0, &dialog, [&clickDialog, answer] {
                switch (answer) {
                case Blue:
                    clickDialog.blueEndButton->click();
                    break;
                case Red:
                    clickDialog.redEndButton->click();
                    break;
                case NeitherButton:
                    clickDialog.neitherButton->click();
                    break;
                case TitleBarClose:
                    clickDialog.close();
                    break;
                case Escape:
                    QTest::keyClick(&clickDialog, Qt::Key_Escape);
                    break;
                }
            });
            // exec() blocks until the timer's action ends the dialog, and its result goes back to
            // the program just as it would from a user.
            return dialog.exec();
        };
    }
};

// The texts are compared exactly, including the two spaces between sentences. Bounds of
// wavelengths are filled in as text with one decimal, such as 200.0, and bounds of integer fields
// as plain numbers, such as 105.
const QString kBelow = "Entered value below allowed minimum of %1.  Setting to allowed minimum.";
const QString kAbove = "Entered value above allowed maximum of %1.  Setting to allowed maximum.";
const QString kReal = "Input must be a real number in the range %1 to %2.  Please re-enter.";
// Integer refusals differ between the editions: this wording is for the current one and
// kClassicInteger for the classic one. Refused real numbers use kReal in both.
const QString kInteger = "Input must be an integer between %1 and %2.";
const QString kClassicInteger = "Input must be an integer in the range %1 to %2.  Please re-enter.";

// Finds the stored value behind a coordinate field's number. Numbers below 7 belong to the sample,
// and the reference repeats them 7 higher: 3 is the sample's BlueY and 10 the reference's. The
// default stands for 6 and 13, so the width (7) and the wavelengths (1, 4, 8, 11) must not be
// passed: they would silently give RedY.
int32_t CoordinateOf(MainWindow& window, int edit) {
    const TSpectrum& s = MainWindowProbe(window).spectrum(edit < 7 ? 0 : 1);
    switch (edit) {
    case 2:
    case 9:
        return s.BlueX;
    case 3:
    case 10:
        return s.BlueY;
    case 5:
    case 12:
        return s.RedX;
    default:
        return s.RedY;
    }
}

} // namespace

// Qt Test runs the private slots in the order of their declaration and pairs a test with the slot
// of the same name ending in _data, once for each row. Tests build their own windows, so no state
// passes from one to another and rows can be run singly.
class CalibrationTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init before each test function and again before each data row, so the handling
    // of warnings is set up afresh for every run.
    void init() { testing::FailOnQtWarnings(); }
    void clickMeaningDialogLayout_data();
    void clickMeaningDialogLayout();
    void clickMeaningDialogKeys_data();
    void clickMeaningDialogKeys();
    void clickAnswers_data();
    void clickAnswers();
    void clickOnSideNotLoadedStoresWithoutRedraw();
    void clickOnScrolledPictureStoresThePixelUnderThePointer();
    void clickBetweenPixelsStoresThePixelContainingIt();

    void realFields_data();
    void realFields();
    void coupledBoundEqualToTheOtherFieldIsSilent();
    void integerFields_data();
    void integerFields();
    void widthIsStoredInBothRecordsAndBothSidesRefreshed();
    void upDownSteps_data();
    void upDownSteps();
    void steppingToHundredThenLeavingClamps();

    void clickThatLeavesAField_data();
    void clickThatLeavesAField();
    void refusedFieldLeftAgainIsCheckedAgain();
    void clampWhoseMessageTookTheReleaseStillClicks();
    void focusToAnotherWindowChecksNothing();
    void clickIntoAnotherFieldChecksOnlyTheFieldLeft();
    void realMessageBoxes_data();
    void realMessageBoxes();
};

// --- the click-meaning dialog ---

void CalibrationTest::clickMeaningDialogKeys_data() {
    QTest::addColumn<bool>("classic");
    // A key and its modifiers are packed into one int, so that Alt+R fits the same list as a plain
    // Tab. The test takes them apart again.
    QTest::addColumn<QList<int>>("keys"); // typed once the dialog shows
    QTest::addColumn<int>("meaning");
    const int blue = int(ClickMeaning::BlueEnd), red = int(ClickMeaning::RedEnd),
              neither = int(ClickMeaning::Neither);
    // The same keys are tried in both editions, with the edition put into the row name to keep the
    // names distinct.
    for (bool classic : {false, true}) {
        const char* edition = classic ? "classic" : "current";
        QTest::addRow("%s: Enter answers the first button", edition)
            << classic << QList<int>{Qt::Key_Return} << blue;
        QTest::addRow("%s: Tab, Enter answers the second", edition)
            << classic << QList<int>{Qt::Key_Tab, Qt::Key_Return} << red;
        QTest::addRow("%s: Alt+R", edition)
            << classic << QList<int>{(Qt::ALT | Qt::Key_R).toCombined()} << red;
        QTest::addRow("%s: Alt+N", edition)
            << classic << QList<int>{(Qt::ALT | Qt::Key_N).toCombined()} << neither;
        QTest::addRow("%s: Escape", edition) << classic << QList<int>{Qt::Key_Escape} << neither;
    }
}

void CalibrationTest::clickMeaningDialogKeys() {
    QFETCH(bool, classic);
    QFETCH(QList<int>, keys);
    QFETCH(int, meaning);
    ClickMeaningDialog dialog(classic);
    // Queued before exec(), so the keys are typed while the dialog runs its event loop. If the
    // wait for the focus fails, the macro returns from this lambda alone and the dialog stays open
    // until the timer below rejects it.
    QTimer::singleShot(0, &dialog, [&] {
        // Keys go to the focus widget, so typing has to wait until the dialog is active and its
        // first button has the focus.
        QTRY_VERIFY(dialog.blueEndButton->hasFocus());
        // The focus widget is looked up anew for each key. With Tab and then Enter, Tab moves the
        // focus from blue to red, and Enter must reach the red button.
        for (int key : keys)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key & ~Qt::KeyboardModifierMask),
                            Qt::KeyboardModifiers(key & Qt::KeyboardModifierMask));
    });
    bool timedOut = false;
    // Without this limit a key that fails to close the dialog would hang the whole run in exec().
    // When the dialog closes in time it is destroyed at the end of the test, and the timer goes
    // with it.
    QTimer::singleShot(5000, &dialog, [&] {
        timedOut = true;
        dialog.reject();
    });
    const int result = dialog.exec();
    // This has to come before the comparison: a rejection by the time limit could otherwise pass
    // for the answer Neither that some rows expect.
    QVERIFY(!timedOut);
    QCOMPARE(int(dialog.meaningOf(result)), meaning);
}

void CalibrationTest::clickMeaningDialogLayout_data() {
    QTest::addColumn<bool>("classic");
    QTest::addColumn<QString>("blue");
    QTest::addColumn<QString>("red");
    QTest::newRow("current") << false << "&Blue End of Spectrum"
                             << "&Red End of Spectrum";
    // Both editions have the same captions. The ampersand marks the letter that works with Alt,
    // which is how Alt+R answers red in the key test.
    QTest::newRow("classic") << true << "&Blue End of Spectrum"
                             << "&Red End of Spectrum";
}

void CalibrationTest::clickMeaningDialogLayout() {
    QFETCH(bool, classic);
    QFETCH(QString, blue);
    QFETCH(QString, red);
    // The dialog is not shown in this test, so sizes, positions and colours must already be in
    // place when the constructor is done.
    ClickMeaningDialog dialog(classic);
    QCOMPARE(dialog.windowTitle(), QString("Point Click Meaning"));
    QCOMPARE(dialog.size(), QSize(334, 95));
    QCOMPARE(dialog.palette().color(QPalette::Window), QColor(Qt::white));
    QCOMPARE(dialog.heading->text(), QString("Clicked Point Is"));
    QCOMPARE(dialog.blueEndButton->text(), blue);
    QCOMPARE(dialog.redEndButton->text(), red);
    QCOMPARE(dialog.neitherButton->text(), QString("&Neither Cancel"));
    QCOMPARE(dialog.blueEndButton->geometry(), QRect(32, 33, 75, 41));
    QCOMPARE(dialog.neitherButton->geometry(), QRect(232, 33, 75, 41));
    // Enter straight after opening has to answer blue, so the cancelling button must not be the
    // default one.
    QVERIFY(!dialog.neitherButton->isDefault());
    // Tab order is blue, red, neither. The key test relies on the first step when it answers red
    // with one Tab.
    QCOMPARE(dialog.blueEndButton->nextInFocusChain(), dialog.redEndButton);
    QCOMPARE(dialog.redEndButton->nextInFocusChain(), dialog.neitherButton);
    QCOMPARE(dialog.blueStrip->palette().color(QPalette::Window), QColor(Qt::blue));
    QCOMPARE(dialog.redStrip->palette().color(QPalette::Window), QColor(Qt::red));
    QVERIFY(dialog.blueStrip->text().trimmed().isEmpty());
    // Before any button is pressed the answer is already BlueEnd. That is why the list below
    // presses blue last: coming after Neither, its click has to change the answer to pass.
    QCOMPARE(dialog.clickMeaning(), ClickMeaning::BlueEnd);

    // Each button ends the dialog with its modal result and keeps its answer.
    const struct {
        QPushButton* button;
        int result;
        ClickMeaning meaning;
    } buttons[] = {{dialog.redEndButton, 7, ClickMeaning::RedEnd},
                   {dialog.neitherButton, 2, ClickMeaning::Neither},
                   {dialog.blueEndButton, 6, ClickMeaning::BlueEnd}};
    for (const auto& b : buttons) {
        // click() works on a dialog that is not running, so the result and the answer can be read
        // directly after it.
        b.button->click();
        QCOMPARE(dialog.result(), b.result);
        QCOMPARE(dialog.clickMeaning(), b.meaning);
    }
}

void CalibrationTest::clickAnswers_data() {
    // The answer column holds a Program::Answer as an int, which spares registering the enum with
    // Qt's meta-type system.
    QTest::addColumn<int>("answer");
    QTest::addColumn<QPoint>("blue");
    QTest::addColumn<QPoint>("red");
    QTest::addColumn<bool>("redrawn");
    // An earlier click at (5, 6) was answered with the blue end; then (40, 30) is clicked.
    QTest::newRow("blue") << int(Program::Blue) << QPoint(40, 30) << QPoint(0, 0) << true;
    // The red answer leaves the blue point at (5, 6) from the first click: an answer moves its own
    // end and not the other.
    QTest::newRow("red") << int(Program::Red) << QPoint(5, 6) << QPoint(40, 30) << true;
    // The three ways of declining share one outcome: the blue point stays at (5, 6), red stays at
    // its initial (0, 0), and the picture is not redrawn.
    QTest::newRow("neither") << int(Program::NeitherButton) << QPoint(5, 6) << QPoint(0, 0)
                             << false;
    QTest::newRow("title bar close")
        << int(Program::TitleBarClose) << QPoint(5, 6) << QPoint(0, 0) << false;
    QTest::newRow("escape") << int(Program::Escape) << QPoint(5, 6) << QPoint(0, 0) << false;
}

void CalibrationTest::clickAnswers() {
    QFETCH(int, answer);
    QFETCH(QPoint, blue);
    QFETCH(QPoint, red);
    QFETCH(bool, redrawn);
    Program p;
    QVERIFY(p.showActive());
    p.load(0, QSize(200, 100));
    MainWindowProbe(*p.window).takeFields(0);
    // The first click gives the record a point that is not zero, so that the second shows whether
    // an existing value is kept or replaced.
    p.answerWith(Program::Blue);
    QTest::mouseClick(MainWindowProbe(*p.window).ui().samplePicture, Qt::LeftButton, {},
                      QPoint(5, 6));
    QCOMPARE(MainWindowProbe(*p.window).sample().BlueX, 5);
    // A deep copy is needed, because the picture held by the control changes with a redraw and the
    // comparison below needs the state before the second click.
    const QImage before = MainWindowProbe(*p.window).ui().samplePicture->shownPicture().copy();

    p.answerWith(Program::Answer(answer));
    QTest::mouseClick(MainWindowProbe(*p.window).ui().samplePicture, Qt::LeftButton, {},
                      QPoint(40, 30));

    // One dialog for each of the two clicks; a click that opened none, or opened it twice, shows
    // up here.
    QCOMPARE(p.dialogs.modalCount, 2);
    // center() gives whole pixels, so two windows centred on each other may differ slightly when
    // their sizes are odd or even. The allowance of 2 covers both axes together.
    const QPoint offCentre =
        p.clickDialog->frameGeometry().center() - p.window->frameGeometry().center();
    QVERIFY2(offCentre.manhattanLength() <= 2, "the dialog is centred over the main window");
    const TSpectrum& s = MainWindowProbe(*p.window).sample();
    QCOMPARE(QPoint(s.BlueX, s.BlueY), blue);
    QCOMPARE(QPoint(s.RedX, s.RedY), red);
    // The fields must show the same points as the record. Declining must leave the fields alone as
    // well as the stored values.
    QCOMPARE(QPoint(MainWindowProbe(*p.window).ui().sampleFields.blueX->text().toInt(),
                    MainWindowProbe(*p.window).ui().sampleFields.blueY->text().toInt()),
             blue);
    QCOMPARE(QPoint(MainWindowProbe(*p.window).ui().sampleFields.redX->text().toInt(),
                    MainWindowProbe(*p.window).ui().sampleFields.redY->text().toInt()),
             red);
    QVERIFY(p.dialogs.shown.isEmpty());
    const QImage& shown = MainWindowProbe(*p.window).ui().samplePicture->shownPicture();
    // QImage compares contents, so this tells a redraw by changed pixels. The new square at (40,
    // 30) makes the difference in the rows that expect one.
    QCOMPARE(shown != before, redrawn);
    // The redraw shows both squares again: blue's left side, and red's at the corner unless
    // blue covers it.
    QCOMPARE(shown.pixelColor(blue.x() - 4, blue.y()), QColor(0, 0, 255));
    // A red point at (0, 0) has its left side at x = -4, outside the picture, where no pixel can
    // be read. For red at (40, 30) the pixel looked at is (36, 30).
    if (red != QPoint(0, 0))
        QCOMPARE(shown.pixelColor(red.x() - 4, red.y()), QColor(255, 0, 0));
    // Nothing else of the record is read from the fields by a click.
    QCOMPARE(s.BlueWavelength, 400.0);
}

void CalibrationTest::clickOnSideNotLoadedStoresWithoutRedraw() {
    Program p;
    QVERIFY(p.showActive());
    // A photograph whose load was refused is still on screen; the side is not loaded.
    QImage previous(120, 80, QImage::Format_RGB32);
    previous.fill(Qt::darkCyan);
    // The picture goes to the control alone and the working picture stays empty, which is the
    // state this test needs. Program::load would set both.
    MainWindowProbe(*p.window).ui().referencePicture->setPicture(previous);
    // The cache key changes when an image is replaced or its pixels are written, so an equal key
    // afterwards proves that the click did not touch this picture.
    const qint64 key = MainWindowProbe(*p.window).ui().referencePicture->picture().cacheKey();
    p.answerWith(Program::Red);
    QTest::mouseClick(MainWindowProbe(*p.window).ui().referencePicture, Qt::LeftButton, {},
                      QPoint(70, 50));
    QCOMPARE(MainWindowProbe(*p.window).reference().RedX, 70);
    QCOMPARE(MainWindowProbe(*p.window).reference().RedY, 50);
    QCOMPARE(MainWindowProbe(*p.window).ui().referenceFields.redX->text(), QString("70"));
    QCOMPARE(MainWindowProbe(*p.window).ui().referenceFields.redY->text(), QString("50"));
    QVERIFY(p.dialogs.shown.isEmpty()); // no size message for the empty working picture
    QCOMPARE(MainWindowProbe(*p.window).ui().referencePicture->picture().cacheKey(), key);
    // The click was on the reference side, so the sample's record must keep its initial value.
    QCOMPARE(MainWindowProbe(*p.window).sample().RedX, 0);
}

void CalibrationTest::clickOnScrolledPictureStoresThePixelUnderThePointer() {
    Program p;
    QVERIFY(p.showActive());
    // The picture has to be much larger than the scroll area, or the bars could not reach 300 and
    // 200.
    p.load(0, QSize(1600, 1200));
    MainWindowProbe(*p.window).takeFields(0);
    QScrollArea* box = MainWindowProbe(*p.window).ui().sampleScroll;
    box->horizontalScrollBar()->setValue(300);
    box->verticalScrollBar()->setValue(200);
    // setValue() silently limits a value to the bar's range. Checking both bars first separates a
    // layout with too little room to scroll from an error in the stored point.
    QCOMPARE(box->horizontalScrollBar()->value(), 300);
    QCOMPARE(box->verticalScrollBar()->value(), 200);
    p.answerWith(Program::Blue);
    // The pointer is 50 right of and 60 below the viewport's corner; the window finds the
    // control under it.
    QTest::mouseClick(p.window->windowHandle(), Qt::LeftButton, {},
                      box->viewport()->mapTo(p.window.get(), QPoint(50, 60)));
    QCOMPARE(p.dialogs.modalCount, 1);
    // The stored point is in picture coordinates: 300 scrolled plus 50 in the viewport gives 350,
    // and 200 plus 60 gives 260.
    QCOMPARE(MainWindowProbe(*p.window).sample().BlueX, 350);
    QCOMPARE(MainWindowProbe(*p.window).sample().BlueY, 260);
    QCOMPARE(MainWindowProbe(*p.window).ui().sampleFields.blueX->text(), QString("350"));
    QCOMPARE(MainWindowProbe(*p.window).ui().sampleFields.blueY->text(), QString("260"));
    // The left side of the blue square is 4 pixels from its centre, 350 - 4 = 346, so the mark is
    // drawn at the picture position and not at the viewport position.
    QCOMPARE(MainWindowProbe(*p.window).ui().samplePicture->shownPicture().pixelColor(346, 260),
             QColor(0, 0, 255));
}

void CalibrationTest::clickBetweenPixelsStoresThePixelContainingIt() {
    // On a scaled screen the pointer sits between logical pixels.
    Program p;
    p.answerWith(Program::Red);
    // The fractions are chosen to tell truncating from rounding: (10.75, 20.5) lies in pixel (10,
    // 20), while rounding would give (11, 21). QTest::mouseClick takes whole points, so the events
    // are built by hand.
    const QPointF at(10.75, 20.5);
    // The press lists the left button among those held, and the release lists none, since that
    // state describes the mouse after the event.
    QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, {});
    QMouseEvent release(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(MainWindowProbe(*p.window).ui().samplePicture, &press);
    QApplication::sendEvent(MainWindowProbe(*p.window).ui().samplePicture, &release);
    QCOMPARE(MainWindowProbe(*p.window).sample().RedX, 10);
    QCOMPARE(MainWindowProbe(*p.window).sample().RedY, 20);
}

// --- typed values ---

void CalibrationTest::realFields_data() {
    QTest::addColumn<bool>("classic");
    QTest::addColumn<bool>("comma");
    // The number of the field: 1 and 4 are the sample's blue and red wavelengths, 8 and 11 those
    // of the reference.
    QTest::addColumn<int>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");   // the field afterwards
    QTest::addColumn<QString>("message"); // empty: none
    QTest::addColumn<double>("stored");   // the record's wavelength afterwards
    // The upper bound comes from the other field: red starts at 720.0 and blue must stay at least
    // 1 below it, hence 719.0.
    const QString word = kReal.arg("200.0", "719.0");
    // Both edition flags default to false, so a plain row means the current edition with a decimal
    // point. The order here is classic, then comma.
    auto row = [](const char* name, int edit, const QString& typed, const QString& shown,
                  const QString& message, double stored, bool classic = false, bool comma = false) {
        QTest::newRow(name) << classic << comma << edit << typed << shown << message << stored;
    };
    row("150 below the minimum", 1, "150", "200.0", kBelow.arg("200.0"), 200.0);
    // Rounded first, 199.96 would become 200.0 and pass without a message. The check has to see
    // the typed value.
    row("199.96 is compared before rounding", 1, "199.96", "200.0", kBelow.arg("200.0"), 200.0);
    row("200.0 equals the minimum", 1, "200.0", "200.0", "", 200.0);
    row("719.5 above the coupled maximum", 1, "719.5", "719.0", kAbove.arg("719.0"), 719.0);
    row("719.0 equals the coupled maximum", 1, "719.0", "719.0", "", 719.0);
    row("1000 in sampleFields.redNm", 4, "1000", "999.9", kAbove.arg("999.9"), 999.9);
    // The lower bound of red is the blue field plus 1: 400.0 + 1 = 401.0, so 400.5 is raised.
    row("sampleFields.redNm below the coupled minimum", 4, "400.5", "401.0", kBelow.arg("401.0"),
        401.0);
    row("400 gets one decimal", 1, "400", "400.0", "", 400.0);
    row("412.345 rounds to 412.3", 1, "412.345", "412.3", "", 412.3);
    // 412.25 is exact in binary and therefore a true half. Rounding to even would show 412.2.
    row("412.25 rounds half away from zero", 1, "412.25", "412.3", "", 412.3);
    // 412.35 has no exact binary form, so this row shows that the decimal digits as typed decide
    // the rounding.
    row("412.35 rounds to 412.4", 1, "412.35", "412.4", "", 412.4);
    row("blanks, sign and exponent", 1, " +4.125e2 ", "412.5", "", 412.5);
    row("a word", 1, "blue", "blue", word, 400.0);
    row("empty", 1, "", "", word, 400.0);
    // C's own number parser accepts nan, inf and hexadecimal, so these rows keep such forms
    // refused. A refusal leaves the text as typed and the record at its 400.0.
    row("nan", 1, "nan", "nan", word, 400.0);
    row("inf", 1, "inf", "inf", word, 400.0);
    row("hexadecimal", 1, "0x1A0", "0x1A0", word, 400.0);
    row("trailing text", 1, "412.5nm", "412.5nm", word, 400.0);
    // A number too large for a double is refused as no number, not lowered to the maximum. The 400
    // nines below, about 1e400, go the same way.
    row("beyond a double", 1, "1e999", "1e999", word, 400.0);
    const QString digits400(400, QLatin1Char('9'));
    row("a number of 400 digits", 1, digits400, digits400, word, 400.0);
    // 4 characters and 396 more make a text of 400, as long as the refused row above. Length by
    // itself is no reason to refuse: the value is in range and is shown as 412.4.
    const QString longFraction = QStringLiteral("412.") + QString(396, QLatin1Char('4'));
    row("400 digits within range", 1, longFraction, "412.4", "", 412.4);
    const QString longText(10000, QLatin1Char('x'));
    row("a very long text", 1, longText, longText, word, 400.0);
    // The literals are split because a hexadecimal escape takes in any hexadecimal digits after
    // it: written together, the 2 would become part of the escape.
    row("control characters", 1,
        QStringLiteral("41\x01"
                       "2\t"),
        QStringLiteral("41\x01"
                       "2\t"),
        word, 400.0);
    row("reference side, referenceFields.blueNm", 8, "150", "200.0", kBelow.arg("200.0"), 200.0);
    row("reference side, referenceFields.redNm", 11, "1000", "999.9", kAbove.arg("999.9"), 999.9);
    row("classic, 150", 1, "150", "200.0", kBelow.arg("200.0"), 200.0, true);
    row("current, decimal comma accepts 412,5", 1, "412,5", "412,5", "", 412.5, false, true);
    // With a decimal comma the bounds in the message are written with a comma too, so they show
    // the form the field accepts.
    row("current, decimal comma refuses 412.5", 1, "412.5", "412.5", kReal.arg("200,0", "719,0"),
        400.0, false, true);
    // The classic edition keeps the decimal point whatever the locale says, in what it accepts and
    // in the bounds it names.
    row("classic, decimal comma accepts 412.5", 1, "412.5", "412.5", "", 412.5, true, true);
    row("classic, decimal comma refuses 412,5", 1, "412,5", "412,5", word, 400.0, true, true);
}

void CalibrationTest::coupledBoundEqualToTheOtherFieldIsSilent() {
    // 512.3 - 1 is one rounding step below 511.3 in binary; the bound is the field's 511.3.
    for (const char* red : {"256.4", "256.9", "512.3", "512.8"}) {
        // A new program for each value starts from the wavelengths 400.0 and 720.0 again, so the
        // bounds of one round do not affect the next.
        Program p;
        QVERIFY(p.showActive());
        // Formatting with one decimal removes the binary error of the subtraction, so 512.3 gives
        // exactly the text 511.3.
        const QString blue = QString::number(QString(red).toDouble() - 1, 'f', 1);
        // Blue goes first while red is still 720.0, which leaves room for it. Only then is red
        // lowered to its bound, and blue is checked once more against the new red. Both directions
        // of the coupling are covered this way.
        p.leave(MainWindowProbe(*p.window).ui().sampleFields.blueNm, blue);
        p.leave(MainWindowProbe(*p.window).ui().sampleFields.redNm,
                red); // its minimum is the blue field + 1, exactly red
        QVERIFY2(p.dialogs.shown.isEmpty(), red);
        p.leave(MainWindowProbe(*p.window).ui().sampleFields.blueNm,
                blue); // its maximum is the red field - 1, exactly blue
        QVERIFY2(p.dialogs.shown.isEmpty(), qPrintable(blue));
        QCOMPARE(MainWindowProbe(*p.window).ui().sampleFields.blueNm->text(), blue);
        QCOMPARE(MainWindowProbe(*p.window).ui().sampleFields.redNm->text(), QString(red));
    }
}

void CalibrationTest::realFields() {
    QFETCH(bool, classic);
    QFETCH(bool, comma);
    QFETCH(int, edit);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, message);
    QFETCH(double, stored);
    Program p(classic, comma);
    QVERIFY(p.showActive());
    CheckedEdit* field = MainWindowProbe(*p.window).ui().field(Field(edit));
    const int side = edit < 7 ? 0 : 1;
    const bool blue = edit == 1 || edit == 8;
    p.leave(field, typed);

    // The whole list is compared, so a second message for the same field fails just as a missing
    // one does.
    QCOMPARE(p.dialogs.messages(), message.isEmpty() ? QStringList() : QStringList(message));
    QVERIFY(p.dialogs.errors().isEmpty());
    QCOMPARE(field->text(), shown);
    const TSpectrum& s = MainWindowProbe(*p.window).spectrum(side);
    // QCOMPARE allows doubles a small relative difference, so a stored 412.3 need not match to the
    // last bit.
    QCOMPARE(blue ? s.BlueWavelength : s.RedWavelength, stored);
    // Refusals begin with "Input" and clamps with "Entered", so the expected text also says
    // whether the focus must stay. A clamped or accepted field lets the Tab move on.
    const bool refused = message.startsWith("Input");
    QCOMPARE(QApplication::focusWidget() == field, refused);
    // The other side is independent.
    const TSpectrum& other = MainWindowProbe(*p.window).spectrum(1 - side);
    // These are the initial values, which also give the bounds 719.0 and 401.0 used in the rows.
    QCOMPARE(other.BlueWavelength, 400.0);
    QCOMPARE(other.RedWavelength, 720.0);
}

void CalibrationTest::integerFields_data() {
    QTest::addColumn<bool>("classic");
    QTest::addColumn<bool>("loaded"); // a 1600 x 1200 picture on both sides
    QTest::addColumn<int>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("stored"); // the record's value afterwards
    // The optional flags are in the order loaded, then classic, the reverse of the columns. The
    // classic row therefore passes false and then true.
    auto row = [](const char* name, int edit, const QString& typed, const QString& shown,
                  const QString& message, int stored, bool loaded = false, bool classic = false) {
        QTest::newRow(name) << classic << loaded << edit << typed << shown << message << stored;
    };
    // Before a picture is loaded the coordinates have a fixed upper bound of 105.
    row("200 before a load clamps to 105", 2, "200", "105", kAbove.arg(105), 105);
    // The bound is the width itself and not the last pixel's index, so 1600 is accepted for a
    // picture 1600 wide.
    row("1600 after a 1600-wide load", 2, "1600", "1600", "", 1600, true);
    row("1601 after a 1600-wide load", 2, "1601", "1600", kAbove.arg(1600), 1600, true);
    row("height bound", 3, "1201", "1200", kAbove.arg(1200), 1200, true);
    row("empty", 3, "", "", kInteger.arg(0).arg(105), 0);
    row("classic, empty", 3, "", "", kClassicInteger.arg(0).arg(105), 0, false, true);
    // An accepted integer is written back in its plain form, so leading zeros disappear without a
    // message.
    row("007 is written back as 7", 5, "007", "7", "", 7);
    row("-1 below the minimum", 6, "-1", "0", kBelow.arg(0), 0);
    row("0 equals the minimum", 2, "0", "0", "", 0);
    // A value that does not fit 32 bits is refused, not lowered to 105, and the record keeps its
    // 0.
    row("beyond 32 bits", 9, "99999999999", "99999999999", kInteger.arg(0).arg(105), 0);
    row("a decimal", 10, "12.5", "12.5", kInteger.arg(0).arg(105), 0);
    row("reference side, referenceFields.redY", 13, "200", "105", kAbove.arg(105), 105);
    // The width has fixed bounds of 1 and 99 and does not depend on a picture. After a refusal the
    // record keeps its initial 1.
    row("width 0", 7, "0", "1", kBelow.arg(1), 1);
    row("width 150", 7, "150", "99", kAbove.arg(99), 99);
    row("width not a number", 7, "wide", "wide", kInteger.arg(1).arg(99), 1);
}

void CalibrationTest::integerFields() {
    QFETCH(bool, classic);
    QFETCH(bool, loaded);
    QFETCH(int, edit);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, message);
    QFETCH(int, stored);
    Program p(classic);
    QVERIFY(p.showActive());
    // Both sides are loaded because a row may name a field of either one.
    if (loaded) {
        p.load(0, QSize(1600, 1200));
        p.load(1, QSize(1600, 1200));
    }
    CheckedEdit* field = MainWindowProbe(*p.window).ui().field(Field(edit));
    p.leave(field, typed);
    QCOMPARE(p.dialogs.messages(), message.isEmpty() ? QStringList() : QStringList(message));
    QCOMPARE(field->text(), shown);
    // One width field serves both sides, so both records are checked. It has no coordinate for
    // CoordinateOf to find.
    if (edit == 7) {
        QCOMPARE(MainWindowProbe(*p.window).sample().SpectrumWidth, stored);
        QCOMPARE(MainWindowProbe(*p.window).reference().SpectrumWidth, stored);
    } else {
        QCOMPARE(CoordinateOf(*p.window, edit), stored);
    }
    QCOMPARE(QApplication::focusWidget() == field, message.startsWith("Input"));
}

void CalibrationTest::widthIsStoredInBothRecordsAndBothSidesRefreshed() {
    Program p;
    QVERIFY(p.showActive());
    p.load(0, QSize(50, 50));
    p.load(1, QSize(50, 50));
    // The two sides get different points, 20 and 30, so that a refresh that mixed up the sides
    // would be noticed.
    p.leave(MainWindowProbe(*p.window).ui().sampleFields.blueX, "20");
    p.leave(MainWindowProbe(*p.window).ui().sampleFields.blueY, "20");
    p.leave(MainWindowProbe(*p.window).ui().referenceFields.blueX, "30");
    p.leave(MainWindowProbe(*p.window).ui().referenceFields.blueY, "30");
    p.leave(MainWindowProbe(*p.window).ui().bandWidthEdit, "9");
    QVERIFY(p.dialogs.shown.isEmpty());
    QCOMPARE(MainWindowProbe(*p.window).sample().SpectrumWidth, 9);
    QCOMPARE(MainWindowProbe(*p.window).reference().SpectrumWidth, 9);
    QCOMPARE(MainWindowProbe(*p.window).sample().BlueX, 20);
    QCOMPARE(MainWindowProbe(*p.window).reference().BlueX, 30);
    // The blue squares' top sides (band edges cross them elsewhere).
    QCOMPARE(MainWindowProbe(*p.window).ui().samplePicture->shownPicture().pixelColor(23, 16),
             QColor(0, 0, 255));
    QCOMPARE(MainWindowProbe(*p.window).ui().referencePicture->shownPicture().pixelColor(33, 26),
             QColor(0, 0, 255));
}

void CalibrationTest::upDownSteps_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("how"); // 0 up arrow, 1 down arrow, 2 Up key, 3 Down key
    QTest::addColumn<QString>("shown");
    QTest::newRow("typed 50, then the up arrow") << "50" << 0 << "51";
    // The arrows run from 1 to 100, one beyond the 99 that the field allows when it is left. The
    // two limits are separate, and the test after this one shows them meeting.
    QTest::newRow("99 up gives 100") << "99" << 0 << "100";
    QTest::newRow("100 up stays 100") << "100" << 0 << "100";
    QTest::newRow("1 down stays 1") << "1" << 1 << "1";
    QTest::newRow("Up key in bandWidthEdit") << "1" << 2 << "2";
    QTest::newRow("Down key in bandWidthEdit") << "5" << 3 << "4";
    // The step starts from the typed text and is then held to the arrows' range, so 150 gives 100
    // and not 151.
    QTest::newRow("typed beyond the arrows' range") << "150" << 0 << "100";
}

void CalibrationTest::upDownSteps() {
    QFETCH(QString, typed);
    QFETCH(int, how);
    QFETCH(QString, shown);
    Program p;
    QVERIFY(p.showActive());
    // A loaded picture makes a refresh possible, so its absence means that stepping does not ask
    // for one.
    p.load(0, QSize(50, 50));
    MainWindowProbe(*p.window).ui().bandWidthEdit->setFocus();
    MainWindowProbe(*p.window).ui().bandWidthEdit->setText(typed);
    MainWindowProbe(*p.window).ui().sampleFields.blueX->setText("33"); // would be read by a refresh
    switch (how) {
    case 0:
        // Clicking an arrow must not take the focus from the field. If it did, the field would be
        // checked, and the row that ends at 100 would be clamped to 99 with a message.
        QTest::mouseClick(MainWindowProbe(*p.window).ui().bandWidthArrows->upButton(),
                          Qt::LeftButton);
        break;
    case 1:
        QTest::mouseClick(MainWindowProbe(*p.window).ui().bandWidthArrows->downButton(),
                          Qt::LeftButton);
        break;
    case 2:
        QTest::keyClick(MainWindowProbe(*p.window).ui().bandWidthEdit, Qt::Key_Up);
        break;
    default:
        QTest::keyClick(MainWindowProbe(*p.window).ui().bandWidthEdit, Qt::Key_Down);
        break;
    }
    QCOMPARE(MainWindowProbe(*p.window).ui().bandWidthEdit->text(), shown);
    // A step goes into both records at once, without waiting for the field to be left.
    QCOMPARE(MainWindowProbe(*p.window).sample().SpectrumWidth, shown.toInt());
    QCOMPARE(MainWindowProbe(*p.window).reference().SpectrumWidth, shown.toInt());
    QVERIFY(p.dialogs.shown.isEmpty());
    QCOMPARE(MainWindowProbe(*p.window).sample().BlueX, 0); // no check, no refresh, no redraw
    QCOMPARE(QApplication::focusWidget(), MainWindowProbe(*p.window).ui().bandWidthEdit);
}

void CalibrationTest::steppingToHundredThenLeavingClamps() {
    Program p;
    QVERIFY(p.showActive());
    p.leave(MainWindowProbe(*p.window).ui().bandWidthEdit, "99");
    MainWindowProbe(*p.window).ui().bandWidthEdit->setFocus();
    QTest::mouseClick(MainWindowProbe(*p.window).ui().bandWidthArrows->upButton(), Qt::LeftButton);
    // The step past 99 is stored as it is and without a message, since stepping checks nothing.
    QCOMPARE(MainWindowProbe(*p.window).sample().SpectrumWidth, 100);
    QCOMPARE(MainWindowProbe(*p.window).reference().SpectrumWidth, 100);
    QVERIFY(p.dialogs.shown.isEmpty());
    // Leaving the field applies the check for typed values: 100 is above 99, so the message
    // appears, and the text and both records go back to 99.
    QTest::keyClick(MainWindowProbe(*p.window).ui().bandWidthEdit, Qt::Key_Tab);
    QCOMPARE(p.dialogs.messages(), QStringList(kAbove.arg(99)));
    QCOMPARE(MainWindowProbe(*p.window).ui().bandWidthEdit->text(), QString("99"));
    QCOMPARE(MainWindowProbe(*p.window).sample().SpectrumWidth, 99);
    QCOMPARE(MainWindowProbe(*p.window).reference().SpectrumWidth, 99);
}

// --- leaving a field with the mouse ---

void CalibrationTest::clickThatLeavesAField_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("onPicture"); // else on makePlotButton
    // A refusal drops the click that caused it, whereas a clamp or an accepted value lets it
    // through.
    QTest::addColumn<bool>("goesAhead");
    QTest::newRow("refused, then makePlotButton") << "abc" << false << false;
    QTest::newRow("clamped, then makePlotButton") << "150" << false << true;
    QTest::newRow("accepted, then makePlotButton") << "412.5" << false << true;
    QTest::newRow("refused, then the picture") << "abc" << true << false;
    QTest::newRow("clamped, then the picture") << "150" << true << true;
}

void CalibrationTest::clickThatLeavesAField() {
    QFETCH(QString, typed);
    QFETCH(bool, onPicture);
    QFETCH(bool, goesAhead);
    Program p;
    QVERIFY(p.showActive());
    p.load(0, QSize(200, 100));
    // The spy counts signals from its creation on, so it has to exist before the click.
    QSignalSpy buttonClicks(MainWindowProbe(*p.window).ui().makePlotButton, &QPushButton::clicked);
    MainWindowProbe(*p.window).ui().sampleFields.blueNm->setFocus();
    MainWindowProbe(*p.window).ui().sampleFields.blueNm->setText(typed);
    if (onPicture)
        QTest::mouseClick(MainWindowProbe(*p.window).ui().samplePicture, Qt::LeftButton, {},
                          QPoint(20, 20));
    else
        QTest::mouseClick(MainWindowProbe(*p.window).ui().makePlotButton, Qt::LeftButton);

    // Of the texts in the rows, 412.5 is the one that passes without a message.
    QVERIFY(!p.dialogs.messages().isEmpty() || typed == "412.5");
    if (typed == "abc")
        QCOMPARE(p.dialogs.messages().first(), kReal.arg("200.0", "719.0"));
    // A click on the picture is counted by the dialogs it opens and a click on the button by its
    // signal, so one comparison serves both kinds of row.
    const int clicks = onPicture ? p.dialogs.modalCount : int(buttonClicks.count());
    QCOMPARE(clicks, goesAhead ? 1 : 0);
    QCOMPARE(QApplication::focusWidget() == MainWindowProbe(*p.window).ui().sampleFields.blueNm,
             !goesAhead);
    // A dropped click leaves nothing behind: the next click goes ahead as usual.
    if (!goesAhead) {
        // The text is made valid first, or leaving the field would be refused again and take this
        // click as well. The button has had no click in any row that gets here, so the count is 1.
        MainWindowProbe(*p.window).ui().sampleFields.blueNm->setText("500.0");
        QTest::mouseClick(MainWindowProbe(*p.window).ui().makePlotButton, Qt::LeftButton);
        QCOMPARE(buttonClicks.count(), 1);
    }
}

void CalibrationTest::refusedFieldLeftAgainIsCheckedAgain() {
    Program p;
    QVERIFY(p.showActive());
    p.load(0, QSize(200, 100));
    QSignalSpy buttonClicks(MainWindowProbe(*p.window).ui().makePlotButton, &QPushButton::clicked);
    // Three attempts to leave the field follow, two by Tab and one by mouse. A refusal puts the
    // focus back, so each attempt starts from the field and checks it again, which gives three
    // equal messages.
    p.leave(MainWindowProbe(*p.window).ui().sampleFields.blueY, "");
    QTest::keyClick(MainWindowProbe(*p.window).ui().sampleFields.blueY, Qt::Key_Tab);
    QTest::mouseClick(MainWindowProbe(*p.window).ui().makePlotButton, Qt::LeftButton);
    // The upper bound for Y is the height of the 200 x 100 picture, hence 100.
    const QString refused = kInteger.arg(0).arg(100);
    QCOMPARE(p.dialogs.messages(), QStringList({refused, refused, refused}));
    QCOMPARE(QApplication::focusWidget(), MainWindowProbe(*p.window).ui().sampleFields.blueY);
    QCOMPARE(buttonClicks.count(), 0);
}

void CalibrationTest::clampWhoseMessageTookTheReleaseStillClicks() {
    // A real message box keeps the button's release from the window: the user lets go while
    // the box is up. The click must still complete when the box is gone.
    Program p;
    QVERIFY(p.showActive());
    p.load(0, QSize(200, 100));
    QSignalSpy buttonClicks(MainWindowProbe(*p.window).ui().makePlotButton, &QPushButton::clicked);
    MainWindowProbe(*p.window).ui().sampleFields.blueNm->setFocus();
    MainWindowProbe(*p.window).ui().sampleFields.blueNm->setText("150");
    p.dialogs.duringMessage = [&](const QString&) {
        p.dialogs.duringMessage = nullptr;
        // The release is sent while the message is being handled, before mousePress below has
        // returned. No other release follows, so the click has to be completed by the program.
        QTest::mouseRelease(MainWindowProbe(*p.window).ui().makePlotButton, Qt::LeftButton);
    };
    // The press takes the focus from the field, and that runs the check and its message within
    // this call.
    QTest::mousePress(MainWindowProbe(*p.window).ui().makePlotButton, Qt::LeftButton);
    QCOMPARE(p.dialogs.messages(), QStringList(kBelow.arg("200.0")));
    // The click may come through the event loop after the press has returned, so the count is
    // waited for.
    QTRY_COMPARE(buttonClicks.count(), 1);
    // With its release lost to the message, the button could otherwise stay drawn as pressed.
    QVERIFY(!MainWindowProbe(*p.window).ui().makePlotButton->isDown());
}

void CalibrationTest::focusToAnotherWindowChecksNothing() {
    Program p;
    QVERIFY(p.showActive());
    MainWindowProbe(*p.window).ui().sampleFields.blueNm->setFocus();
    MainWindowProbe(*p.window).ui().sampleFields.blueNm->setText("abc");
    // A window without a parent stands for another program: the field loses the focus because its
    // window is no longer active, not because the user moved on within it.
    QWidget other;
    other.show();
    other.activateWindow();
    // The focus changes when the activation arrives, so the test has to wait for it. Checked
    // earlier, the empty list would prove nothing.
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QVERIFY(p.dialogs.shown.isEmpty());
    QCOMPARE(MainWindowProbe(*p.window).ui().sampleFields.blueNm->text(), QString("abc"));
}

void CalibrationTest::clickIntoAnotherFieldChecksOnlyTheFieldLeft() {
    Program p;
    QVERIFY(p.showActive());
    // Setting the text without giving the field the focus leaves bad text in it that no check has
    // seen.
    MainWindowProbe(*p.window).ui().sampleFields.blueX->setText(
        "zz"); // left earlier to another window, so never checked
    MainWindowProbe(*p.window).ui().sampleFields.blueNm->setFocus();
    MainWindowProbe(*p.window).ui().sampleFields.blueNm->setText("abc");
    // The click moves the focus to blueX, the check of blueNm refuses "abc", and the focus is sent
    // back. A check of "zz" on the way back would add a second message.
    QTest::mouseClick(MainWindowProbe(*p.window).ui().sampleFields.blueX, Qt::LeftButton);
    // The focus going back to sampleFields.blueNm takes it from sampleFields.blueX, which must not
    // be checked then.
    QCOMPARE(p.dialogs.messages(), QStringList(kReal.arg("200.0", "719.0")));
    QCOMPARE(QApplication::focusWidget(), MainWindowProbe(*p.window).ui().sampleFields.blueNm);
}

namespace {

// The program's own message boxes, closed by a timer once they are up.
class ClosingDialogs : public QtUserDialogs {
public:
    QStringList texts;
    void showMessage(QWidget* parent, const QString& text) override {
        texts << text;
        // Started before the box opens, the timer fires in the event loop that the box runs. The
        // active modal widget is looked up at that moment, and if there is none nothing is closed.
        QTimer::singleShot(0, [] {
            if (QWidget* box = QApplication::activeModalWidget())
                box->close();
        });
        // The real box is still shown, because the changes of activation it causes are what the
        // test is about.
        QtUserDialogs::showMessage(parent, text);
    }
};

} // namespace

void CalibrationTest::realMessageBoxes_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("goesAhead");
    QTest::newRow("refused") << "abc" << false;
    QTest::newRow("clamped") << "150" << true;
}

void CalibrationTest::realMessageBoxes() {
    // A modal box during the check deactivates the window and activates it again; the field
    // keeps or gives up the focus all the same, and the click is dropped or goes ahead.
    QFETCH(QString, typed);
    QFETCH(bool, goesAhead);
    // Declared before the window that uses it, and so destroyed after it.
    ClosingDialogs dialogs;
    MainWindow window(EditionSettings::current(), dialogs);
    // No picture is loaded here, so the button is enabled by hand to be able to take a click.
    MainWindowProbe(window).ui().makePlotButton->setEnabled(true);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QSignalSpy buttonClicks(MainWindowProbe(window).ui().makePlotButton, &QPushButton::clicked);
    MainWindowProbe(window).ui().sampleFields.blueNm->setFocus();
    MainWindowProbe(window).ui().sampleFields.blueNm->setText(typed);
    QTest::mouseClick(MainWindowProbe(window).ui().makePlotButton, Qt::LeftButton);
    QCOMPARE(dialogs.texts.size(), 1);
    // After a real box the click can arrive late, so the count is waited for. For the refused row
    // it has to be 0.
    QTRY_COMPARE(int(buttonClicks.count()), goesAhead ? 1 : 0);
    // There is no window manager here to give the main window back its activation.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(QApplication::focusWidget() == MainWindowProbe(window).ui().sampleFields.blueNm,
             !goesAhead);
    // The count is taken again because getting the activation back moves the focus once more, and
    // that must not check the field a second time.
    QCOMPARE(dialogs.texts.size(), 1);
}

// Supplies main() with a QApplication and runs the slots. The generated moc file is included after
// it because a class with Q_OBJECT defined in a source file needs its meta-object code compiled
// along with it.
QTEST_MAIN(CalibrationTest)
#include "test_calibration.moc"
