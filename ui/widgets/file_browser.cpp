// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_browser.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStorageInfo>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>

namespace prismara::ui {

namespace {

constexpr int kPathRole = Qt::UserRole;
constexpr int kLevelRole = Qt::UserRole + 1;
constexpr int kIndentPerLevel = 8;
// Copying a photograph in gives several changes within a moment; the list is read once after.
constexpr int kSettleMs = 100;

// No item is wider than its list: a long name is shortened in the middle, where the view's
// elide mode says, and shown whole in its tip, so no scroll bar across takes a row of the few.
class FittingDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.rwidth() += indent(index);
        if (const auto* view = qobject_cast<const QAbstractItemView*>(option.widget))
            size.setWidth(std::min(size.width(), view->viewport()->width()));
        return size;
    }

protected:
    virtual int indent(const QModelIndex&) const { return 0; }
};

// Draws each folder indented by its depth, so the path reads as a tree.
class IndentingDelegate : public FittingDelegate {
public:
    using FittingDelegate::FittingDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem indented(option);
        indented.rect.setLeft(option.rect.left() + indent(index));
        QStyledItemDelegate::paint(painter, indented, index);
    }

protected:
    int indent(const QModelIndex& index) const override {
        return kIndentPerLevel * index.data(kLevelRole).toInt();
    }
};

// A list that shows its names within its width, for the few rows it has.
void FitNamesToWidth(QListWidget& list, QStyledItemDelegate* delegate) {
    list.setItemDelegate(delegate);
    list.setTextElideMode(Qt::ElideMiddle); // the end of a name, ".jpg" or ".png", stays
    list.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list.setResizeMode(QListView::Adjust); // fitted again when a scroll bar down comes or goes
}

QString CleanAbsolute(const QString& path) {
    return QDir::cleanPath(QDir(path.isEmpty() ? QStringLiteral(".") : path).absolutePath());
}

bool Contains(const QString& root, const QString& folder) {
    if (root == QDir::rootPath())
        return true;
    return folder == root || folder.startsWith(root + QLatin1Char('/'));
}

} // namespace

FolderWatch::FolderWatch(QObject* parent, std::function<void()> changed)
    : QObject(parent), watcher_(new QFileSystemWatcher(this)), settle_(new QTimer(this)),
      changed_(std::move(changed)) {
    settle_->setSingleShot(true);
    settle_->setInterval(kSettleMs);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, settle_, qOverload<>(&QTimer::start));
    connect(settle_, &QTimer::timeout, this, [this] { changed_(); });
}

void FolderWatch::watch(const QStringList& folders) {
    QStringList existing;
    for (const QString& folder : folders)
        if (QFileInfo(folder).isDir() && !existing.contains(folder))
            existing << folder;
    const QStringList watched = watcher_->directories();
    if (watched == existing)
        return;
    if (!watched.isEmpty())
        watcher_->removePaths(watched);
    if (!existing.isEmpty())
        watcher_->addPaths(existing);
}

void SortNamesIgnoringCase(QStringList& names) {
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int order = QString::compare(a, b, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a < b;
    });
}

// --- drives ---

DriveComboBox::DriveComboBox(QWidget* parent) : QComboBox(parent) {
    refreshDrives();
    connect(this, &QComboBox::activated, this, [this](int index) { setDrive(itemText(index)); });
}

void DriveComboBox::setDirectoryList(DirectoryListBox* list) {
    if (dirList_)
        disconnect(dirList_, nullptr, this, nullptr);
    dirList_ = list;
    if (dirList_) {
        connect(dirList_, &DirectoryListBox::directoryChanged, this,
                [this](const QString& folder) { followFolder(folder); });
        if (!dirList_->directory().isEmpty())
            followFolder(dirList_->directory());
    }
}

