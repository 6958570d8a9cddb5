#include "backups/WorkFolder.h"

#include "core/TemporaryFolder.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <cerrno>
#include <sys/stat.h>

namespace quillmoss {

namespace {

std::optional<dev_t> deviceOf(const QString &path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return status.st_dev;
}

Result<QString, SystemError> makeFolder(const QString &path)
{
    if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0)
        return fail(SystemError::posix(errno, path));
    return path;
}

} // namespace

Result<QString, SystemError> makeWorkFolder(const QString &prefix, const QString &destination)
{
    const QString name = prefix + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const QString temporary = temporaryFolder();
    const std::optional<dev_t> target = deviceOf(destination);
    if (target && deviceOf(temporary) != target) {
        if (auto beside = makeFolder(QDir(destination).filePath(u'.' + name)))
            return beside;
    }
    QDir().mkpath(temporary);
    return makeFolder(QDir(temporary).filePath(name));
}

} // namespace quillmoss
