// SPDX-License-Identifier: GPL-3.0-or-later
// The menu commands: Print, Print Setup, Exit and the About window.
#include "program_windows.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <stdexcept>

using namespace prismara;
using namespace prismara::ui;

namespace {

using Program = testing::ProgramWindows;

const QString kPrintMessage =
    "Printing numbers not coded.\rClick the \"Generate Tab-delimited TXT\" button to send data "
    "to a spreadsheet.\rTo print the plot, use the printer icon in the graphics window.";
const QString kClassicPrintMessage = "Printing not yet coded.  Sorry, this is beta software.  "
                                     "Printing from graphics window may work.";

void PrintToFile(QPrinter& printer, const QString& path) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
}

// The pages of a PDF file as its page objects list them, with their media boxes.
QList<QRectF> PdfPages(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromLatin1(file.readAll());
    QList<QRectF> pages;
    static const QRegularExpression page(
        R"(/Type\s*/Page\b(?!s)[^>]*?/MediaBox\s*\[\s*([\d.]+)\s+([\d.]+)\s+([\d.]+)\s+([\d.]+))");
    static const QRegularExpression plainPage(R"(/Type\s*/Page\b(?!s))");
    for (auto it = plainPage.globalMatch(text); it.hasNext(); it.next())
        pages << QRectF();
    int i = 0;
    for (auto it = page.globalMatch(text); it.hasNext() && i < pages.size(); ++i) {
        const auto m = it.next();
        pages[i] = QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                          QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
    }
    return pages;
}

} // namespace

class MenusTest : public QObject {
    Q_OBJECT
private slots:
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
};

void MenusTest::printCancelledDoesNothing() {
    Program p;
    QTemporaryDir dir;
    const QString path = dir.filePath("cancelled.pdf");
    PrintToFile(p.form->Printer(), path);
    p.dialogs.printAnswer = false;
    p.form->Print1->trigger();
    QCOMPARE(p.dialogs.printDialogCount, 1);
    QVERIFY(p.dialogs.shown.isEmpty());
    QVERIFY(!QFile::exists(path));
    QCOMPARE(p.form->Printer().printerState(), QPrinter::Idle);
}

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
    QPrinter& printer = p.form->Printer();
    PrintToFile(printer, path);
    p.dialogs.printAnswer = true;
    QPrinter::PrinterState during = QPrinter::Idle;
    p.dialogs.duringMessage = [&](const QString&) { during = printer.printerState(); };
    p.form->Print1->trigger();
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
    PrintToFile(p.form->Printer(), dir.filePath("no such folder/job.pdf"));
    p.dialogs.printAnswer = true;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("QPainter::begin.*"));
    p.form->Print1->trigger();
    QVERIFY(p.dialogs.messages().isEmpty());
    QCOMPARE(p.dialogs.errors(),
             QStringList("The print job could not be started on the chosen printer."));
    QVERIFY(p.form->Printer().printerState() != QPrinter::Active);
}

void MenusTest::printJobEndsWhenTheMessageFails() {
    Program p;
    QTemporaryDir dir;
    const QString path = dir.filePath("job.pdf");
    PrintToFile(p.form->Printer(), path);
    p.dialogs.printAnswer = true;
    p.dialogs.duringMessage = [](const QString&) { throw std::runtime_error("no message box"); };
    p.form->Print1->trigger();
    QCOMPARE(p.dialogs.errors(), QStringList("no message box"));
    QCOMPARE(p.form->Printer().printerState(), QPrinter::Idle);
    QCOMPARE(PdfPages(path).size(), 1);
}

void MenusTest::printSetupChoiceIsUsedByLaterPrint() {
    Program p;
    QTemporaryDir dir;
    const QString path = dir.filePath("landscape.pdf");
    QPrinter* chosenOn = nullptr;
    p.dialogs.printSetupAnswer = [&](QPrinter& printer) {
        chosenOn = &printer;
        PrintToFile(printer, path);
        printer.setPageOrientation(QPageLayout::Landscape);
    };
    p.form->PrintSetup1->trigger();
    QCOMPARE(p.dialogs.printSetupCount, 1);
    QCOMPARE(chosenOn, &p.form->Printer());
    QVERIFY(p.dialogs.shown.isEmpty());

    p.dialogs.printAnswer = true;
    p.form->Print1->trigger();
    const QList<QRectF> pages = PdfPages(path);
    QCOMPARE(pages.size(), 1);
    QVERIFY2(pages.first().width() > pages.first().height(), "the page is landscape");
}

void MenusTest::exitClosesWithoutAQuestion() {
    Program p;
    QVERIFY(p.showActive());
    p.form->Edit1->setFocus();
    p.form->Edit1->setText("not checked on the way out");
    p.form->About1->trigger(); // an open About window does not keep the program going
    // The program's message loop, as start-up runs it; it must end by itself.
    QTimer::singleShot(0, p.form.get(), [&] { p.form->Exit1->trigger(); });
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); });
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!p.form->isVisible());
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
    TForm2 about(classic);
    QCOMPARE(about.windowTitle(), QString("About This Program"));
    QCOMPARE(about.size(), QSize(385, 256));
    QCOMPARE(about.palette().color(QPalette::Window), QColor(Qt::white));
    QVERIFY(about.StaticText1->text().contains("Prismara"));
    QVERIFY(about.StaticText3->text().contains("2025") &&
            about.StaticText3->text().contains("2026"));
    QCOMPARE(about.StaticText4->text(), QString("Distributed for educational purposes."));
    for (QLabel* line :
         {about.StaticText1, about.StaticText2, about.StaticText3, about.StaticText4})
        QVERIFY2(line->width() >= line->sizeHint().width(), qPrintable(line->text()));
    const QImage picture = about.Image1->pixmap().toImage();
    QCOMPARE(picture.size(), QSize(60, 63));
    QCOMPARE(about.Image1->geometry(), QRect(24, 157, 65, 68));
    QCOMPARE(about.Button1->text(), QString("Close"));
    QVERIFY(about.Button1->isDefault());
    QCOMPARE(about.Button1->geometry(), QRect(152, 176, 75, 25));
}

void MenusTest::aboutTwiceKeepsOneWindowInFront() {
    Program p;
    QVERIFY(p.showActive());
    p.form->About1->trigger();
    QVERIFY(QTest::qWaitForWindowActive(p.form2));
    QVERIFY(!p.form2->isModal());
    const QPoint offCentre = p.form2->frameGeometry().center() - p.form->frameGeometry().center();
    QVERIFY2(offCentre.manhattanLength() <= 2, "centred over the main window");
    QVERIFY(p.dialogs.shown.isEmpty());

    // The main window stays usable; About again brings the same window to the front.
    p.form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(p.form.get()));
    p.form->About1->trigger();
    QVERIFY(QTest::qWaitForWindowActive(p.form2));
    QCOMPARE(p.form->findChildren<TForm2*>().size(), 1);
    QVERIFY(p.form2->isVisible());
}

void MenusTest::aboutWindowCloseBoxHides() {
    Program p;
    QVERIFY(p.showActive());
    QPointer<TForm2> about = p.form2;
    p.form->About1->trigger();
    QVERIFY(about->isVisible());
    about->close(); // the title bar's close box
    QVERIFY(about && !about->isVisible());
    p.form->About1->trigger();
    QVERIFY(about->isVisible());
    about->Button1->click();
    QVERIFY(about && !about->isVisible());
}

QTEST_MAIN(MenusTest)
#include "test_menus.moc"
