#include "app/BackupKeptVersions.h"

#include "backups/BackupsLog.h"
#include "backups/PreviousVersionArchive.h"
#include "backups/RollbackArchives.h"
#include "backups/StagedArchive.h"

namespace quillmoss {

namespace {

std::optional<QString> localPath(const std::optional<QUrl> &url)
{
    return url ? std::optional(url->toLocalFile()) : std::nullopt;
}

} // namespace

BackupKeptVersions::BackupKeptVersions(PreviousVersionArchive &archive, RollbackArchives &rollback)
    : m_archive(archive)
    , m_rollback(rollback)
{}

QCoro::Task<std::optional<QUrl>> BackupKeptVersions::archivePreviousVersion(QUrl app, QString bundleIdentifier,
                                                                            qint64 pendingBytes)
{
    QString appPath = app.toLocalFile();
    const std::optional<QString> staged =
        co_await m_archive.archivePreviousVersion(std::move(appPath), std::move(bundleIdentifier), pendingBytes);
    if (!staged)
        co_return std::nullopt;
    co_return QUrl::fromLocalFile(*staged);
}

QCoro::Task<void> BackupKeptVersions::snapshotDataBeforeUpdate(std::optional<QUrl> archive, QUrl app,
                                                               QString bundleIdentifier)
{
    std::optional<QString> staged = localPath(archive);
    QString appPath = app.toLocalFile();
    co_await m_archive.snapshotDataBeforeUpdate(std::move(staged), std::move(appPath), std::move(bundleIdentifier));
}

QCoro::Task<void> BackupKeptVersions::commitArchivedVersion(std::optional<QUrl> archive, QString bundleIdentifier)
{
    std::optional<QString> staged = localPath(archive);
    co_await m_archive.commitArchivedVersion(std::move(staged), std::move(bundleIdentifier));
}

void BackupKeptVersions::removeContainingFolder(const std::optional<QUrl> &file)
{
    quillmoss::removeContainingFolder(localPath(file));
}

QCoro::Task<bool> BackupKeptVersions::restoreAppFromArchive(QUrl archive, QUrl app, QString bundleIdentifier)
{
    QString archivePath = archive.toLocalFile();
    QString appPath = app.toLocalFile();
    const Result<void, RestoreError> restored =
        co_await m_rollback.restoreAppFromArchive(archivePath, appPath, std::move(bundleIdentifier));
    if (!restored) {
        qCWarning(lcRollback).noquote() << QStringLiteral("Could not put %1 back from %2 (code %3)")
                                               .arg(appPath, archivePath, QString::number(restored.error().code()));
    }
    co_return bool(restored);
}

} // namespace quillmoss
