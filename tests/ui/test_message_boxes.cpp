// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own message boxes: a short message still makes a box wide enough for its
// title, which a narrow box's window manager cuts short.
#include "user_dialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

using namespace prismara::ui;

class MessageBoxesTest : public QObject {
    Q_OBJECT
private slots:
    void shortMessageKeepsItsTitleWhole();
};

void MessageBoxesTest::shortMessageKeepsItsTitleWhole() {
    QtUserDialogs dialogs;
    int width = 0, titleWidth = 0;
    auto answer = [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        width = box->width();
        QFont title = box->font();
        title.setBold(true);
        titleWidth = QFontMetrics(title).horizontalAdvance(box->windowTitle());
        box->accept();
    };
    QTimer::singleShot(0, answer);
    dialogs.showMessage(nullptr, QStringLiteral("OK."));
    QVERIFY2(width > titleWidth + 60, qPrintable(QString("%1 %2").arg(width).arg(titleWidth)));
    QTimer::singleShot(0, answer);
    QCOMPARE(dialogs.askToSave(nullptr, QStringLiteral("Save?")), SaveChoice::Cancel);
    QVERIFY(width > titleWidth + 60);
}

QTEST_MAIN(MessageBoxesTest)
#include "test_message_boxes.moc"
