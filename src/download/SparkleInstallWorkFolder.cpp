#include "download/SparkleInstallWorkFolder.h"

#include "core/Async.h"
#include "core/FileTree.h"
#include "platform/FolderOwner.h"
#include "platform/PendingItems.h"

#include <QDir>
#include <QStringList>
#include <QUuid>

namespace quillmoss::SparkleInstall {

namespace {

const QString fallbackName = QStringLiteral("download");

} // namespace

namespace {

Result<QString, FileError> makeFolder(const QString &temporaryFolder, const QString &prefix)
{
    const QString path =
        QDir(temporaryFolder).filePath(prefix + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    // Pending until its owner is written, so a sweep of leftovers never takes it for one.
    const PendingItems::Mark making(path);
    if (!QDir().mkpath(path))
        return fail(FileError{path, QStringLiteral("The folder could not be created.")});
    if (!FolderOwner::record(path)) {
        FileTree::removeItem(path);
        return fail(FileError{path, QStringLiteral("The folder's owner could not be recorded.")});
    }
    return path;
}

} // namespace

QCoro::Task<Result<WorkFolder, FileError>> WorkFolder::make(QString temporaryFolder, QString prefix)
{
    auto work = [temporaryFolder, prefix] { return makeFolder(temporaryFolder, prefix); };
    Result<QString, FileError> made = co_await runOffMain(std::move(work));
    if (!made)
        co_return fail(made.error());
    co_return WorkFolder(std::move(made).value());
}

WorkFolder::WorkFolder(QString path)
    : m_path(std::move(path))
{}

WorkFolder::WorkFolder(WorkFolder &&other) noexcept
    : m_path(std::exchange(other.m_path, QString()))
{}

WorkFolder &WorkFolder::operator=(WorkFolder &&other) noexcept
{
    std::swap(m_path, other.m_path);
    return *this;
}

WorkFolder::~WorkFolder()
{
    if (!m_path.isEmpty())
        FileTree::removeItem(m_path);
}

QCoro::Task<void> WorkFolder::remove()
{
    QString path = std::exchange(m_path, QString());
    if (path.isEmpty())
        co_return;
    auto removal = [path] { FileTree::removeItem(path); };
    co_await runOffMain(std::move(removal));
}

QString downloadFileName(const QUrl &url)
{
    const QStringList segments = url.path(QUrl::FullyEncoded).split(u'/', Qt::SkipEmptyParts);
    if (segments.isEmpty())
        return fallbackName;
    const QString name = QUrl::fromPercentEncoding(segments.last().toUtf8());
    if (name.isEmpty() || name == u"." || name == u".." || name.contains(u'/') || name.contains(QChar(0)))
        return fallbackName;
    // The folder's owner record lies beside the download.
    if (name == FolderOwner::recordName)
        return fallbackName;
    return name;
}

QString downloadPath(const QString &folder, const QUrl &url)
{
    const QString path = QDir(folder).filePath(downloadFileName(url));
    // A plain name cannot leave the folder; this holds the line should that ever change.
    if (QDir::cleanPath(path).section(u'/', 0, -2) != QDir::cleanPath(folder))
        return QDir(folder).filePath(fallbackName);
    return path;
}

} // namespace quillmoss::SparkleInstall
