// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QComboBox>
#include <QHash>
#include <QListWidget>
#include <QStringList>

#include <functional>

class QFileSystemWatcher;
class QTimer;

namespace prismara::ui {

class DirectoryListBox;
class FileListBox;

// Calls `changed` shortly after the watched folders' entries change (files or folders created,
// removed or renamed, a folder itself removed), once for a burst of changes.
class FolderWatch : public QObject {
    Q_OBJECT
public:
    FolderWatch(QObject* parent, std::function<void()> changed);
    void watch(const QStringList& folders); // the folders watched from now on

private:
    QFileSystemWatcher* watcher_;
    QTimer* settle_;
    std::function<void()> changed_;
};

// Names in the order the lists show them: letter case ignored, ties broken by the exact text
// so the order never depends on the file system's.
void SortNamesIgnoringCase(QStringList& names);

// The "drives": the file-system root and the mounted volumes. Choosing one shows that volume's
// current folder (the one last shown on it, else its root) in the folder list.
class DriveComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit DriveComboBox(QWidget* parent = nullptr);
    void setDirectoryList(DirectoryListBox* list);
    // Reads the mounted volumes again; the root comes first, the rest sorted by path.
    void refreshDrives();
    QStringList drives() const;
    QString drive() const { return currentText(); }
    // Chooses a drive and shows its current folder in the folder list.
    void setDrive(const QString& root);
    // The volume holding a folder: the longest mount path that contains it.
    QString driveOf(const QString& folder) const;

    void showPopup() override; // volumes come and go: list them afresh each time

private:
    void followFolder(const QString& folder);

    DirectoryListBox* dirList_ = nullptr;
    QHash<QString, QString> currentFolders_; // drive -> the folder last shown on it
};

// The path from the root down to the current folder (open folders), then the current folder's
// subfolders; double-clicking one opens it and refreshes the file list. Hidden (dot) folders
// are not shown. The list follows the disk: subfolders that appear, vanish or are renamed show
// at once, the chosen item staying chosen where it is still there; a current folder removed
// gives way to its nearest existing ancestor.
class DirectoryListBox : public QListWidget {
    Q_OBJECT
public:
    explicit DirectoryListBox(QWidget* parent = nullptr);
    void setFileList(FileListBox* list);
    QString directory() const { return directory_; }
    // Shows `path`, or its nearest existing ancestor when it is gone, and reads it into the
    // file list.
    void setDirectory(const QString& path);
    // The folder an item stands for.
    static QString pathOf(const QListWidgetItem* item);

signals:
    void directoryChanged(const QString& path);

private:
    QListWidgetItem* fill(const QString& folder); // returns the current folder's item
    void followDisk();

    QString directory_;
    FileListBox* fileList_ = nullptr;
    FolderWatch* watch_ = nullptr;
};

// The files of one folder whose names match the mask in any letter case, sorted by name the
// same way, names only: no folders, no hidden (dot) files, no devices, pipes or sockets.
// Reading a folder also makes it the process's current folder. The list follows the disk:
// files that appear, vanish or are renamed show at once, the selected name staying selected
// while it is still there.
class FileListBox : public QListWidget {
    Q_OBJECT
public:
    explicit FileListBox(QWidget* parent = nullptr);
    void setNameFilters(const QStringList& patterns);
    QStringList nameFilters() const { return mask_; }
    QString directory() const { return directory_; }
    void setDirectory(const QString& path);
    void refresh() { setDirectory(directory_); }
    // The names a folder's list holds, in order.
    static QStringList matchingFiles(const QString& folder, const QStringList& mask);
    // The folder joined with the selected name, or empty when nothing is selected.
    QString selectedPath() const;
    // A photograph was loaded into the side by any route: its name is selected when this
    // list shows it, and nothing is otherwise, so the list never points at another file.
    void showLoaded(const QString& path);

signals:
    // Any double click with the left button, on a name or not.
    void doubleClickedAnywhere();
    // Enter or Return on a selected name.
    void chosenByKey();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void followDisk();
    void showNames(const QStringList& names); // with each full name as its tip

    QStringList mask_;
    QString directory_;
    FolderWatch* watch_ = nullptr;
};

} // namespace prismara::ui