void DriveComboBox::refreshDrives() {
    QStringList roots;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const QString root = volume.rootPath();
        // Bind-mounted single files (common in containers) are no places to browse.
        if (volume.isValid() && volume.isReady() && root != QDir::rootPath() &&
            QFileInfo(root).isDir() && !roots.contains(root))
            roots << root;
    }
    roots.sort();
    roots.prepend(QDir::rootPath());
    const QString chosen = currentText();
    const QSignalBlocker quiet(this);
    clear();
    addItems(roots);
    setCurrentIndex(std::max(0, findText(chosen.isEmpty() ? QDir::rootPath() : chosen)));
}

QStringList DriveComboBox::drives() const {
    QStringList list;
    for (int i = 0; i < count(); ++i)
        list << itemText(i);
    return list;
}

QString DriveComboBox::driveOf(const QString& folder) const {
    QString best = QDir::rootPath();
    for (int i = 0; i < count(); ++i) {
        const QString root = itemText(i);
        if (root.size() > best.size() && Contains(root, folder))
            best = root;
    }
    return best;
}

void DriveComboBox::setDrive(const QString& root) {
    QString folder = currentFolders_.value(root, root);
    if (!QFileInfo(folder).isDir())
        folder = root;
    if (dirList_)
        dirList_->setDirectory(folder); // comes back through followFolder
    else
        followFolder(folder);
}

void DriveComboBox::followFolder(const QString& folder) {
    const QString root = driveOf(folder);
    currentFolders_.insert(root, folder);
    const QSignalBlocker quiet(this);
    setCurrentIndex(std::max(0, findText(root)));
}

void DriveComboBox::showPopup() {
    refreshDrives();
    if (dirList_ && !dirList_->directory().isEmpty())
        followFolder(dirList_->directory());
    QComboBox::showPopup();
}

// --- folders ---

DirectoryListBox::DirectoryListBox(QWidget* parent) : QListWidget(parent) {
    FitNamesToWidth(*this, new IndentingDelegate(this));
    // A double click (or Enter) opens a folder.
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        if (item)
            setDirectory(pathOf(item));
    });
}

void DirectoryListBox::setFileList(FileListBox* list) {
    fileList_ = list;
    if (fileList_ && !directory_.isEmpty())
        fileList_->setDirectory(directory_);
}

QString DirectoryListBox::pathOf(const QListWidgetItem* item) {
    return item ? item->data(kPathRole).toString() : QString();
}

void DirectoryListBox::setDirectory(const QString& path) {
    QString folder = CleanAbsolute(path);
    // A folder removed or renamed meanwhile: show the nearest one that is still there.
    while (!QFileInfo(folder).isDir() && folder != QDir::rootPath())
        folder = CleanAbsolute(folder + QStringLiteral("/.."));
    directory_ = folder;

    QListWidgetItem* current = fill(folder);
    setCurrentItem(current);
    scrollToItem(current);

    if (fileList_)
        fileList_->setDirectory(folder);
    emit directoryChanged(folder);
}

QListWidgetItem* DirectoryListBox::fill(const QString& folder) {
    if (!watch_)
        watch_ = new FolderWatch(this, [this] { followDisk(); });
    // The parent too: it tells when the folder itself is removed or renamed.
    watch_->watch({folder, CleanAbsolute(folder + QStringLiteral("/.."))});
    clear();
    QStyle* style = this->style() ? this->style() : QApplication::style();
    const QIcon open = style->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style->standardIcon(QStyle::SP_DirClosedIcon);
    auto add = [this](const QString& text, const QString& full, int level, const QIcon& icon) {
        auto* item = new QListWidgetItem(icon, text, this);
        item->setData(kPathRole, full);
        item->setData(kLevelRole, level);
        item->setToolTip(full);
        return item;
    };

    QListWidgetItem* current = add(QDir::rootPath(), QDir::rootPath(), 0, open);
    QString walked;
    int level = 0;
    for (const QString& part : folder.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        walked += QLatin1Char('/') + part;
        current = add(part, walked, ++level, open);
    }
    QStringList subfolders =
        QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
    SortNamesIgnoringCase(subfolders);
    const QDir base(folder);
    for (const QString& name : subfolders)
        add(name, base.filePath(name), level + 1, closed);
    return current;
}

