// SPDX-License-Identifier: GPL-3.0-or-later
// Files dropped on the window: a photograph on a side's picture pane loads into that side, a
// measurement anywhere on the window opens, each as its menu command does.
#include "main_window.h"

#include "file_patterns.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include <functional>

namespace prismara::ui {

namespace {

// The one local file a drag carries; empty for none, several, or one that is not local.
QString DraggedFile(const QMimeData* data) {
    if (!data || !data->hasUrls())
        return QString();
    const QList<QUrl> urls = data->urls();
    return urls.size() == 1 && urls.front().isLocalFile() ? urls.front().toLocalFile() : QString();
}

// Takes the drags of files onto one widget for the window: `takes` says whether a file is for
// it, and `dropped` gets the file dropped.
class FileDropTarget : public QObject {
public:
    FileDropTarget(QWidget& widget, std::function<bool(const QString&)> takes,
                   std::function<void(const QString&)> dropped)
        : QObject(&widget), takes_(std::move(takes)), dropped_(std::move(dropped)) {
        widget.setAcceptDrops(true);
        widget.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
            return false;
        auto* drag = static_cast<QDropEvent*>(event); // the base of the enter and move events
        const QString file = DraggedFile(drag->mimeData());
        if (file.isEmpty() || !takes_(file))
            return false; // left to the widget, which refuses it
        // Copied, as a file manager says it: the file stays where it is.
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        if (type == QEvent::Drop) // after the drop has ended: a message must not hold it up
            QTimer::singleShot(0, this, [this, file] { dropped_(file); });
        return true;
    }

private:
    std::function<bool(const QString&)> takes_;
    std::function<void(const QString&)> dropped_;
};

} // namespace

void MainWindow::connectDrops() {
    const auto isMeasurement = [](const QString& file) {
        return MatchesPatterns(file, MeasurementPatterns());
    };
    const auto open = [this](const QString& file) {
        command([this, &file] { openMeasurementFile(file); });
    };
    new FileDropTarget(*this, isMeasurement, open);
    for (Side side : kBothSides)
        new FileDropTarget(
            *paneOf(side),
            [isMeasurement](const QString& file) {
                return isMeasurement(file) || MatchesPatterns(file, PhotographPatterns());
            },
            [this, side, isMeasurement, open](const QString& file) {
                if (isMeasurement(file))
                    open(file);
                else
                    command([this, side, &file] { loadSpectrumImage(file, side); });
            });
}

} // namespace prismara::ui
