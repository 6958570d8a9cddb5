#include "support/FakeKeptVersions.h"

#include "core/FileTree.h"

#include <QDir>
#include <QFileInfo>

namespace quillmoss::test {

namespace {

QString named(const std::optional<QUrl> &archive)
{
    return archive ? archive->toLocalFile() : QStringLiteral("none");
}

} // namespace

FakeKeptVersions::FakeKeptVersions(QString root)
    : m_root(std::move(root))
{}

QCoro::Task<std::optional<QUrl>> FakeKeptVersions::archivePreviousVersion(QUrl app, QString, qint64 pendingBytes)
{
    record(QStringLiteral("archive ") + app.toLocalFile());
    {
        const std::lock_guard lock(m_mutex);
        m_pendingBytes.append(pendingBytes);
    }
    if (!keepsCopies)
        co_return std::nullopt;
    int number = 0;
    {
        const std::lock_guard lock(m_mutex);
        number = ++m_staged;
    }
    const QString staging = QStringLiteral("%1/staging-%2").arg(m_root).arg(number);
    const QString copy = staging + u'/' + QFileInfo(app.toLocalFile()).fileName();
    if (!QDir().mkpath(staging) || !FileTree::copyItem(app.toLocalFile(), copy))
        co_return std::nullopt;
    co_return QUrl::fromLocalFile(copy);
}

QCoro::Task<void> FakeKeptVersions::snapshotDataBeforeUpdate(std::optional<QUrl> archive, QUrl, QString)
{
    record(QStringLiteral("snapshot ") + named(archive));
    co_return;
}

QCoro::Task<void> FakeKeptVersions::commitArchivedVersion(std::optional<QUrl> archive, QString)
{
    record(QStringLiteral("commit ") + named(archive));
    co_return;
}

void FakeKeptVersions::removeContainingFolder(const std::optional<QUrl> &file)
{
    record(QStringLiteral("remove ") + named(file));
    if (file)
        FileTree::removeItem(QFileInfo(file->toLocalFile()).absolutePath());
}

QCoro::Task<bool> FakeKeptVersions::restoreAppFromArchive(QUrl archive, QUrl app, QString)
{
    record(QStringLiteral("restore %1 %2").arg(archive.toLocalFile(), app.toLocalFile()));
    const bool restored =
        FileTree::removeItem(app.toLocalFile()) && FileTree::copyItem(archive.toLocalFile(), app.toLocalFile());
    co_return restored;
}

QStringList FakeKeptVersions::calls() const
{
    const std::lock_guard lock(m_mutex);
    return m_calls;
}

QList<qint64> FakeKeptVersions::pendingBytes() const
{
    const std::lock_guard lock(m_mutex);
    return m_pendingBytes;
}

void FakeKeptVersions::record(QString call)
{
    const std::lock_guard lock(m_mutex);
    m_calls.append(std::move(call));
}

} // namespace quillmoss::test
