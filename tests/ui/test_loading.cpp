// SPDX-License-Identifier: GPL-3.0-or-later
// Loading photographs: each kind of file, the open dialog, and the file-browsing groups.
#include "main_window.h"
#include "main_window_probe.h"
#include "picture_image.h"
#include "program_windows.h"
#include "qt_warnings.h"
#include "scripted_dialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using namespace prismara;
using namespace prismara::ui;

namespace {

// The whole text a refused load is expected to show. It is compared for equality in the outcome,
// double-click and drop tests, so a change of wording in the program has to be made here too.
const QString kNotAJpeg = QStringLiteral("When is a JPG not a JPG?");
// Filters for the file lists the tests build themselves. All are lower case, yet the list test
// expects "b.JPG" and "D.ICO" to match, so matching must ignore case.
const QStringList kMask = {"*.png", "*.jpg", "*.jpeg", "*.bmp", "*.ico", "*.emf", "*.wmf"};

// The name is simply appended, so "../png/grey8.png" reaches the folder beside ui. An empty name
// would give the ui folder itself, which is why the test of an empty name does not go through
// here.
QString Fixture(const QString& name) {
    return QStringLiteral(PRISMARA_TEST_DATA "/ui/") + name;
}

// What a load leaves in the side.
enum class Outcome {
    Decoded,    // no message; pane and working bitmap hold the picture; loaded; buttons on
    OtherShown, // refused; the pane shows the other picture; flag cleared; the rest kept
    Cleared,    // refused; the pane is empty; flag cleared; the rest kept
    Unchanged,  // an error box; everything as it was
};

// Everything a load may change on one side, so "as it was" can be checked exactly.
struct SideSnapshot {
    // Copying a QImage shares its pixels, so taking the snapshot leaves the address recorded in
    // bitmapMemory as it was.
    QImage bitmap;
    // Compared as an address, to tell "not touched" from "replaced by an equal copy". It is read
    // with constBits because bits() could detach the image and move the pixels. It is never
    // dereferenced.
    const uchar* bitmapMemory;
    QImage pane;
    QSize paneSize;
    bool loaded;
    // Taken from the plot button alone but compared with the export button as well, so the checks
    // also require that the two are enabled and disabled together.
    bool buttons;

