// SPDX-License-Identifier: GPL-3.0-or-later
// The menu commands: Print, Print Setup, Exit and the About window.
#include "beer_lambert_window.h"
#include "main_window_probe.h"
#include "peak_table_window.h"
#include "plot_edit_dialog.h"
#include "program_windows.h"
#include "qt_warnings.h"
#include "user_dialogs.h"
#include "whole_title.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>
#include <stdexcept>

using namespace prismara;
using namespace prismara::ui;

namespace {

using Program = testing::ProgramWindows;

// Three lines parted by two bare carriage returns. The tests compare it character for character
// with what the program hands to its dialogs, so a change of wording, spacing or separator has to
// be made on both sides.
const QString kPrintMessage =
    "Printing numbers not coded.\rClick the \"Generate Tab-delimited TXT\" button to send data "
    "to a spreadsheet.\rTo print the plot, use the printer icon in the graphics window.";
const QString kClassicPrintMessage = "Printing not yet coded.  Sorry, this is beta software.  "
                                     "Printing from graphics window may work.";

// Lets a print job run to its end without a real printer and leaves a file that PdfPages can read
// back. The settings stay on the printer passed in, so later jobs on it go to the same file.
void PrintToFile(QPrinter& printer, const QString& path) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
}

// The pages of a PDF file as its page objects list them, with their media boxes.
QList<QRectF> PdfPages(const QString& path) {
    QFile file(path);
    // A file that is missing or cannot be opened counts as no pages, so the callers' page counts
    // fail instead of the read.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Latin-1 turns each byte into one character, so binary streams in the PDF cannot upset the
    // decoding.
    const QString text = QString::fromLatin1(file.readAll());
    QList<QRectF> pages;
    // The page tree's /Pages nodes are passed over. As [^>] stops at the first closing bracket,
    // the box found belongs to the same dictionary as its /Type and not to a later object.
    static const QRegularExpression page(
        R"(/Type\s*/Page\b(?!s)[^>]*?/MediaBox\s*\[\s*([\d.]+)\s+([\d.]+)\s+([\d.]+)\s+([\d.]+))");
    static const QRegularExpression plainPage(R"(/Type\s*/Page\b(?!s))");
    // A first pass adds one empty rectangle for each page object, so a page is counted even where
    // its media box does not match the longer pattern.
    for (auto it = plainPage.globalMatch(text); it.hasNext(); it.next())
        pages << QRectF();
    int i = 0;
    for (auto it = page.globalMatch(text); it.hasNext() && i < pages.size(); ++i) {
        const auto m = it.next();
        // The box gives two opposite corners, so [0 0 595 842] becomes a rectangle 595 wide and
        // 842 high.
        pages[i] = QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                          QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
    }
    return pages;
}

} // namespace

// The program's own message boxes: a short message still makes a box wide enough for its
// title, which a narrow box's window manager cuts short.

class MenusTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and each data row. A test that expects a Qt
    // warning has to announce it, as printJobThatCannotStartIsReported does.
    void init() { testing::FailOnQtWarnings(); }
    void printCancelledDoesNothing();
    void printConfirmed_data();
    void printConfirmed();
    void printJobThatCannotStartIsReported();
    void printJobEndsWhenTheMessageFails();
    void printSetupChoiceIsUsedByLaterPrint();
    void exitClosesWithoutAQuestion();
    void aboutWindowLayout_data();
    void aboutWindowLayout();
    void aboutTwiceKeepsOneWindowInFront();
    void aboutWindowCloseBoxHides();
    void shortMessageKeepsItsTitleWhole();
    void windowsAreWideEnoughForTheirWholeTitle_data();
    void windowsAreWideEnoughForTheirWholeTitle();
};

// A refused print dialog must leave no trace: no message, no file and an idle printer. The output
// file is set beforehand, so a job started by mistake would show.
void MenusTest::printCancelledDoesNothing() {
    Program p;
    QTemporaryDir dir;
    const QString path = dir.filePath("cancelled.pdf");
    PrintToFile(MainWindowProbe(*p.window).printer(), path);
    p.dialogs.printAnswer = false;
    MainWindowProbe(*p.window).ui().printAction->trigger();
    QCOMPARE(p.dialogs.printDialogCount, 1);
    QVERIFY(p.dialogs.shown.isEmpty());
    QVERIFY(!QFile::exists(path));
    QCOMPARE(MainWindowProbe(*p.window).printer().printerState(), QPrinter::Idle);
}

