#include "backups/KeptVersionDeletion.h"

#include "backups/DataListing.h"
#include "backups/DataUpkeep.h"
#include "backups/StagedArchive.h"
#include "backups/StorePath.h"
#include "core/FileTree.h"

#include <QFileInfo>

#include <algorithm>

namespace quillmoss {

namespace {

bool isForwardFolder(const QString &folder)
{
    return QFileInfo(folder).fileName() == StorePath::forward.name;
}

} // namespace

void deleteKeptVersion(const Backup &backup)
{
    FileTree::removeItem(backup.url);
    FileTree::removeItem(companionStem(backup.url) + QStringLiteral(".settings"));
    disposeArchiveData(backup.url);
    const QString parent = QFileInfo(backup.url).path();
    removeFolderIfNoVisibleItems(parent);
    if (isForwardFolder(parent))
        removeFolderIfNoVisibleItems(QFileInfo(parent).path());
}

void disposeArchiveData(const QString &archive)
{
    const QString data = companionStem(archive) + QStringLiteral(".data");
    if (isForwardFolder(QFileInfo(archive).path()))
        FileTree::removeItem(data);
    else
        DataBackup::removeSnapshot(data);
}

void deleteDataSnapshot(const QString &folder)
{
    FileTree::removeItem(folder);
    const QString directory = QFileInfo(folder).path();
    DataBackup::removeIfEmpty(directory);
    removeFolderIfNoVisibleItems(QFileInfo(directory).path());
}

void removeFolderIfNoVisibleItems(const QString &folder)
{
    const std::optional<QList<DataBackup::ListedEntry>> entries = DataBackup::listFolder(folder);
    if (!entries)
        return;
    const bool onlyHidden = std::all_of(entries->cbegin(), entries->cend(), [](const DataBackup::ListedEntry &entry) {
        return entry.name.startsWith(u'.');
    });
    if (onlyHidden)
        FileTree::removeItem(folder);
}

} // namespace quillmoss