    // The side is 0 for the sample and 1 for the reference. Take the snapshot after any preloading
    // and just before the load under test, or it records the wrong "before".
    SideSnapshot(MainWindow& window, int side)
        : bitmap(MainWindowProbe(window).workingPicture(side)),
          bitmapMemory(MainWindowProbe(window).workingPicture(side).constBits()),
          pane(MainWindowProbe(window).picture(side)->shownPicture()),
          paneSize(MainWindowProbe(window).picture(side)->size()),
          loaded(MainWindowProbe(window).loaded(side)),
          buttons(MainWindowProbe(window).ui().makePlotButton->isEnabled()) {}
};

// Loads inside guarded, as the export test does for plotting. Tests catch nothing themselves: they
// read a failed load from dialogs.errors() and a refused one from dialogs.messages().
void Load(MainWindow& window, const QString& path, int side) {
    window.guarded([&] { MainWindowProbe(window).loadSpectrumImage(path, side); });
}

// A failing QVERIFY here marks the test as failed but returns only from this helper, so the caller
// runs on. The QFile destructor closes the file, so the bytes are on disk when the call returns.
// One byte is enough by default because the list tests look at names, not contents.
void WriteFile(const QString& path, const QByteArray& bytes = "x") {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QStringList Texts(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

} // namespace

// Lets a QVariant carry an Outcome, which addColumn and QFETCH need. The macro has to stand at
// global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Outcome)

class LoadingTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function and before each data row. The current folder is saved because
    // showing a folder in a file list changes it for the whole process.
    void init() {
        testing::FailOnQtWarnings();
        startFolder_ = QDir::currentPath();
    }
    // Runs after a failed test as well. Without it the next test could start in a temporary folder
    // that has since been deleted, and new windows would open their lists there.
    void cleanup() { QDir::setCurrent(startFolder_); }

    // Qt Test pairs a slot with its table by the _data suffix: this one fills the rows, and the
    // slot without the suffix runs once for each of them. Renaming one means renaming the other.
    void outcomeOfEachKindOfFile_data();
    void outcomeOfEachKindOfFile();
    void loadingKeepsTypedCalibrationAndRedrawsMarkers();
    void aFieldHoldingNoNumberStillShowsTheNewPicture();
    void reloadingKeepsOneCopyOfTheSidesPixels();
    void openDialogLoadsTheConfirmedFile();
    void enterOnAChosenNameLoadsIt();
    void fileListShowsMatchingFilesInOrder();
    void foldersOpenByDoubleClickAndDrivesRememberTheirFolder();
    void doubleClickInAFileList();
    void aPngOfAJpegsPixelsExportsAsTheJpeg();
    void theListsFollowTheDisk();
    void aPhotographDroppedOnAPaneLoadsIntoItsSide_data();
    void aPhotographDroppedOnAPaneLoadsIntoItsSide();

private:
    // Also the folder in which both groups of a new window are expected to start.
    QString startFolder_;
};

void LoadingTest::outcomeOfEachKindOfFile_data() {
    QTest::addColumn<QString>("file"); // fixture name; "dir:" and "unreadable:" are made here
    QTest::addColumn<int>("side");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QSize>("size");     // Decoded: the picture's size
    QTest::addColumn<QString>("detail"); // Decoded: "grey" or ""; Unchanged: part of the error
    // A default QSize is invalid (-1 x -1). It fills the size column in rows that are not Decoded,
    // where the body does not read it.
    const QSize none;
    using O = Outcome;
    // The rows are spread over both sides, so neither side's widgets go untested. An empty detail
    // here means that a colour bitmap is expected.
    QTest::newRow(".jpg") << "colour.jpg" << 0 << O::Decoded << QSize(48, 32) << "";
    QTest::newRow(".JPEG") << "CAPS.JPEG" << 1 << O::Decoded << QSize(64, 48) << "";
    // A JPEG cut short still counts as decoded, at the full 64 x 48 size. The cut PNG further down
    // is an error instead and leaves the side alone.
    QTest::newRow("truncated") << "truncated.jpg" << 0 << O::Decoded << QSize(64, 48) << "";
    QTest::newRow("grey") << "grey.jpg" << 1 << O::Decoded << QSize(21, 13) << "grey";
    QTest::newRow("PNG") << "picture.png" << 0 << O::Decoded << QSize(24, 16) << "";
    // An empty detail makes the body expect BGR888, so sixteen bits a channel must come out as
    // eight.
    QTest::newRow("16-bit PNG") << "../png/rgb16.png" << 1 << O::Decoded << QSize(37, 23) << "";
    QTest::newRow("grey PNG") << "../png/grey8.png" << 0 << O::Decoded << QSize(21, 13) << "grey";
    // These two formats can be shown but not loaded. The body checks the pane against a fixed 24 x
    // 16, so a new OtherShown fixture needs that size too.
    QTest::newRow("BMP") << "picture.bmp" << 1 << O::OtherShown << none << "";
    QTest::newRow("ICO") << "picture.ico" << 0 << O::OtherShown << none << "";
    QTest::newRow("EMF") << "picture.emf" << 0 << O::Cleared << none << "";
    QTest::newRow("WMF") << "picture.wmf" << 1 << O::Cleared << none << "";
    QTest::newRow("unknown extension") << "notes.txt" << 0 << O::Cleared << none << "";
    QTest::newRow("no extension") << "colour_noext" << 1 << O::Cleared << none << "";
    QTest::newRow("empty name") << "" << 0 << O::Cleared << none << "";
    // Wrong content under a .jpg name is refused with the message and clears the pane. A JPEG
    // named .png, below, gives an error box and changes nothing.
    QTest::newRow("text named .jpg") << "text.jpg" << 1 << O::Cleared << none << "";
    QTest::newRow("PNG named .jpg") << "png_inside.jpg" << 0 << O::Cleared << none << "";
    QTest::newRow("invalid bitmap data") << "broken.bmp" << 0 << O::Cleared << none << "";
    // A file with no bytes is an error, not a refusal like the text file above, so the pane keeps
    // its picture.
    QTest::newRow("zero-byte .jpg") << "empty.jpg" << 0 << O::Unchanged << none << "Empty input";
    QTest::newRow("fails while decoding")
        << "soi_only.jpg" << 1 << O::Unchanged << none << "contains no image";
    // Decoding fails here after the header has been read, so this row shows that nothing reaches
    // the side until the whole picture is decoded.
    QTest::newRow("fails after the header")
        << "bad_later_scan.jpg" << 0 << O::Unchanged << none << "Invalid component ID 9";
    QTest::newRow("beyond the size bound")
        << "claims_16385x12288.jpg" << 0 << O::Unchanged << none << "16385 x 12288";
    QTest::newRow("PNG reader fails") << "broken.png" << 1 << O::Unchanged << none << "broken.png";
    QTest::newRow("JPEG named .png") << "../png/jpeg_named.png" << 0 << O::Unchanged << none
                                     << "jpeg_named.png\" is not a PNG picture";
    QTest::newRow("truncated PNG") << "../png/truncated_in_data.png" << 1 << O::Unchanged << none
                                   << "truncated_in_data.png\": The PNG data ends before";
    QTest::newRow("PNG beyond the size bound")
        << "../png/claims_16385x12288.png" << 0 << O::Unchanged << none << "16385 x 12288";
    // A folder is an error whatever its extension. Even "x.BMP" gives one, although a real bitmap
    // or a broken one ends in a refusal.
    QTest::newRow("folder named .png") << "dir:x.png" << 1 << O::Unchanged << none << "directory";
    QTest::newRow("missing .jpg") << "missing.jpg" << 0 << O::Unchanged << none
                                  << "No such file or directory";
    QTest::newRow("missing .png") << "missing.png" << 1 << O::Unchanged << none
                                  << "No such file or directory";
    QTest::newRow("folder named .jpg") << "dir:x.jpg" << 0 << O::Unchanged << none << "directory";
    QTest::newRow("folder named .BMP") << "dir:x.BMP" << 1 << O::Unchanged << none << "directory";
    QTest::newRow("no read permission")
        << "unreadable:x.jpg" << 0 << O::Unchanged << none << "Permission denied";
}

// Runs one row through two windows and compares the side with a snapshot taken just before the
// load. The second pass matters most for refusals and errors, because only then is there an
// earlier picture that could be lost.
void LoadingTest::outcomeOfEachKindOfFile() {
    QFETCH(QString, file);
    QFETCH(int, side);
    QFETCH(Outcome, outcome);
    QFETCH(QSize, size);
    QFETCH(QString, detail);

    // Lives outside the loop, so the folder or file made in it is still there for the second pass.
    QTemporaryDir scratch;
    // The empty-name row must hand over a truly empty string. Fixture("") would name an existing
    // folder and test something else.
    QString path = file.isEmpty() ? QString() : Fixture(file);
    if (file.startsWith("dir:")) {
        // Skips the four characters of "dir:", so "dir:x.png" becomes a folder "x.png" in the
        // scratch directory.
        path = scratch.filePath(file.mid(4));
        QVERIFY(QDir().mkpath(path));
    } else if (file.startsWith("unreadable:")) {
        if (::geteuid() == 0)
            QSKIP("permissions do not bind the superuser; the folder rows cover unreadable files");
        path = scratch.filePath(file.mid(11));
        // A good JPEG is copied so that the missing permission is the only thing that can fail. If
        // the copy itself failed, setting permissions on the absent file would fail the check that
        // follows.
        QFile::copy(Fixture("colour.jpg"), path);
        QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
    }
    const int other = 1 - side;

    // Once on a fresh window, once after a picture of another size was loaded into the side.
    for (const bool preloaded : {false, true}) {
        testing::ScriptedDialogs dialogs;
        MainWindow window(EditionSettings::current(), dialogs);
        if (preloaded) {
            // CAPS.JPEG is the earlier picture unless it is itself the file under test; then
            // colour.jpg takes its place, so the second load always brings a different file.
            Load(window, Fixture(file == "CAPS.JPEG" ? "colour.jpg" : "CAPS.JPEG"), side);
            QVERIFY(MainWindowProbe(window).loaded(side));
            // Drops anything recorded during the preload, so the counts below belong to the load
            // under test alone.
            dialogs.clear();
        }
        // On the fresh pass this holds a null bitmap and a null address. On the second pass it
        // holds the preloaded picture.
        const SideSnapshot before(window, side);
        Load(window, path, side);

        const QImage& pane = MainWindowProbe(window).picture(side)->shownPicture();
        switch (outcome) {
        case Outcome::Decoded: {
            QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.errors().join(' ')));
            const QImage& bitmap = MainWindowProbe(window).workingPicture(side);
            QCOMPARE(bitmap.size(), size);
            // Grey pictures stay at one byte a pixel and colour ones take three. The format is
            // compared exactly, so a silent conversion to another layout fails here.
            QCOMPARE(bitmap.format(),
                     detail == "grey" ? QImage::Format_Grayscale8 : QImage::Format_BGR888);
            QCOMPARE(pane.size(), size);
            QCOMPARE(MainWindowProbe(window).picture(side)->size(),
                     size); // one picture pixel per pane pixel
            // Away from the markers in the top-left corner, the pane shows the decoded pixels.
            QCOMPARE(pane.pixel(size.width() - 1, size.height() - 1),
                     bitmap.pixel(size.width() - 1, size.height() - 1));
            QVERIFY(MainWindowProbe(window).loaded(side));
            // One loaded side is enough to enable both buttons; the other side is still empty at
            // this point.
            QVERIFY(MainWindowProbe(window).ui().makePlotButton->isEnabled() &&
                    MainWindowProbe(window).ui().exportButton->isEnabled());
            break;
        }
        case Outcome::OtherShown:
        case Outcome::Cleared:
            // Exactly one message and no error box: a refusal is reported through messages(), a
            // failure through errors().
            QCOMPARE(dialogs.messages(), QStringList(kNotAJpeg));
            QVERIFY(dialogs.errors().isEmpty());
            if (outcome == Outcome::OtherShown) {
                // Both pictures are brought to RGB32 first, so a difference in storage format
                // alone does not count. The expected pixels come from Qt's own reader.
                QCOMPARE(pane.convertToFormat(QImage::Format_RGB32),
                         QImage(path).convertToFormat(QImage::Format_RGB32));
                QCOMPARE(MainWindowProbe(window).picture(side)->size(), QSize(24, 16));
            } else {
                QVERIFY(pane.isNull());
            }
            // The flag and the working bitmap part ways here. After a preload, loaded becomes
            // false while the bitmap keeps its old pixels at the same address, so a non-null
            // bitmap does not mean that the side is loaded.
            QVERIFY(!MainWindowProbe(window).loaded(side));
            QCOMPARE(MainWindowProbe(window).workingPicture(side).constBits(), before.bitmapMemory);
            QCOMPARE(MainWindowProbe(window).ui().makePlotButton->isEnabled(), before.buttons);
            QCOMPARE(MainWindowProbe(window).ui().exportButton->isEnabled(), before.buttons);
            break;
        case Outcome::Unchanged:
            QVERIFY(dialogs.messages().isEmpty());
            QCOMPARE(dialogs.errors().size(), 1);
            // Only a part of the text is compared, such as "16385 x 12288", so the wording around
            // it may change.
            QVERIFY2(dialogs.errors().first().contains(detail),
                     qPrintable(dialogs.errors().first()));
            QCOMPARE(pane, before.pane);
            QCOMPARE(MainWindowProbe(window).picture(side)->size(), before.paneSize);
            QCOMPARE(MainWindowProbe(window).workingPicture(side), before.bitmap);
            // Stricter than the comparison of pixels above: it also fails if the old picture was
            // dropped and an equal one put back.
            QCOMPARE(MainWindowProbe(window).workingPicture(side).constBits(), before.bitmapMemory);
            QCOMPARE(MainWindowProbe(window).loaded(side), before.loaded);
            QCOMPARE(MainWindowProbe(window).ui().makePlotButton->isEnabled(), before.buttons);
            QCOMPARE(MainWindowProbe(window).ui().exportButton->isEnabled(), before.buttons);
            break;
        }
        QVERIFY(!MainWindowProbe(window).loaded(other)); // the other side is never touched
        QVERIFY(MainWindowProbe(window).workingPicture(other).isNull());
    }
}

