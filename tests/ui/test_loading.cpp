// SPDX-License-Identifier: GPL-3.0-or-later
// Loading photographs: each kind of file, the open dialog, and the file-browsing groups.
#include "form1.h"
#include "scripted_dialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using namespace prismara;
using namespace prismara::ui;

namespace {

const QString kNotAJpeg = QStringLiteral("When is a JPG not a JPG?");
const QStringList kMask = {"*.png", "*.jpg", "*.jpeg", "*.bmp", "*.ico", "*.emf", "*.wmf"};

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
    QImage bitmap;
    const uchar* bitmapMemory;
    QImage pane;
    QSize paneSize;
    bool loaded;
    bool buttons;

    SideSnapshot(TForm1& form, int side)
        : bitmap(form.BitmapOf(side)), bitmapMemory(form.BitmapOf(side).constBits()),
          pane(form.PictureOf(side)->picture()), paneSize(form.PictureOf(side)->size()),
          loaded(form.LoadedOf(side)), buttons(form.Button1->isEnabled()) {}
};

void Load(TForm1& form, const QString& path, int side) {
    form.Guarded([&] { form.LoadSpectrumImage(path, side); });
}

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

Q_DECLARE_METATYPE(Outcome)

class LoadingTest : public QObject {
    Q_OBJECT
private slots:
    void init() { startFolder_ = QDir::currentPath(); }
    void cleanup() { QDir::setCurrent(startFolder_); }

    void outcomeOfEachKindOfFile_data();
    void outcomeOfEachKindOfFile();
    void loadingKeepsTypedCalibrationAndRedrawsMarkers();
    void aFieldHoldingNoNumberStillShowsTheNewPicture();
    void reloadingTheSameSizeReusesTheSidesMemory();
    void openDialogLoadsTheConfirmedFile();
    void fileListShowsMatchingFilesInOrder();
    void foldersOpenByDoubleClickAndDrivesRememberTheirFolder();
    void doubleClickInAFileList();

private:
    QString startFolder_;
};

void LoadingTest::outcomeOfEachKindOfFile_data() {
    QTest::addColumn<QString>("file"); // fixture name; "dir:" and "unreadable:" are made here
    QTest::addColumn<int>("side");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QSize>("size");     // Decoded: the picture's size
    QTest::addColumn<QString>("detail"); // Decoded: "grey" or ""; Unchanged: part of the error
    const QSize none;
    using O = Outcome;
    QTest::newRow(".jpg") << "colour.jpg" << 0 << O::Decoded << QSize(48, 32) << "";
    QTest::newRow(".JPEG") << "CAPS.JPEG" << 1 << O::Decoded << QSize(64, 48) << "";
    QTest::newRow("truncated") << "truncated.jpg" << 0 << O::Decoded << QSize(64, 48) << "";
    QTest::newRow("grey") << "grey.jpg" << 1 << O::Decoded << QSize(21, 13) << "grey";
    QTest::newRow("PNG") << "picture.png" << 0 << O::OtherShown << none << "";
    QTest::newRow("BMP") << "picture.bmp" << 1 << O::OtherShown << none << "";
    QTest::newRow("ICO") << "picture.ico" << 0 << O::OtherShown << none << "";
    QTest::newRow("EMF") << "picture.emf" << 0 << O::Cleared << none << "";
    QTest::newRow("WMF") << "picture.wmf" << 1 << O::Cleared << none << "";
    QTest::newRow("unknown extension") << "notes.txt" << 0 << O::Cleared << none << "";
    QTest::newRow("no extension") << "colour_noext" << 1 << O::Cleared << none << "";
    QTest::newRow("empty name") << "" << 0 << O::Cleared << none << "";
    QTest::newRow("text named .jpg") << "text.jpg" << 1 << O::Cleared << none << "";
    QTest::newRow("PNG named .jpg") << "png_inside.jpg" << 0 << O::Cleared << none << "";
    QTest::newRow("invalid bitmap data") << "broken.bmp" << 0 << O::Cleared << none << "";
    QTest::newRow("zero-byte .jpg") << "empty.jpg" << 0 << O::Unchanged << none << "Empty input";
    QTest::newRow("fails while decoding")
        << "soi_only.jpg" << 1 << O::Unchanged << none << "contains no image";
    QTest::newRow("fails after the header")
        << "bad_later_scan.jpg" << 0 << O::Unchanged << none << "Invalid component ID 9";
    QTest::newRow("beyond the size bound")
        << "claims_8193x8192.jpg" << 0 << O::Unchanged << none << "8193 x 8192";
    QTest::newRow("PNG reader fails") << "broken.png" << 1 << O::Unchanged << none << "broken.png";
    QTest::newRow("missing .jpg") << "missing.jpg" << 0 << O::Unchanged << none
                                  << "No such file or directory";
    QTest::newRow("missing .png") << "missing.png" << 1 << O::Unchanged << none
                                  << "No such file or directory";
    QTest::newRow("folder named .jpg") << "dir:x.jpg" << 0 << O::Unchanged << none << "directory";
    QTest::newRow("folder named .BMP") << "dir:x.BMP" << 1 << O::Unchanged << none << "directory";
    QTest::newRow("no read permission")
        << "unreadable:x.jpg" << 0 << O::Unchanged << none << "Permission denied";
}

