#pragma once

#include "download/KeptVersions.h"

namespace quillmoss {

class PreviousVersionArchive;

// The install routes' way into the backup store: each call goes to the store's own operation,
// with the store's paths as file URLs. Putting a kept app back is not part of the store yet, so
// it fails for now. `archive` outlives the object.
class BackupKeptVersions final : public KeptVersions
{
public:
    explicit BackupKeptVersions(PreviousVersionArchive &archive);

    QCoro::Task<std::optional<QUrl>> archivePreviousVersion(QUrl app, QString bundleIdentifier,
                                                            qint64 pendingBytes) override;
    QCoro::Task<void> snapshotDataBeforeUpdate(std::optional<QUrl> archive, QUrl app,
                                               QString bundleIdentifier) override;
    QCoro::Task<void> commitArchivedVersion(std::optional<QUrl> archive, QString bundleIdentifier) override;
    void removeContainingFolder(const std::optional<QUrl> &file) override;
    QCoro::Task<bool> restoreAppFromArchive(QUrl archive, QUrl app) override;

private:
    PreviousVersionArchive &m_archive;
};

} // namespace quillmoss