// Checks that a load replaces the picture and nothing else: typed fields, calibration and the
// results of the last extraction survive two loads of different size, while the markers are drawn
// again at the same coordinates.
void LoadingTest::loadingKeepsTypedCalibrationAndRedrawsMarkers() {
    testing::ScriptedDialogs dialogs;
    MainWindow window(EditionSettings::current(), dialogs);
    MainWindowProbe(window).ui().sampleFields.blueNm->setText("410.0");
    MainWindowProbe(window).ui().sampleFields.blueX->setText("10");
    MainWindowProbe(window).ui().sampleFields.blueY->setText("8");
    MainWindowProbe(window).ui().sampleFields.redX->setText("40");
    MainWindowProbe(window).ui().sampleFields.redY->setText("20");
    MainWindowProbe(window).ui().bandWidthEdit->setText("5");
    // The most recent plot's numbers stay until the next one: a spectrum extracted from a
    // first photograph.
    MainWindowProbe probe(window);
    // setText only fills the widgets. This call passes the typed values to the session, and the
    // extraction below needs them there to know where the spectrum lies.
    probe.takeFields(0);
    Load(window, Fixture("colour.jpg"), 0);
    QImage converted;
    // The order matters: the session is given the picture, extracts from it, and then has its
    // pixels released. The variable converted is declared outside the call so that it outlives the
    // extraction.
    probe.session().setPicture(Side::Sample, ExtractionView(probe.workingPicture(0), converted));
    CollectingSink extraction;
    probe.session().extract(Side::Sample, extraction);
    probe.session().releasePixels(Side::Sample);
    // Kept as the reference for the loop below. The check that the count is above zero stops an
    // empty extraction from making the later comparisons meaningless.
    const int extractedCount = probe.sample().Count;
    const double extractedTotal = probe.sample().Total[0];
    QVERIFY(extractedCount > 0);

    const QRgb red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255);
    // The second file is larger, 64 x 48 against 48 x 32, so the markers also have to be right on
    // a pane that has just changed size.
    for (const QString& name : {QString("colour.jpg"), QString("CAPS.JPEG")}) {
        Load(window, Fixture(name), 0);
        QVERIFY(dialogs.shown.isEmpty());
        QCOMPARE(MainWindowProbe(window).ui().sampleFields.blueX->text(), QString("10"));
        QCOMPARE(MainWindowProbe(window).ui().sampleFields.blueNm->text(), QString("410.0"));
        QCOMPARE(MainWindowProbe(window).sample().BlueWavelength, 410.0);
        QCOMPARE(MainWindowProbe(window).sample().BlueX, 10);
        QCOMPARE(MainWindowProbe(window).sample().RedY, 20);
        QCOMPARE(MainWindowProbe(window).sample().SpectrumWidth, 5);
        QCOMPARE(MainWindowProbe(window).sample().Count, extractedCount);
        QCOMPARE(MainWindowProbe(window).sample().Total[0], extractedTotal);
        const QImage& pane = MainWindowProbe(window).ui().samplePicture->shownPicture();
        QCOMPARE(pane.size(), MainWindowProbe(window).workingPicture(0).size());
        // The markers are centred on the typed points, red on (40, 20) and blue on (10, 8), so the
        // pixels looked at are (36, 23) and (6, 5).
        QCOMPARE(pane.pixel(40 - 4, 20 + 3), red);     // red square, lower-left corner
        QCOMPARE(pane.pixel(10 - 4, 8 - 3), blue);     // blue square, left side
        // The line runs from (10, 8) to (40, 20) and falls 12 rows in 30 columns, or 0.4 a column.
        // At x = 20 it is at 8 + 10 * 0.4 = 12.
        QCOMPARE(pane.pixel(20, 12), qRgb(0, 255, 0)); // centre line, over the red quarter
        // A band 5 rows wide centred on row 12 covers rows 10 to 14, which puts its upper edge on
        // row 10.
        QCOMPARE(pane.pixel(20, 10), qRgb(0, 128, 0)); // upper band edge, 2 pixels above
        // The working bitmap stays clean: red there.
        QVERIFY(qRed(MainWindowProbe(window).workingPicture(0).pixel(20, 12)) > 200);
        // Limits are used instead of exact values because JPEG compression shifts colours
        // slightly. A green line drawn into the bitmap itself would fail both checks.
        QVERIFY(qGreen(MainWindowProbe(window).workingPicture(0).pixel(20, 12)) < 50);
    }
}