void LoadingTest::outcomeOfEachKindOfFile() {
    QFETCH(QString, file);
    QFETCH(int, side);
    QFETCH(Outcome, outcome);
    QFETCH(QSize, size);
    QFETCH(QString, detail);

    QTemporaryDir scratch;
    QString path = file.isEmpty() ? QString() : Fixture(file);
    if (file.startsWith("dir:")) {
        path = scratch.filePath(file.mid(4));
        QVERIFY(QDir().mkpath(path));
    } else if (file.startsWith("unreadable:")) {
        if (::geteuid() == 0)
            QSKIP("permissions do not bind the superuser; the folder rows cover unreadable files");
        path = scratch.filePath(file.mid(11));
        QFile::copy(Fixture("colour.jpg"), path);
        QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
    }
    const int other = 1 - side;

    // Once on a fresh window, once after a picture of another size was loaded into the side.
    for (const bool preloaded : {false, true}) {
        testing::ScriptedDialogs dialogs;
        TForm1 form(EditionSettings::current(), dialogs);
        if (preloaded) {
            Load(form, Fixture(file == "CAPS.JPEG" ? "colour.jpg" : "CAPS.JPEG"), side);
            QVERIFY(form.LoadedOf(side));
            dialogs.clear();
        }
        const SideSnapshot before(form, side);
        Load(form, path, side);

        const QImage& pane = form.PictureOf(side)->picture();
        switch (outcome) {
        case Outcome::Decoded: {
            QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.errors().join(' ')));
            const QImage& bitmap = form.BitmapOf(side);
            QCOMPARE(bitmap.size(), size);
            QCOMPARE(bitmap.format(),
                     detail == "grey" ? QImage::Format_Grayscale8 : QImage::Format_BGR888);
            QCOMPARE(pane.size(), size);
            QCOMPARE(form.PictureOf(side)->size(), size); // one picture pixel per pane pixel
            // Away from the markers in the top-left corner, the pane shows the decoded pixels.
            QCOMPARE(pane.pixel(size.width() - 1, size.height() - 1),
                     bitmap.pixel(size.width() - 1, size.height() - 1));
            QVERIFY(form.LoadedOf(side));
            QVERIFY(form.Button1->isEnabled() && form.Button2->isEnabled());
            break;
        }
        case Outcome::OtherShown:
        case Outcome::Cleared:
            QCOMPARE(dialogs.messages(), QStringList(kNotAJpeg));
            QVERIFY(dialogs.errors().isEmpty());
            if (outcome == Outcome::OtherShown) {
                QCOMPARE(pane.convertToFormat(QImage::Format_RGB32),
                         QImage(path).convertToFormat(QImage::Format_RGB32));
                QCOMPARE(form.PictureOf(side)->size(), QSize(24, 16));
            } else {
                QVERIFY(pane.isNull());
            }
            QVERIFY(!form.LoadedOf(side));
            QCOMPARE(form.BitmapOf(side).constBits(), before.bitmapMemory);
            QCOMPARE(form.Button1->isEnabled(), before.buttons);
            QCOMPARE(form.Button2->isEnabled(), before.buttons);
            break;
        case Outcome::Unchanged:
            QVERIFY(dialogs.messages().isEmpty());
            QCOMPARE(dialogs.errors().size(), 1);
            QVERIFY2(dialogs.errors().first().contains(detail),
                     qPrintable(dialogs.errors().first()));
            QCOMPARE(pane, before.pane);
            QCOMPARE(form.PictureOf(side)->size(), before.paneSize);
            QCOMPARE(form.BitmapOf(side), before.bitmap);
            QCOMPARE(form.BitmapOf(side).constBits(), before.bitmapMemory);
            QCOMPARE(form.LoadedOf(side), before.loaded);
            QCOMPARE(form.Button1->isEnabled(), before.buttons);
            QCOMPARE(form.Button2->isEnabled(), before.buttons);
            break;
        }
        QVERIFY(!form.LoadedOf(other)); // the other side is never touched
        QVERIFY(form.BitmapOf(other).isNull());
    }
}

