#include "records/BundleAccess.h"

#include <QFile>
#include <QString>
#include <QUuid>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace quillmoss {

BundleAccess bundleAccessForError(int errorNumber)
{
    switch (errorNumber) {
    case EPERM:
        return BundleAccess::blockedByAppManagement;
    case EACCES:
        return BundleAccess::ownedByAnother;
    default:
        return BundleAccess::unknown;
    }
}

BundleAccess probeBundleAccess(const QUrl &folder)
{
    // toLocalFile of anything else is empty, which would probe the root folder instead.
    if (!folder.isLocalFile() || folder.toLocalFile().isEmpty())
        return BundleAccess::unknown;

    QString path = folder.toLocalFile();
    if (!path.endsWith(u'/'))
        path += u'/';
    path += QStringLiteral(".quillmoss-access-check-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const QByteArray nativePath = QFile::encodeName(path);

    // Exclusive create: a random name that already exists is never touched, and concurrent
    // probes in one folder never meet. Close-on-exec keeps the descriptor out of child
    // processes started meanwhile.
    const int descriptor = ::open(nativePath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return bundleAccessForError(errno);
    ::close(descriptor);
    ::unlink(nativePath.constData());
    return BundleAccess::writable;
}

} // namespace quillmoss