void LoadingTest::aFieldHoldingNoNumberStillShowsTheNewPicture() {
    testing::ScriptedDialogs dialogs;
    MainWindow window(EditionSettings::current(), dialogs);
    // Still being typed when the load runs: the load takes the session's end and leaves the
    // text to the field's own check when it is left.
    CheckedEdit* typing = MainWindowProbe(window).ui().referenceFields.blueX;
    typing->setText("1x");
    // Must follow setText, which clears the modified mark of a line edit. The mark is what makes
    // the text count as typed by the user.
    typing->setModified(true);
    Load(window, Fixture("CAPS.JPEG"), 1);
    QVERIFY(dialogs.shown.isEmpty());
    QCOMPARE(typing->text(), QString("1x"));
    // "1x" is no number, so the session keeps the 0 it had, and that value is used for the markers
    // without a message.
    QCOMPARE(MainWindowProbe(window).reference().BlueX, 0);
    QVERIFY(MainWindowProbe(window).loaded(1));
    QCOMPARE(MainWindowProbe(window).ui().referencePicture->shownPicture().size(),
             MainWindowProbe(window).workingPicture(1).size());
    QCOMPARE(MainWindowProbe(window).ui().referencePicture->size(), QSize(64, 48));
}

// Checks by address and by byte count that the pane and the session share one set of pixels, and
// that a new load replaces the old set instead of adding to it.
void LoadingTest::reloadingKeepsOneCopyOfTheSidesPixels() {
    testing::ScriptedDialogs dialogs;
    MainWindow window(EditionSettings::current(), dialogs);
    for (int i = 0; i < 3; ++i) {
        Load(window, Fixture("colour.jpg"), 0);
        // The pane shows the session's own pixels, with the markers laid over them.
        const QImage picture = MainWindowProbe(window).workingPicture(0);
        // picture() is the image without markers, unlike shownPicture(). Equal addresses prove
        // that the pane holds no copy of its own.
        QCOMPARE(MainWindowProbe(window).ui().samplePicture->picture().constBits(),
                 picture.constBits());
        // The cast comes first so that the product is computed in size_t. For colour.jpg this is
        // 48 * 3 = 144 bytes a row and 144 * 32 = 4608 bytes in all, the same after each of the
        // three loads.
        const std::size_t pictureBytes = std::size_t(picture.bytesPerLine()) * picture.height();
        QCOMPARE(MainWindowProbe(window).session().pictureMemory(Side::Sample), pictureBytes);
    }
    QVERIFY(dialogs.shown.isEmpty());
    QCOMPARE(MainWindowProbe(window).session().pictureMemory(Side::Reference), std::size_t(0));
    Load(window, Fixture("CAPS.JPEG"), 0);
    const QImage caps = MainWindowProbe(window).workingPicture(0);
    // 192 * 48 = 9216 bytes for the new picture alone. Had the earlier 4608 been kept, the sum
    // would be 13824.
    QCOMPARE(MainWindowProbe(window).session().pictureMemory(Side::Sample),
             std::size_t(caps.bytesPerLine()) * caps.height());
}