void LoadingTest::loadingKeepsTypedCalibrationAndRedrawsMarkers() {
    testing::ScriptedDialogs dialogs;
    TForm1 form(EditionSettings::current(), dialogs);
    form.Edit1->setText("410.0");
    form.Edit2->setText("10");
    form.Edit3->setText("8");
    form.Edit5->setText("40");
    form.Edit6->setText("20");
    form.Edit7->setText("5");
    form.Sample.Count = 3; // the most recent plot's numbers stay until the next one
    form.Sample.Total[0] = 7.0;

    const QRgb red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255);
    for (const QString& name : {QString("colour.jpg"), QString("CAPS.JPEG")}) {
        Load(form, Fixture(name), 0);
        QVERIFY(dialogs.shown.isEmpty());
        QCOMPARE(form.Edit2->text(), QString("10"));
        QCOMPARE(form.Edit1->text(), QString("410.0"));
        QCOMPARE(form.Sample.BlueWavelength, 410.0);
        QCOMPARE(form.Sample.BlueX, 10);
        QCOMPARE(form.Sample.RedY, 20);
        QCOMPARE(form.Sample.SpectrumWidth, 5);
        QCOMPARE(form.Sample.Count, 3);
        QCOMPARE(form.Sample.Total[0], 7.0);
        const QImage& pane = form.Image1->picture();
        QCOMPARE(pane.size(), form.SampleBitmap.size());
        QCOMPARE(pane.pixel(40 - 4, 20 + 3), red);     // red square, lower-left corner
        QCOMPARE(pane.pixel(10 - 4, 8 - 3), blue);     // blue square, left side
        QCOMPARE(pane.pixel(20, 12), qRgb(0, 255, 0)); // centre line, over the red quarter
        QCOMPARE(pane.pixel(20, 10), qRgb(0, 128, 0)); // upper band edge, 2 pixels above
        // The working bitmap stays clean: red there.
        QVERIFY(qRed(form.SampleBitmap.pixel(20, 12)) > 200);
        QVERIFY(qGreen(form.SampleBitmap.pixel(20, 12)) < 50);
    }
}

void LoadingTest::aFieldHoldingNoNumberStillShowsTheNewPicture() {
    testing::ScriptedDialogs dialogs;
    TForm1 form(EditionSettings::current(), dialogs);
    form.Edit9->setText("1x"); // still being typed when the load runs
    Load(form, Fixture("CAPS.JPEG"), 1);
    QCOMPARE(dialogs.errors(), QStringList("'1x' is not a valid integer value"));
    QVERIFY(form.ReferenceLoaded);
    QCOMPARE(form.Image2->picture(), form.ReferenceBitmap.convertToFormat(QImage::Format_RGB32));
    QCOMPARE(form.Image2->size(), QSize(64, 48));
}

