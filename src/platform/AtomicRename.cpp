#include "platform/AtomicRename.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <stdio.h>

namespace quillmoss::AtomicRename {

namespace {

int renamed(const QString &from, const QString &to, unsigned int flags)
{
    int error = 0;
    {
        const QByteArray source = QFile::encodeName(from);
        const QByteArray target = QFile::encodeName(to);
        if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), flags) != 0)
            error = errno;
    }
    // Set once the encoded names are freed, so that freeing them cannot change it.
    errno = error;
    return error;
}

} // namespace

int exchange(const QString &first, const QString &second)
{
    return renamed(first, second, RENAME_EXCHANGE);
}

int exchangeAt(int firstFolder, const QByteArray &first, int secondFolder, const QByteArray &second)
{
    const int error =
        ::renameat2(firstFolder, first.constData(), secondFolder, second.constData(), RENAME_EXCHANGE) == 0 ? 0 : errno;
    errno = error;
    return error;
}

int withoutReplacing(const QString &from, const QString &to)
{
    return renamed(from, to, RENAME_NOREPLACE);
}

} // namespace quillmoss::AtomicRename
