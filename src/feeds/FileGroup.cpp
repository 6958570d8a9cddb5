#include "feeds/FileGroup.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryFile>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace quillmoss {

namespace {

void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

void removeAll(const QStringList &paths)
{
    for (const QString &path : paths)
        QFile::remove(path);
}

} // namespace

Result<void, FileError> FileGroup::replaceTogether(const QString &folder, const QList<Member> &members)
{
    QStringList temporaries;
    for (const Member &member : members) {
        const QString target = folder + u'/' + member.name;
        QTemporaryFile file(folder + QStringLiteral("/.") + member.name + QStringLiteral(".XXXXXX"));
        file.setAutoRemove(false);
        if (!file.open()) {
            removeAll(temporaries);
            return fail(FileError{target, file.errorString()});
        }
        temporaries.append(file.fileName());
        if (file.write(member.bytes) != member.bytes.size() || !file.flush() || ::fsync(file.handle()) != 0) {
            const QString reason = file.errorString();
            file.close();
            removeAll(temporaries);
            return fail(FileError{target, reason});
        }
        file.close();
    }
    for (qsizetype i = 0; i < members.size(); ++i) {
        const QString target = folder + u'/' + members[i].name;
        if (std::rename(QFile::encodeName(temporaries[i]).constData(), QFile::encodeName(target).constData()) != 0) {
            removeAll(temporaries.mid(i));
            return fail(FileError{target, QStringLiteral("The new file could not be moved into place.")});
        }
    }
    syncFolder(folder);
    return {};
}

} // namespace quillmoss