void LoadingTest::reloadingTheSameSizeReusesTheSidesMemory() {
    testing::ScriptedDialogs dialogs;
    TForm1 form(EditionSettings::current(), dialogs);
    QList<const uchar*> working, shown;
    for (int i = 0; i < 4; ++i) {
        Load(form, Fixture("colour.jpg"), 0);
        working << form.SampleBitmap.constBits();
        shown << form.Image1->picture().constBits();
    }
    QVERIFY(dialogs.shown.isEmpty());
    // Two decode buffers take turns, and the pane keeps its one copy: three in all.
    QCOMPARE(working[2], working[0]);
    QCOMPARE(working[3], working[1]);
    QVERIFY(working[0] != working[1]);
    QCOMPARE(shown[3], shown[0]);
    QCOMPARE(form.SpareBitmaps[0].constBits(), working[2]);
    QVERIFY(form.SpareBitmaps[1].isNull());
    // A picture of another size: the old memory could not serve it again, so it goes.
    Load(form, Fixture("CAPS.JPEG"), 0);
    QVERIFY(form.SpareBitmaps[0].isNull());
}

void LoadingTest::openDialogLoadsTheConfirmedFile() {
    testing::ScriptedDialogs dialogs;
    TForm1 form(EditionSettings::current(), dialogs);
    dialogs.openAnswer = Fixture("colour.jpg");
    form.LoadSampleLeft1->trigger();
    QCOMPARE(dialogs.openRequests.size(), 1);
    const OpenFileRequest& first = dialogs.openRequests[0];
    QCOMPARE(first.filter, QString("JPeg Files (*.JPG) | *.JPG"));
    QCOMPARE(first.patterns, QStringList({"*.jpg", "*.jpeg"}));
    QCOMPARE(first.folder, QString("."));
    QVERIFY(first.selectedFile.isEmpty());
    QVERIFY(form.SampleLoaded && !form.ReferenceLoaded);

    dialogs.openAnswer = Fixture("CAPS.JPEG");
    form.LoadReferenceRight1->trigger();
    QCOMPARE(dialogs.openRequests[1].selectedFile, Fixture("colour.jpg")); // one dialog for both
    QCOMPARE(form.ReferenceBitmap.size(), QSize(64, 48));

    // Cancel: nothing changes, and the file confirmed last is still the one offered.
    const SideSnapshot before(form, 0);
    dialogs.openAnswer.reset();
    form.LoadSampleLeft1->trigger();
    QCOMPARE(dialogs.openRequests[2].selectedFile, Fixture("CAPS.JPEG"));
    QCOMPARE(form.SampleBitmap.constBits(), before.bitmapMemory);
    QCOMPARE(form.Image1->picture(), before.pane);
    QVERIFY(form.SampleLoaded);
    QCOMPARE(form.LastOpenedFile, Fixture("CAPS.JPEG"));
    QVERIFY(dialogs.shown.isEmpty());
}

void LoadingTest::fileListShowsMatchingFilesInOrder() {
    QTemporaryDir folder;
    for (const char* name :
         {"b.JPG", "A.png", "c.jpeg", "a.Bmp", "D.ICO", "e.emf", "f.WMF", "Zeta.Jpeg", "a.png",
          "notes.txt", "photo.jpg.bak", ".hidden.jpg", "noext", "jpg"})
        WriteFile(folder.filePath(name));
    QVERIFY(QDir(folder.path()).mkdir("folder.jpg"));
    QVERIFY(QFile::link(folder.filePath("nowhere"), folder.filePath("dangling.jpg")));

    FileListBox list;
    list.setMask(kMask);
    list.setDirectory(folder.path());
    QCOMPARE(Texts(&list), QStringList({"a.Bmp", "A.png", "a.png", "b.JPG", "c.jpeg", "D.ICO",
                                        "e.emf", "f.WMF", "Zeta.Jpeg"}));
    // Reading a folder makes it the process's current folder.
    QCOMPARE(QFileInfo(QDir::currentPath()).canonicalFilePath(),
             QFileInfo(folder.path()).canonicalFilePath());
    QVERIFY(list.selectedPath().isEmpty());
    list.setCurrentRow(3);
    QCOMPARE(list.selectedPath(), QDir(folder.path()).filePath("b.JPG"));
}