void LoadingTest::enterOnAChosenNameLoadsIt() {
    testing::ScriptedDialogs dialogs;
    MainWindow window(EditionSettings::current(), dialogs);
    FileListBox* files = MainWindowProbe(window).ui().referenceFiles;
    files->setDirectory(QStringLiteral(PRISMARA_TEST_DATA "/ui"));
    QTest::keyClick(files, Qt::Key_Return); // nothing chosen: nothing happens
    QVERIFY(!MainWindowProbe(window).loaded(1) && dialogs.shown.isEmpty());
    // value(0) gives a null pointer when the name is not found, where indexing an empty list would
    // be invalid. ClearAndSelect makes the item both current and selected.
    files->setCurrentItem(files->findItems("colour.jpg", Qt::MatchExactly).value(0),
                          QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(files, Qt::Key_Return);
    QVERIFY(MainWindowProbe(window).loaded(1));
    QCOMPARE(MainWindowProbe(window).session().photograph(Side::Reference)->path,
             Fixture("colour.jpg").toStdString());
}

void LoadingTest::openDialogLoadsTheConfirmedFile() {
    testing::ScriptedDialogs dialogs;
    MainWindow window(EditionSettings::current(), dialogs);
    // The list shows the fixtures, one of them chosen but not loaded.
    FileListBox* files = MainWindowProbe(window).ui().sampleFiles;
    files->setDirectory(QStringLiteral(PRISMARA_TEST_DATA "/ui"));
    // Chooses some row before the dialog opens, so the later check of selectedPath shows that
    // loading moved the selection.
    files->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
    QCOMPARE(files->item(0)->toolTip(), files->item(0)->text()); // a cut name in full
    // The scripted dialog returns this path as if the user had confirmed it, so it has to be set
    // before the action is triggered.
    dialogs.openAnswer = Fixture("colour.jpg");
    MainWindowProbe(window).ui().loadSampleAction->trigger();
    // The list points at the file loaded, not at the one chosen before.
    QCOMPARE(files->selectedPath(), Fixture("colour.jpg"));
    QCOMPARE(dialogs.openRequests.size(), 1);
    const OpenFileRequest& first = dialogs.openRequests[0];
    QCOMPARE(first.filter, QString("JPeg and PNG Files (*.JPG *.PNG) | *.JPG;*.PNG"));
    // The patterns do the matching and include *.jpeg, which the displayed filter text does not
    // mention.
    QCOMPARE(first.patterns, QStringList({"*.jpg", "*.jpeg", "*.png"}));
    QCOMPARE(first.folder, QString("."));
    // Nothing has been confirmed in the dialog yet. The file chosen in the list is not offered in
    // its place.
    QVERIFY(first.selectedFile.isEmpty());
    QVERIFY(MainWindowProbe(window).loaded(0) && !MainWindowProbe(window).loaded(1));

    dialogs.openAnswer = Fixture("CAPS.JPEG");
    MainWindowProbe(window).ui().loadReferenceAction->trigger();
    QCOMPARE(dialogs.openRequests[1].selectedFile, Fixture("colour.jpg")); // one dialog for both
    QCOMPARE(MainWindowProbe(window).workingPicture(1).size(), QSize(64, 48));

    // Cancel: nothing changes, and the file confirmed last is still the one offered.
    const SideSnapshot before(window, 0);
    // An empty optional stands for Cancel.
    dialogs.openAnswer.reset();
    MainWindowProbe(window).ui().loadSampleAction->trigger();
    // CAPS.JPEG was confirmed for the reference side, yet it is offered for the sample: the last
    // file is remembered for the window, not for each side.
    QCOMPARE(dialogs.openRequests[2].selectedFile, Fixture("CAPS.JPEG"));
    QCOMPARE(MainWindowProbe(window).workingPicture(0).constBits(), before.bitmapMemory);
    QCOMPARE(MainWindowProbe(window).ui().samplePicture->shownPicture(), before.pane);
    QVERIFY(MainWindowProbe(window).loaded(0));
    QCOMPARE(MainWindowProbe(window).lastOpenedFile(), Fixture("CAPS.JPEG"));
    QVERIFY(dialogs.shown.isEmpty());
}

void LoadingTest::fileListShowsMatchingFilesInOrder() {
    QTemporaryDir folder;
    // Mixed case tests matching and order together. The last five names must stay out: two wrong
    // extensions, a hidden file, and two names without any extension, one of them just "jpg".
    // A.png and a.png can exist together only on a file system that distinguishes case.
    for (const char* name :
         {"b.JPG", "A.png", "c.jpeg", "a.Bmp", "D.ICO", "e.emf", "f.WMF", "Zeta.Jpeg", "a.png",
          "notes.txt", "photo.jpg.bak", ".hidden.jpg", "noext", "jpg"})
        WriteFile(folder.filePath(name));
    // A folder and a link to nothing, both with matching names, must not be listed as photographs.
    QVERIFY(QDir(folder.path()).mkdir("folder.jpg"));
    QVERIFY(QFile::link(folder.filePath("nowhere"), folder.filePath("dangling.jpg")));

    FileListBox list;
    list.setNameFilters(kMask);
    list.setDirectory(folder.path());
    // Case is ignored first, so "a.Bmp" comes before "A.png" because b precedes p. Names that
    // differ only in case are then ordered with the capital first.
    QCOMPARE(Texts(&list), QStringList({"a.Bmp", "A.png", "a.png", "b.JPG", "c.jpeg", "D.ICO",
                                        "e.emf", "f.WMF", "Zeta.Jpeg"}));
    // Reading a folder makes it the process's current folder.
    QCOMPARE(QFileInfo(QDir::currentPath()).canonicalFilePath(),
             QFileInfo(folder.path()).canonicalFilePath());
    QVERIFY(list.selectedPath().isEmpty());
    // Rows count from zero, so row 3 is "b.JPG".
    list.setCurrentRow(3);
    QCOMPARE(list.selectedPath(), QDir(folder.path()).filePath("b.JPG"));
}

void LoadingTest::foldersOpenByDoubleClickAndDrivesRememberTheirFolder() {
    QTemporaryDir folder;
    const QDir base(folder.path());
    // Made out of order so that the sorting shows. The hidden .git folder must not appear.
    for (const char* name : {"zoo", "Alpha", "beta", ".git"})
        QVERIFY(base.mkdir(name));
    WriteFile(base.filePath("beta/inner.jpg"));

    testing::ScriptedDialogs dialogs;
    MainWindow window(EditionSettings::current(), dialogs);
    QCOMPARE(MainWindowProbe(window).ui().sampleFolders->directory(),
             startFolder_); // both groups start here
    QCOMPARE(MainWindowProbe(window).ui().referenceFolders->directory(), startFolder_);

    DirectoryListBox* folders = MainWindowProbe(window).ui().sampleFolders;
    folders->setDirectory(folder.path());
    const QString path = QDir::cleanPath(folder.path());
    QStringList expected{"/"};
    // The list holds the root, each folder on the way down, then the subfolders. For /tmp/abc that
    // is "/", "tmp", "abc", and then Alpha, beta and zoo.
    expected << path.split('/', Qt::SkipEmptyParts);
    // Counted before the subfolders are added. With /tmp/abc it is 3, so the open folder is row 2
    // and the subfolders start at row 3.
    const int depth = int(expected.size());
    expected << "Alpha"
             << "beta"
             << "zoo";
    QCOMPARE(Texts(folders), expected);
    QCOMPARE(folders->currentRow(), depth - 1);
    QCOMPARE(DirectoryListBox::pathOf(folders->item(0)), QString("/"));
    QCOMPARE(DirectoryListBox::pathOf(folders->item(depth - 1)), path);

    // Row depth is Alpha, so depth + 1 is beta. The signal is emitted directly, which spares the
    // test from showing the window and aiming a mouse.
    emit folders->itemActivated(folders->item(depth + 1)); // double click on "beta"
    QCOMPARE(folders->directory(), path + "/beta");
    QCOMPARE(Texts(MainWindowProbe(window).ui().sampleFiles), QStringList("inner.jpg"));
    QCOMPARE(MainWindowProbe(window).ui().sampleFiles->directory(), path + "/beta");
    // Opening a folder in the sample group must not move the reference group.
    QVERIFY(Texts(MainWindowProbe(window).ui().referenceFiles).isEmpty() ||
            MainWindowProbe(window).ui().referenceFiles->directory() == startFolder_);
    // Beta is open now, but the rows above it are unchanged, so depth - 2 is still the parent of
    // the temporary folder: "/tmp" in the example.
    emit folders->itemActivated(folders->item(depth - 2)); // up to the parent of the folder
    QCOMPARE(folders->directory(), QFileInfo(path).path());

    // The drives: the root first; a drive offers the folder shown on it last.
    DriveComboBox* drives = MainWindowProbe(window).ui().sampleDrives;
    QCOMPARE(drives->drives().value(0), QString("/"));
    folders->setDirectory(path + "/zoo");
    // The temporary folder may lie on a mount of its own, so the test asks which drive holds it
    // instead of assuming the root.
    const QString drive = drives->driveOf(path);
    QCOMPARE(drives->drive(), drive);
    // The drive's own root is shown first, so choosing the drive again must stay there. Going to
    // zoo afterwards replaces the remembered folder.
    folders->setDirectory(drive);
    drives->setDrive(drive);
    QCOMPARE(folders->directory(), drive);
    folders->setDirectory(path + "/zoo");
    // Leaving the drive and coming back is only possible when it is not the root. Otherwise the
    // call below chooses the current drive again, which must keep zoo as well.
    if (drive != "/") {
        drives->setDrive("/");
        QCOMPARE(drives->drive(), QString("/"));
    }
    drives->setDrive(drive);
    QCOMPARE(folders->directory(), path + "/zoo");

    // A folder removed meanwhile: the list shows its nearest remaining ancestor.
    QVERIFY(QDir(path + "/zoo").removeRecursively());
    folders->setDirectory(path + "/zoo");
    QCOMPARE(folders->directory(), path);
}

void LoadingTest::doubleClickInAFileList() {
    QTemporaryDir folder;
    QVERIFY(QFile::copy(Fixture("colour.jpg"), folder.filePath("photo.jpg")));
    testing::ScriptedDialogs dialogs;
    MainWindow window(EditionSettings::current(), dialogs);
    // The mouse events below need a window that is shown and laid out, so that the rows have real
    // positions.
    window.show();
    // Setting the folder list is enough: the file list of the same group follows it.
    MainWindowProbe(window).ui().referenceFolders->setDirectory(folder.path());
    FileListBox* files = MainWindowProbe(window).ui().referenceFiles;
    QCOMPARE(Texts(files), QStringList("photo.jpg"));

    // With nothing selected an empty name goes through: refused, the pane cleared.
    Load(window, Fixture("colour.jpg"), 1);
    files->clearSelection();
    // The point is below the single row, so the double click lands on empty space and selects
    // nothing.
    QTest::mouseDClick(files->viewport(), Qt::LeftButton, {}, QPoint(5, 60));
    QCOMPARE(dialogs.messages(), QStringList(kNotAJpeg));
    QVERIFY(!MainWindowProbe(window).loaded(1));
    QVERIFY(MainWindowProbe(window).ui().referencePicture->shownPicture().isNull());

    const QPoint onName = files->visualItemRect(files->item(0)).center();
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, onName);
    QTest::mouseDClick(files->viewport(), Qt::LeftButton, {}, onName);
    QVERIFY(MainWindowProbe(window).loaded(1));
    QCOMPARE(MainWindowProbe(window).workingPicture(1).size(), QSize(48, 32));
    // Still the one message from the empty double click; the load that succeeded added none.
    QCOMPARE(dialogs.messages().size(), 1);
}

