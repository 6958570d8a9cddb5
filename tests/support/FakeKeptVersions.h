#pragma once

#include "download/KeptVersions.h"

#include <QList>
#include <QStringList>

#include <mutex>

namespace quillmoss::test {

// A backup store that keeps the previous version as a plain copy of the bundle in a staging
// folder of its own under `root`, puts it back by copying, and records every call:
// "archive APP", "snapshot ARCHIVE", "commit ARCHIVE", "remove ARCHIVE", "restore ARCHIVE APP"
// (ARCHIVE is "none" when there is none).
class FakeKeptVersions final : public KeptVersions
{
public:
    explicit FakeKeptVersions(QString root);

    // Whether archivePreviousVersion makes a copy at all.
    bool keepsCopies = true;

    QCoro::Task<std::optional<QUrl>> archivePreviousVersion(QUrl app, QString bundleIdentifier,
                                                            qint64 pendingBytes) override;
    QCoro::Task<void> snapshotDataBeforeUpdate(std::optional<QUrl> archive, QUrl app,
                                               QString bundleIdentifier) override;
    QCoro::Task<void> commitArchivedVersion(std::optional<QUrl> archive, QString bundleIdentifier) override;
    void removeContainingFolder(const std::optional<QUrl> &file) override;
    QCoro::Task<bool> restoreAppFromArchive(QUrl archive, QUrl app, QString bundleIdentifier) override;

    QStringList calls() const;
    // The pending bytes of each archivePreviousVersion, in order.
    QList<qint64> pendingBytes() const;

private:
    void record(QString call);

    QString m_root;
    int m_staged = 0;
    mutable std::mutex m_mutex;
    QStringList m_calls;
    QList<qint64> m_pendingBytes;
};

} // namespace quillmoss::test
