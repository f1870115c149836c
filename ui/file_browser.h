// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QComboBox>
#include <QListWidget>
#include <QStringList>

namespace prismara::ui {

class DirectoryListBox;
class FileListBox;

// The file-system roots and mounted volumes; choosing one shows it in the folder list.
class DriveComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit DriveComboBox(QWidget* parent = nullptr);
    void setDirList(DirectoryListBox* list);

private:
    DirectoryListBox* dirList_ = nullptr;
};

// The path from the root down to the current folder, then its subfolders; a double click
// opens a folder and refreshes the file list.
class DirectoryListBox : public QListWidget {
    Q_OBJECT
public:
    explicit DirectoryListBox(QWidget* parent = nullptr);
    void setFileList(FileListBox* list);
    QString directory() const { return directory_; }
    void setDirectory(const QString& path);

signals:
    void directoryChanged(const QString& path);

private:
    QString directory_;
    FileListBox* fileList_ = nullptr;
};

// The picture files of one folder that match the mask, sorted by name.
class FileListBox : public QListWidget {
    Q_OBJECT
public:
    explicit FileListBox(QWidget* parent = nullptr);
    void setMask(const QStringList& patterns);
    QStringList mask() const { return mask_; }
    QString directory() const { return directory_; }
    void setDirectory(const QString& path);
    // The folder joined with the selected name, or empty when nothing is selected.
    QString selectedPath() const;

private:
    QStringList mask_;
    QString directory_;
};

} // namespace prismara::ui