// Runs the same calibration, plot and export on both photographs and compares the files byte for
// byte, so a difference in either reader's pixels that reaches the numbers shows up.
void LoadingTest::aPngOfAJpegsPixelsExportsAsTheJpeg() {
    // The PNG holds, losslessly, the pixels the JPEG decodes to.
    QTemporaryDir scratch;
    QByteArray exported[2];
    const QString photographs[2] = {
        QStringLiteral(PRISMARA_TEST_DATA "/jpeg/colour_420.jpg"),
        QStringLiteral(PRISMARA_TEST_DATA "/png/from_jpeg_colour_420.png")};
    // Each photograph gets its own window, so nothing from the first run can leak into the second
    // export.
    for (int i = 0; i < 2; ++i) {
        testing::ScriptedDialogs dialogs;
        MainWindow window(EditionSettings::current(), dialogs);
        MainWindowProbe probe(window);
        for (int side : {0, 1}) {
            const SideFields& f = probe.fields(side);
            f.blueX->setText("3");
            // The two sides read different lines, (3, 20) to (60, 24) and (3, 30) to (60, 28).
            // Both load the same photograph, so equal lines would make the ratio trivial.
            f.blueY->setText(side == 0 ? "20" : "30");
            f.redX->setText("60");
            f.redY->setText(side == 0 ? "24" : "28");
            probe.takeFields(side);
            Load(window, photographs[i], side);
        }
        probe.ui().bandWidthEdit->setText("5");
        // The band width was typed after the loop had passed the fields on, so they are taken once
        // more before plotting.
        probe.takeFields(0);
        probe.ui().traceGroup->setItemIndex(4); // absorbance: both sides and the ratio
        // The plot comes first, because the export writes out its numbers.
        window.guarded([&] { window.makePlot(); });
        const QString file = scratch.filePath(QString("export%1.txt").arg(i));
        dialogs.saveAnswer = file;
        window.guarded([&] { window.exportText(); });
        QVERIFY2(dialogs.errors().isEmpty(), qPrintable(dialogs.errors().join(' ')));
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        exported[i] = written.readAll();
    }
    // Guards the comparison below: two empty or nearly empty exports would also be equal.
    QVERIFY(exported[0].size() > 1000);
    QCOMPARE(exported[1], exported[0]);
}

