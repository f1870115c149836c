// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_browser.h"

#include <QDir>

namespace prismara::ui {

DriveComboBox::DriveComboBox(QWidget* parent) : QComboBox(parent) {
    addItem(QDir::rootPath());
}

void DriveComboBox::setDirList(DirectoryListBox* list) { dirList_ = list; }

DirectoryListBox::DirectoryListBox(QWidget* parent) : QListWidget(parent) {}

void DirectoryListBox::setFileList(FileListBox* list) { fileList_ = list; }

void DirectoryListBox::setDirectory(const QString& path) {
    directory_ = QDir(path).absolutePath();
    clear();
    addItem(directory_);
    if (fileList_)
        fileList_->setDirectory(directory_);
    emit directoryChanged(directory_);
}

FileListBox::FileListBox(QWidget* parent) : QListWidget(parent) {}

void FileListBox::setMask(const QStringList& patterns) {
    mask_ = patterns;
    if (!directory_.isEmpty())
        setDirectory(directory_);
}

void FileListBox::setDirectory(const QString& path) {
    directory_ = QDir(path).absolutePath();
    clear();
    QDir dir(directory_);
    dir.setNameFilters(mask_);
    dir.setFilter(QDir::Files);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    addItems(dir.entryList());
}

QString FileListBox::selectedPath() const {
    const QListWidgetItem* item = currentItem();
    if (!item || !item->isSelected())
        return QString();
    return QDir(directory_).filePath(item->text());
}

} // namespace prismara::ui