// The flag chooses the edition the program is built as, and the text is the message that edition
// must show.
void MenusTest::printConfirmed_data() {
    QTest::addColumn<bool>("classic");
    QTest::addColumn<QString>("message");
    QTest::newRow("current") << false << kPrintMessage;
    QTest::newRow("classic") << true << kClassicPrintMessage;
}

void MenusTest::printConfirmed() {
    QFETCH(bool, classic);
    QFETCH(QString, message);
    Program p(classic);
    QTemporaryDir dir;
    const QString path = dir.filePath("job.pdf");
    QPrinter& printer = MainWindowProbe(*p.window).printer();
    PrintToFile(printer, path);
    p.dialogs.printAnswer = true;
    // Starts as Idle so that the check for Active below also fails if the message hook never runs.
    QPrinter::PrinterState during = QPrinter::Idle;
    // The hook runs while trigger() is still busy, the only time at which the open job can be
    // observed from here.
    p.dialogs.duringMessage = [&](const QString&) { during = printer.printerState(); };
    MainWindowProbe(*p.window).ui().printAction->trigger();
    QCOMPARE(p.dialogs.messages(), QStringList(message));
    QVERIFY(p.dialogs.errors().isEmpty());
    QCOMPARE(during, QPrinter::Active); // the job is open while the message is up
    QCOMPARE(printer.printerState(), QPrinter::Idle);
    QCOMPARE(PdfPages(path).size(), 1);
    // The record keeps the carriage returns; the box shows them as line breaks.
    QCOMPARE(DisplayedMessageText(message).count('\n'), classic ? 0 : 2);
}

void MenusTest::printJobThatCannotStartIsReported() {
    Program p;
    QTemporaryDir dir;
    // The folder does not exist, so the PDF file cannot be created and the painter cannot begin.
    PrintToFile(MainWindowProbe(*p.window).printer(), dir.filePath("no such folder/job.pdf"));
    p.dialogs.printAnswer = true;
    // Must come before the trigger. It lets the expected warning through, and the test fails if
    // that warning never arrives.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("QPainter::begin.*"));
    MainWindowProbe(*p.window).ui().printAction->trigger();
    QVERIFY(p.dialogs.messages().isEmpty());
    QCOMPARE(p.dialogs.errors(),
             QStringList("The print job could not be started on the chosen printer."));
    // Asks only that no job is left open: after a failed start, either an idle or an error state
    // will do.
    QVERIFY(MainWindowProbe(*p.window).printer().printerState() != QPrinter::Active);
}

void MenusTest::printJobEndsWhenTheMessageFails() {
    Program p;
    QTemporaryDir dir;
    const QString path = dir.filePath("job.pdf");
    PrintToFile(MainWindowProbe(*p.window).printer(), path);
    p.dialogs.printAnswer = true;
    // Throws in the middle of an open job. The exception's text must come back as the reported
    // error, and the job must still be closed.
    p.dialogs.duringMessage = [](const QString&) { throw std::runtime_error("no message box"); };
    MainWindowProbe(*p.window).ui().printAction->trigger();
    QCOMPARE(p.dialogs.errors(), QStringList("no message box"));
    QCOMPARE(MainWindowProbe(*p.window).printer().printerState(), QPrinter::Idle);
    // One readable page shows that the job was finished off, not just dropped.
    QCOMPARE(PdfPages(path).size(), 1);
}

void MenusTest::printSetupChoiceIsUsedByLaterPrint() {
    Program p;
    QTemporaryDir dir;
    const QString path = dir.filePath("landscape.pdf");
    QPrinter* chosenOn = nullptr;
    // Stands in for the user's choices in the setup dialog and notes which printer they were made
    // on.
    p.dialogs.printSetupAnswer = [&](QPrinter& printer) {
        chosenOn = &printer;
        PrintToFile(printer, path);
        printer.setPageOrientation(QPageLayout::Landscape);
    };
    MainWindowProbe(*p.window).ui().printSetupAction->trigger();
    QCOMPARE(p.dialogs.printSetupCount, 1);
    // Compares addresses: the choices reach a later Print only if both commands work on the same
    // printer object.
    QCOMPARE(chosenOn, &MainWindowProbe(*p.window).printer());
    QVERIFY(p.dialogs.shown.isEmpty());

    p.dialogs.printAnswer = true;
    MainWindowProbe(*p.window).ui().printAction->trigger();
    const QList<QRectF> pages = PdfPages(path);
    QCOMPARE(pages.size(), 1);
    // The count above has already returned on an empty list, so first() is valid here. A box that
    // could not be read is 0 by 0 and fails too.
    QVERIFY2(pages.first().width() > pages.first().height(), "the page is landscape");
}