void LoadingTest::theListsFollowTheDisk() {
    QTemporaryDir scratch;
    // Resolves symbolic links in the temporary path, so the string comparisons below do not depend
    // on how the system spells it.
    const QString folder = QDir(scratch.path()).canonicalPath();
    WriteFile(folder + "/a.jpg");
    WriteFile(folder + "/b.jpg");
    QVERIFY(QDir(folder).mkdir("first"));
    DirectoryListBox folders;
    FileListBox files;
    files.setNameFilters(kMask);
    // Connected before the folder is set, so that the one setDirectory call fills both lists.
    folders.setFileList(&files);
    folders.setDirectory(folder);
    QCOMPARE(Texts(&files), QStringList({"a.jpg", "b.jpg"}));
    files.setCurrentRow(1); // b.jpg chosen
    QCOMPARE(files.selectedPath(), folder + "/b.jpg");

    // A photograph copied in shows, and the one chosen stays chosen.
    WriteFile(folder + "/c.png");
    // Changes on disk arrive through the event loop, so the comparison is repeated until it holds
    // or times out. A plain QCOMPARE would run before the list had heard of the new file.
    QTRY_COMPARE(Texts(&files), QStringList({"a.jpg", "b.jpg", "c.png"}));
    QCOMPARE(files.selectedPath(), folder + "/b.jpg");
    // One removed goes; so does one renamed, and its new name shows.
    QVERIFY(QFile::remove(folder + "/a.jpg"));
    QTRY_COMPARE(Texts(&files), QStringList({"b.jpg", "c.png"}));
    QCOMPARE(files.selectedPath(), folder + "/b.jpg");
    // A rename counts as one name going and another arriving, so the selection does not follow
    // b.jpg to d.jpg.
    QVERIFY(QFile::rename(folder + "/b.jpg", folder + "/d.jpg"));
    QTRY_COMPARE(Texts(&files), QStringList({"c.png", "d.jpg"}));
    QVERIFY(files.selectedPath().isEmpty()); // the chosen name is gone

    // Folders too: a new one shows among the subfolders, the current folder stays chosen.
    auto subfolders = [&] {
        QStringList names;
        // The slash after the folder's name leaves out its ancestors and the folder itself, so
        // only the rows beneath it remain.
        for (int i = 0; i < folders.count(); ++i)
            if (DirectoryListBox::pathOf(folders.item(i)).startsWith(folder + "/"))
                names << folders.item(i)->text();
        return names;
    };
    QCOMPARE(subfolders(), QStringList({"first"}));
    QVERIFY(QDir(folder).mkdir("second"));
    QTRY_COMPARE(subfolders(), QStringList({"first", "second"}));
    QCOMPARE(DirectoryListBox::pathOf(folders.currentItem()), folder);
    // Opening a folder that is then removed: the lists go back to the nearest one still there.
    folders.setDirectory(folder + "/second");
    QVERIFY(QDir(folder).rmdir("second"));
    QTRY_COMPARE(folders.directory(), folder);
    // Waited for separately, so the test does not require both lists to change in the same turn of
    // the event loop.
    QTRY_COMPARE(files.directory(), folder);
    QCOMPARE(Texts(&files), QStringList({"c.png", "d.jpg"}));
}

