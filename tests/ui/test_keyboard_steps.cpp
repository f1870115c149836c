// SPDX-License-Identifier: GPL-3.0-or-later
// The README's five steps with the keyboard alone: Tab from control to control in the order
// of the steps, arrows and Enter in the file lists, the ends, wavelengths and width typed,
// arrows in the trace and abscissa groups, Ctrl+M to plot and Ctrl+S to export.
#include "main_window_probe.h"
#include "program_windows.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

using namespace prismara;
using namespace prismara::ui;

namespace {

const QString kFolder = QStringLiteral(PRISMARA_TEST_DATA "/absorbance");

void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus);
    QTest::keyClick(focus, Qt::Key(key), modifiers);
}

void Type(const QString& text) {
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus);
    QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier); // over what the field holds
    QTest::keyClicks(focus, text);
}

// Down in the focused file list until `name` is chosen, then Enter to load it.
void LoadByKeys(const QString& name) {
    auto* files = qobject_cast<FileListBox*>(QApplication::focusWidget());
    QVERIFY(files);
    for (int i = 0; i < files->count() && files->selectedPath().section('/', -1) != name; ++i)
        Key(Qt::Key_Down);
    QCOMPARE(files->selectedPath().section('/', -1), name);
    Key(Qt::Key_Return);
}

} // namespace

class KeyboardStepsTest : public QObject {
    Q_OBJECT
private slots:
    void fiveStepsWithTheKeyboardAlone();
};

void KeyboardStepsTest::fiveStepsWithTheKeyboardAlone() {
    QTemporaryDir dir;
    testing::ProgramWindows p;
    MainWindowProbe probe(*p.window);
    const MainWindowControls& ui = probe.ui();
    ui.sampleFolders->setDirectory(kFolder);
    ui.referenceFolders->setDirectory(kFolder);
    QVERIFY(p.showActive());
    ui.sampleDrives->setFocus(Qt::TabFocusReason); // where the Tab order starts

    // 1. Load: Tab to each file list, the arrows to the photograph, Enter.
    Key(Qt::Key_Tab);
    Key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), ui.sampleFiles);
    LoadByKeys("sample_srgb_c100.jpg");
    for (int i = 0; i < 4; ++i)
        Key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), ui.referenceFiles);
    LoadByKeys("reference_srgb.jpg");
    QVERIFY(probe.loaded(0) && probe.loaded(1));

    // 2 and 3. The ends, then the wavelengths, of each side; then the width.
    Key(Qt::Key_Tab);
    Key(Qt::Key_Tab);
    for (int side = 0; side < 2; ++side)
        for (const char* value : {"50", "66", "350", "54", "400", "700"}) {
            Type(QString::fromLatin1(value));
            Key(Qt::Key_Tab);
        }
    QCOMPARE(QApplication::focusWidget(), ui.bandWidthEdit);
    Type(QStringLiteral("11"));
    Key(Qt::Key_Tab);
    Key(Qt::Key_Tab); // past the arrows, into the trace group

    // 4. Absorbance against wavelength, and Make Plot.
    for (int i = 0; i < 4; ++i)
        Key(Qt::Key_Down);
    Key(Qt::Key_Tab);
    Key(Qt::Key_Down);
    QCOMPARE(ui.traceGroup->itemIndex(), 4);
    QCOMPARE(ui.abscissaGroup->itemIndex(), 1);
    Key(Qt::Key_M, Qt::ControlModifier);
    QVERIFY2(p.dialogs.shown.isEmpty(), qPrintable(p.dialogs.messages().join('|')));
    QCOMPARE(probe.sample().RedX, 350);
    QCOMPARE(probe.reference().BlueWavelength, 400.0);
    QCOMPARE(probe.sample().SpectrumWidth, 11);
    QVERIFY(probe.ratio().RatioCount > 0);

    // 5. Export.
    p.dialogs.saveAnswer = dir.filePath("class.txt");
    Key(Qt::Key_S, Qt::ControlModifier);
    QVERIFY(QFileInfo(dir.filePath("class.txt")).size() > 0);
}

QTEST_MAIN(KeyboardStepsTest)
#include "test_keyboard_steps.moc"