void MenusTest::exitClosesWithoutAQuestion() {
    Program p;
    QVERIFY(p.showActive());
    MainWindowProbe(*p.window).ui().sampleFields.blueNm->setFocus();
    // Text that is no number, in the field that has the focus: leaving must not stop to complain
    // about it.
    MainWindowProbe(*p.window).ui().sampleFields.blueNm->setText("not checked on the way out");
    MainWindowProbe(*p.window)
        .ui()
        .aboutAction->trigger(); // an open About window does not keep the program going
    // The program's message loop, as start-up runs it; it must end by itself.
    QTimer::singleShot(0, p.window.get(),
                       [&] { MainWindowProbe(*p.window).ui().exitAction->trigger(); });
    // A guard against a hang: if the loop is still running after five seconds it ends with 1, and
    // the comparison with 0 fails.
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); });
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!p.window->isVisible());
    QVERIFY(p.dialogs.shown.isEmpty());
    QCOMPARE(p.dialogs.modalCount, 0);
}

void MenusTest::aboutWindowLayout_data() {
    QTest::addColumn<bool>("classic");
    QTest::newRow("current") << false;
    QTest::newRow("classic") << true;
}

void MenusTest::aboutWindowLayout() {
    QFETCH(bool, classic);
    AboutDialog about(classic);
    QCOMPARE(about.windowTitle(), QString("About This Program"));
    QCOMPARE(about.size(), QSize(385, 256));
    QCOMPARE(about.palette().color(QPalette::Window), QColor(Qt::white));
    QVERIFY(about.titleText->text().contains("Prismara"));
    QVERIFY(about.yearsText->text().contains("2025") && about.yearsText->text().contains("2026"));
    QCOMPARE(about.licenceText->text(), QString("Distributed for educational purposes."));
    // The CMake project's version, as prismara-cli --version gives it.
    QVERIFY2(QRegularExpression("^Version [0-9]+\\.[0-9]+\\.[0-9]+$")
                 .match(about.versionText->text())
                 .hasMatch(),
             qPrintable(about.versionText->text()));
    // A label narrower than its size hint would cut its text, so each line must have at least that
    // width.
    for (QLabel* line : {about.titleText, about.subtitleText, about.yearsText, about.licenceText,
                         about.versionText})
        QVERIFY2(line->width() >= line->sizeHint().width(), qPrintable(line->text()));
    const QImage picture = about.picture->pixmap().toImage();
    QCOMPARE(picture.size(), QSize(60, 63));
    // Position, then size: the 65 by 68 label leaves 5 pixels over the 60 by 63 picture each way.
    QCOMPARE(about.picture->geometry(), QRect(24, 157, 65, 68));
    QCOMPARE(about.closeButton->text(), QString("Close"));
    QVERIFY(about.closeButton->isDefault());
    QCOMPARE(about.closeButton->geometry(), QRect(152, 176, 75, 25));
}

void MenusTest::aboutTwiceKeepsOneWindowInFront() {
    Program p;
    QVERIFY(p.showActive());
    MainWindowProbe(*p.window).ui().aboutAction->trigger();
    QVERIFY(QTest::qWaitForWindowActive(p.about));
    QVERIFY(!p.about->isModal());
    const QPoint offCentre = p.about->frameGeometry().center() - p.window->frameGeometry().center();
    // Two pixels in all allow for the rounding of a centre when a width or height is even.
    QVERIFY2(offCentre.manhattanLength() <= 2, "centred over the main window");
    QVERIFY(p.dialogs.shown.isEmpty());

    // The main window stays usable; About again brings the same window to the front.
    p.window->activateWindow();
    // The main window must really be in front first; otherwise the second About would prove
    // nothing, its window being active already.
    QVERIFY(QTest::qWaitForWindowActive(p.window.get()));
    MainWindowProbe(*p.window).ui().aboutAction->trigger();
    QVERIFY(QTest::qWaitForWindowActive(p.about));
    // A second window made by the second command would be counted here as well.
    QCOMPARE(p.window->findChildren<AboutDialog*>().size(), 1);
    QVERIFY(p.about->isVisible());
}