void LoadingTest::aPhotographDroppedOnAPaneLoadsIntoItsSide_data() {
    QTest::addColumn<QString>("files");   // fixture names, "|" between two
    QTest::addColumn<int>("target");      // 0, 1: that side's pane; 2: the window beside them
    QTest::addColumn<int>("side");        // the side it loads into, -1 when the drop is refused
    QTest::addColumn<QString>("message"); // what the load says, as loading it otherwise does
    QTest::addColumn<QSize>("size");      // of the photograph loaded
    const QSize none;
    QTest::newRow("a JPEG on the sample pane") << "colour.jpg" << 0 << 0 << "" << QSize(48, 32);
    QTest::newRow("a PNG on the reference pane") << "picture.png" << 1 << 1 << "" << QSize(24, 16);
    QTest::newRow(".JPEG in capitals") << "CAPS.JPEG" << 1 << 1 << "" << QSize(64, 48);
    // The name is enough for the pane to take the drop; the load then finds no JPEG and shows the
    // message. Side is -1 because nothing ends up loaded.
    QTest::newRow("a JPEG by name only") << "text.jpg" << 0 << -1 << kNotAJpeg << none;
    QTest::newRow("a photograph beside the panes") << "colour.jpg" << 2 << -1 << "" << none;
    // An empty message means that the drop is turned away before any load. Opening the same bitmap
    // by path would show the message instead.
    QTest::newRow("a bitmap") << "picture.bmp" << 0 << -1 << "" << none;
    QTest::newRow("a text file") << "notes.txt" << 1 << -1 << "" << none;
    QTest::newRow("two photographs at once") << "colour.jpg|picture.png" << 0 << -1 << "" << none;
}

// A photograph dropped on a pane goes where a double click in that side's file list sends it.
void LoadingTest::aPhotographDroppedOnAPaneLoadsIntoItsSide() {
    QFETCH(QString, files);
    QFETCH(int, target);
    QFETCH(int, side);
    QFETCH(QString, message);
    QFETCH(QSize, size);
    testing::ScriptedDialogs dialogs;
    MainWindow window(EditionSettings::current(), dialogs);
    MainWindowProbe probe(window);
    QStringList paths;
    // A name without "|" splits into a list of one, so single files and pairs take the same path.
    for (const QString& name : files.split('|'))
        paths << Fixture(name);
    QWidget* on = target == 0   ? static_cast<QWidget*>(probe.ui().sampleScroll)
                  : target == 1 ? static_cast<QWidget*>(probe.ui().referenceScroll)
                                : static_cast<QWidget*>(&window);
    const bool taken = testing::DropFiles(on, paths);
    // A drop is taken when a load was tried, whether or not it succeeded. For text.jpg the side is
    // -1 but the message is set, so true is expected; for picture.bmp both conditions fail.
    QCOMPARE(taken, side >= 0 || !message.isEmpty());
    QCOMPARE(dialogs.messages(), message.isEmpty() ? QStringList() : QStringList(message));
    // With side -1 neither index matches, so both sides must be unloaded.
    for (int s : {0, 1})
        QCOMPARE(probe.loaded(s), s == side);
    if (side >= 0)
        QCOMPARE(probe.workingPicture(side).size(), size);
}

// Supplies main with the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is declared in a source file, not a header.
QTEST_MAIN(LoadingTest)
#include "test_loading.moc"
