// SPDX-License-Identifier: GPL-3.0-or-later
// Loading photographs into a side.
#include "main_window.h"

#include "file_patterns.h"
#include "native_path.h"

#include "jpeg_decoder.h"
#include "photo_file.h"
#include "photograph_settings.h"
#include "picture_image.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace prismara::ui {

namespace {

const QString kNotAJpeg = QString::fromLatin1(kNotAJpegMessage);

// The reader a file gets, by its name's extension in any letter case: a photograph's by the
// core's rule, the pictures only shown before they are refused by their own.
enum class PictureKind { Jpeg, Png, Bmp, Icon, Metafile, Unknown };

PictureKind KindOf(const QString& fileName) {
    switch (PhotoKindOf(NativePath(fileName))) {
    case PhotoKind::Jpeg:
        return PictureKind::Jpeg;
    case PhotoKind::Png:
        return PictureKind::Png;
    case PhotoKind::Unknown:
        break;
    }
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("bmp"))
        return PictureKind::Bmp;
    if (suffix == QLatin1String("ico"))
        return PictureKind::Icon;
    if (suffix == QLatin1String("emf") || suffix == QLatin1String("wmf"))
        return PictureKind::Metafile;
    return PictureKind::Unknown;
}

// Refuses, with the system's reason, a file that cannot be opened for reading or is a folder.
void CheckReadable(const QString& fileName) {
    const std::string path = NativePath(fileName);
    int error = 0;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
    } else {
        struct stat status {};
        if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode))
            error = EISDIR;
        ::close(fd);
    }
    if (error != 0)
        throw std::runtime_error("Cannot open file \"" + fileName.toStdString() +
                                 "\": " + std::strerror(error));
}

// Reads a picture that is neither a JPEG nor a PNG, only to show it before it is refused. A null
// image means the reader found no valid picture. Throws when the file cannot be read.
QImage ReadOtherPicture(const QString& fileName, PictureKind kind) {
    if (kind == PictureKind::Unknown)
        return QImage(); // no reader takes this name, the empty one included
    CheckReadable(fileName);
    if (kind == PictureKind::Metafile)
        return QImage(); // Qt has no reader for Windows metafiles
    QImageReader reader(fileName, kind == PictureKind::Bmp ? QByteArrayLiteral("bmp")
                                                           : QByteArrayLiteral("ico"));
    reader.setAutoDetectImageFormat(false); // the extension chooses the reader, not the content
    QImage image;
    return reader.read(&image) ? image : QImage();
}

// Why a photograph could not be decoded, naming the file where the decoder's text does not.
std::string DecodeFailure(const QString& fileName, PictureKind kind, const std::string& reason) {
    const std::string name = fileName.toStdString();
    if (kind != PictureKind::Png || reason.find(name) != std::string::npos)
        return reason;
    return "Cannot read PNG picture \"" + name + "\": " + reason;
}

// The pointer shows the program busy while a photograph decodes; a message shown after
// it sees the ordinary pointer again.
class BusyPointer {
public:
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

} // namespace

OpenFileRequest MainWindow::photoOpenRequest() {
    OpenFileRequest request;
    request.filter = QStringLiteral("JPeg and PNG Files (*.JPG *.PNG) | *.JPG;*.PNG");
    // Our file systems tell letter cases apart: a photo.jpg or a .jpeg must show too.
    request.patterns = PhotographPatterns();
    return request;
}

void MainWindow::loadThroughOpenDialog(Side side) {
    OpenFileRequest request = photoOpenRequest();
    request.folder = QStringLiteral(".");
    request.selectedFile = lastOpenedFile_;
    const std::optional<QString> chosen = dialogs_.getOpenFileName(this, request);
    if (!chosen)
        return;
    lastOpenedFile_ = *chosen;
    loadSpectrumImage(*chosen, side);
}

void MainWindow::loadSpectrumImage(const QString& FileName, Side side) {
    const MeasurementSession::Batch batch(session_);
    PictureControl* pane = pictureOf(side);

    const PictureKind kind = KindOf(FileName);
    if (kind != PictureKind::Jpeg && kind != PictureKind::Png) {
        // Shown, then refused; the side's pixels, markers and buttons stay as they are.
        QImage other = [&] {
            BusyPointer busy;
            return ReadOtherPicture(FileName, kind);
        }();
        if (other.isNull()) {
            pane->clearPicture();
        } else {
            paneOf(side)->showNewPicture(other.size());
            pane->setPicture(std::move(other));
        }
        showMessage(kNotAJpeg);
        session_.refusePhotograph(side);
        return;
    }

    // The session decodes into new memory: a failure halfway leaves the side's photograph, the
    // pane and the loaded state exactly as they were.
    const DecodeResult result = [&] {
        BusyPointer busy;
        return session_.loadPhotograph(side, NativePath(FileName));
    }();
    switch (result.status) {
    case DecodeStatus::Ok:
        break; // a truncated file shows what it holds, the rest filled in grey
    case DecodeStatus::NotJpeg:
        pane->clearPicture();
        showMessage(kNotAJpeg);
        session_.refusePhotograph(side);
        return;
    case DecodeStatus::NotPng: // names the file and what it starts with
        throw std::runtime_error(result.message);
    case DecodeStatus::Failed:
    case DecodeStatus::TooLarge:
        throw std::runtime_error(DecodeFailure(FileName, kind, result.message));
    }

    // The old pixels are gone, and the pane shared them: it takes the new ones at once.
    const QImage working = bitmapOf(side);
    pane->setMarkedPicture(working, {});
    paneOf(side)->showNewPicture(working.size()); // the whole of a large photograph
    (side == Side::Sample ? ui_.sampleFiles : ui_.referenceFiles)->showLoaded(FileName);
    // The markers over the new picture follow when the command ends (showMarkers).
    ui_.makePlotButton->setEnabled(true);
    ui_.exportButton->setEnabled(true);
}

void MainWindow::sampleFileChosen() {
    loadSpectrumImage(ui_.sampleFiles->selectedPath(), Side::Sample);
}
void MainWindow::referenceFileChosen() {
    loadSpectrumImage(ui_.referenceFiles->selectedPath(), Side::Reference);
}
void MainWindow::loadSampleFromDialog() {
    loadThroughOpenDialog(Side::Sample);
}
void MainWindow::loadReferenceFromDialog() {
    loadThroughOpenDialog(Side::Reference);
}

} // namespace prismara::ui