void DirectoryListBox::followDisk() {
    if (directory_.isEmpty())
        return;
    if (!QFileInfo(directory_).isDir()) {
        setDirectory(directory_); // the nearest ancestor still there, the file list with it
        return;
    }
    const QString chosen = pathOf(currentItem());
    const int scrolled = verticalScrollBar() ? verticalScrollBar()->value() : 0;
    QListWidgetItem* current = fill(directory_);
    for (int i = 0; i < count(); ++i)
        if (pathOf(item(i)) == chosen)
            current = item(i);
    setCurrentItem(current);
    if (verticalScrollBar())
        verticalScrollBar()->setValue(scrolled);
}

// --- files ---

FileListBox::FileListBox(QWidget* parent) : QListWidget(parent) {
    FitNamesToWidth(*this, new FittingDelegate(this));
}

void FileListBox::setNameFilters(const QStringList& patterns) {
    mask_ = patterns;
    if (!directory_.isEmpty())
        setDirectory(directory_);
}

QStringList FileListBox::matchingFiles(const QString& folder, const QStringList& mask) {
    // Without QDir::CaseSensitive the patterns match in any letter case; without Hidden and
    // System, dot files, devices, pipes, sockets and dangling links stay out.
    QStringList names = QDir(folder).entryList(mask, QDir::Files, QDir::Unsorted);
    SortNamesIgnoringCase(names);
    return names;
}

void FileListBox::setDirectory(const QString& path) {
    directory_ = CleanAbsolute(path);
    // The folder being read becomes the process's current folder, where the open dialog starts.
    QDir::setCurrent(directory_);
    if (!watch_)
        watch_ = new FolderWatch(this, [this] { followDisk(); });
    watch_->watch({directory_});
    showNames(matchingFiles(directory_, mask_));
}

void FileListBox::showNames(const QStringList& names) {
    clear();
    addItems(names);
    // A long name is shortened to the list's width: its tip shows the whole of it.
    for (int i = 0; i < count(); ++i)
        item(i)->setToolTip(item(i)->text());
}

void FileListBox::showLoaded(const QString& path) {
    const QFileInfo file(path);
    int row = -1;
    if (CleanAbsolute(file.absolutePath()) == directory_)
        for (int i = 0; i < count() && row < 0; ++i)
            if (item(i)->text() == file.fileName())
                row = i;
    if (row >= 0)
        setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    else
        clearSelection();
}

void FileListBox::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !selectedPath().isEmpty()) {
        emit chosenByKey();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void FileListBox::followDisk() {
    if (directory_.isEmpty())
        return;
    const QStringList names = matchingFiles(directory_, mask_);
    QStringList shown;
    for (int i = 0; i < count(); ++i)
        shown << item(i)->text();
    if (names == shown)
        return;
    const QListWidgetItem* chosen = currentItem();
    const QString current = chosen ? chosen->text() : QString();
    const bool selected = chosen && chosen->isSelected();
    const int scrolled = verticalScrollBar() ? verticalScrollBar()->value() : 0;
    showNames(names);
    watch_->watch({directory_}); // a folder made again under the same name is a new one to watch
    if (const int row = names.indexOf(current); chosen && row >= 0) {
        setCurrentRow(row, selected ? QItemSelectionModel::ClearAndSelect
                                    : QItemSelectionModel::NoUpdate);
    }
    if (verticalScrollBar())
        verticalScrollBar()->setValue(scrolled);
}

QString FileListBox::selectedPath() const {
    const QListWidgetItem* item = currentItem();
    if (!item || !item->isSelected())
        return QString();
    return QDir(directory_).filePath(item->text());
}

void FileListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    QListWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit doubleClickedAnywhere();
}

} // namespace prismara::ui

// The meta-object code, compiled with this file instead of in a translation unit of its own.
#include "moc_file_browser.cpp"