void MenusTest::aboutWindowCloseBoxHides() {
    Program p;
    QVERIFY(p.showActive());
    // This pointer turns null if the dialog is deleted, so the checks below tell hiding from
    // destroying.
    QPointer<AboutDialog> about = p.about;
    MainWindowProbe(*p.window).ui().aboutAction->trigger();
    QVERIFY(about->isVisible());
    about->close(); // the title bar's close box
    QVERIFY(about && !about->isVisible());
    MainWindowProbe(*p.window).ui().aboutAction->trigger();
    QVERIFY(about->isVisible());
    about->closeButton->click();
    QVERIFY(about && !about->isVisible());
}

void MenusTest::shortMessageKeepsItsTitleWhole() {
    QtUserDialogs dialogs;
    int width = 0, titleWidth = 0;
    // Runs inside the box's own modal loop, where the box is the active modal widget. It measures
    // the box and then closes it, which lets the blocked call return.
    auto answer = [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        width = box->width();
        QFont title = box->font();
        title.setBold(true);
        titleWidth = QFontMetrics(title).horizontalAdvance(box->windowTitle());
        box->accept();
    };
    // Queued before the box opens, because showMessage does not return until the box is closed.
    QTimer::singleShot(0, answer);
    dialogs.showMessage(nullptr, QStringLiteral("OK."));
    // A title 130 pixels wide needs a box of at least 191. The 60 pixels are room beside the text,
    // which is measured in bold.
    QVERIFY2(width > titleWidth + 60, qPrintable(QString("%1 %2").arg(width).arg(titleWidth)));
    QTimer::singleShot(0, answer);
    // The box is accepted without a button being clicked, and that must count as Cancel, not as
    // leave to save.
    QCOMPARE(dialogs.askToSave(nullptr, QStringLiteral("Save?")), SaveChoice::Cancel);
    QVERIFY(width > titleWidth + 60);
}

void MenusTest::windowsAreWideEnoughForTheirWholeTitle_data() {
    QTest::addColumn<QString>("window");
    // Each name is both the row's label and the value that picks the branch in the test.
    for (const char* window : {"about", "click meaning", "peaks", "series", "edit plot",
                               "fixed and narrow", "laid out and narrow"})
        QTest::newRow(window) << QString::fromLatin1(window);
}

void MenusTest::windowsAreWideEnoughForTheirWholeTitle() {
    QFETCH(QString, window);
    Program p;
    const QString longTitle = QStringLiteral("A title far longer than the window it names");
    // Frees the plain windows made in the last two branches; the other branches leave it empty.
    std::unique_ptr<QWidget> owned;
    QWidget* shown = nullptr;
    if (window == "about") {
        shown = p.about;
    } else if (window == "click meaning") {
        shown = p.clickDialog;
    } else if (window == "peaks") {
        shown = new PeakTableWindow(p.window.get());
    } else if (window == "series") {
        // The series window is asked for only after this call has shown it.
        p.window->showBeerLambertSeries();
        shown = MainWindowProbe(*p.window).seriesWindow();
    } else if (window == "edit plot") {
        shown =
            new PlotEditDialog(*MainWindowProbe(*p.window).ui().plot, &p.dialogs, p.window.get());
    } else if (window == "fixed and narrow") {
        owned = std::make_unique<QWidget>();
        owned->setWindowTitle(longTitle);
        // Fixed before KeepTitleWhole is called, so that call has to widen a window whose size was
        // already pinned at 100.
        owned->setFixedSize(100, 60);
        KeepTitleWhole(*owned);
        shown = owned.get();
    } else {
        // Here no size is set: the layout around a short label decides the width, so the title
        // must win over the layout.
        owned = std::make_unique<QDialog>();
        owned->setWindowTitle(longTitle);
        (new QVBoxLayout(owned.get()))->addWidget(new QLabel(QStringLiteral("OK."), owned.get()));
        KeepTitleWhole(*owned);
        shown = owned.get();
    }
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    // As wide as the title needs, and it cannot be made narrower.
    const int needed = WholeTitleWidth(*shown);
    // Keeps the checks below meaningful: with more than 120 needed, a window left at its fixed 100
    // would fail.
    QVERIFY(needed > 120);
    QVERIFY2(shown->width() >= needed,
             qPrintable(QString("%1 < %2").arg(shown->width()).arg(needed)));
    // The lower limit may be an explicit minimum or come from the layout's hint, so the larger of
    // the two is what counts.
    QVERIFY(std::max(shown->minimumWidth(), shown->minimumSizeHint().width()) >= needed);
}

// Supplies main() with a QApplication, which the widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(MenusTest)
#include "test_menus.moc"
