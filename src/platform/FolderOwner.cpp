#include "platform/FolderOwner.h"

#include "core/AtomicFile.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonValue>

#include <unistd.h>

namespace quillmoss {

namespace {

constexpr char pidKey[] = "pid";
// A record is a few hundred bytes; anything far larger is not one.
constexpr qsizetype maxRecordBytes = 64 * 1024;

QString recordPath(const QString &folder)
{
    return QDir(folder).filePath(FolderOwner::recordName.toString());
}

} // namespace

bool FolderOwner::record(const QString &folder, const QJsonObject &facts)
{
    QJsonObject record = facts;
    record.insert(QLatin1StringView(pidKey), qint64(::getpid()));
    return bool(AtomicFile::write(recordPath(folder), QJsonDocument(record).toJson(QJsonDocument::Compact)));
}

std::optional<FolderOwner> FolderOwner::read(const QString &folder)
{
    const QString path = recordPath(folder);
    // A link planted in our place would have us read, and trust, another file.
    if (QFileInfo(path).isSymLink())
        return std::nullopt;
    const std::optional<QByteArray> bytes = readRegularFilePrefix(path, maxRecordBytes + 1);
    if (!bytes || bytes->size() > maxRecordBytes)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(*bytes);
    if (!document.isObject())
        return std::nullopt;
    QJsonObject facts = document.object();
    const QJsonValue pid = facts.take(QLatin1StringView(pidKey));
    const qint64 number = pid.toInteger(-1);
    if (!pid.isDouble() || number <= 0 || number != qint64(pid_t(number)))
        return std::nullopt;
    return FolderOwner{pid_t(number), std::move(facts)};
}

} // namespace quillmoss