void LoadingTest::foldersOpenByDoubleClickAndDrivesRememberTheirFolder() {
    QTemporaryDir folder;
    const QDir base(folder.path());
    for (const char* name : {"zoo", "Alpha", "beta", ".git"})
        QVERIFY(base.mkdir(name));
    WriteFile(base.filePath("beta/inner.jpg"));

    testing::ScriptedDialogs dialogs;
    TForm1 form(EditionSettings::current(), dialogs);
    QCOMPARE(form.DirectoryListBox1->directory(), startFolder_); // both groups start here
    QCOMPARE(form.DirectoryListBox2->directory(), startFolder_);

    DirectoryListBox* folders = form.DirectoryListBox1;
    folders->setDirectory(folder.path());
    const QString path = QDir::cleanPath(folder.path());
    QStringList expected{"/"};
    expected << path.split('/', Qt::SkipEmptyParts);
    const int depth = int(expected.size());
    expected << "Alpha"
             << "beta"
             << "zoo";
    QCOMPARE(Texts(folders), expected);
    QCOMPARE(folders->currentRow(), depth - 1);
    QCOMPARE(DirectoryListBox::pathOf(folders->item(0)), QString("/"));
    QCOMPARE(DirectoryListBox::pathOf(folders->item(depth - 1)), path);

    emit folders->itemActivated(folders->item(depth + 1)); // double click on "beta"
    QCOMPARE(folders->directory(), path + "/beta");
    QCOMPARE(Texts(form.FileListBox1), QStringList("inner.jpg"));
    QCOMPARE(form.FileListBox1->directory(), path + "/beta");
    QVERIFY(Texts(form.FileListBox2).isEmpty() || form.FileListBox2->directory() == startFolder_);
    emit folders->itemActivated(folders->item(depth - 2)); // up to the parent of the folder
    QCOMPARE(folders->directory(), QFileInfo(path).path());

    // The drives: the root first; a drive offers the folder shown on it last.
    DriveComboBox* drives = form.DriveComboBox1;
    QCOMPARE(drives->drives().value(0), QString("/"));
    folders->setDirectory(path + "/zoo");
    const QString drive = drives->driveOf(path);
    QCOMPARE(drives->drive(), drive);
    folders->setDirectory(drive);
    drives->setDrive(drive);
    QCOMPARE(folders->directory(), drive);
    folders->setDirectory(path + "/zoo");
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
    TForm1 form(EditionSettings::current(), dialogs);
    form.show();
    form.DirectoryListBox2->setDirectory(folder.path());
    FileListBox* files = form.FileListBox2;
    QCOMPARE(Texts(files), QStringList("photo.jpg"));

    // With nothing selected an empty name goes through: refused, the pane cleared.
    Load(form, Fixture("colour.jpg"), 1);
    files->clearSelection();
    QTest::mouseDClick(files->viewport(), Qt::LeftButton, {}, QPoint(5, 60));
    QCOMPARE(dialogs.messages(), QStringList(kNotAJpeg));
    QVERIFY(!form.ReferenceLoaded);
    QVERIFY(form.Image2->picture().isNull());

    const QPoint onName = files->visualItemRect(files->item(0)).center();
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, onName);
    QTest::mouseDClick(files->viewport(), Qt::LeftButton, {}, onName);
    QVERIFY(form.ReferenceLoaded);
    QCOMPARE(form.ReferenceBitmap.size(), QSize(48, 32));
    QCOMPARE(dialogs.messages().size(), 1);
}

QTEST_MAIN(LoadingTest)
#include "test_loading.moc"
