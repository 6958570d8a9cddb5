#pragma once

#include "download/KeptVersions.h"

namespace quillmoss {

class PreviousVersionArchive;
class RollbackArchives;

// The install routes' way into the backup store: each call goes to the store's own operation,
// with the store's paths as file URLs. `archive` and `rollback` outlive the object.
class BackupKeptVersions final : public KeptVersions
{
public:
    BackupKeptVersions(PreviousVersionArchive &archive, RollbackArchives &rollback);

    QCoro::Task<std::optional<QUrl>> archivePreviousVersion(QUrl app, QString bundleIdentifier,
                                                            qint64 pendingBytes) override;
    QCoro::Task<void> snapshotDataBeforeUpdate(std::optional<QUrl> archive, QUrl app,
                                               QString bundleIdentifier) override;
    QCoro::Task<void> commitArchivedVersion(std::optional<QUrl> archive, QString bundleIdentifier) override;
    void removeContainingFolder(const std::optional<QUrl> &file) override;
    QCoro::Task<bool> restoreAppFromArchive(QUrl archive, QUrl app, QString bundleIdentifier) override;

private:
    PreviousVersionArchive &m_archive;
    RollbackArchives &m_rollback;
};

} // namespace quillmoss
