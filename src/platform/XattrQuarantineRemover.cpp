#include "platform/XattrQuarantineRemover.h"

#include <QFile>

#include <ftw.h>
#include <sys/xattr.h>

namespace quillmoss {

namespace {

int removeMark(const char *path, const struct stat *, int, struct FTW *)
{
    ::lremovexattr(path, XattrQuarantineRemover::attributeName);
    return 0;
}

} // namespace

void XattrQuarantineRemover::removeQuarantine(const QString &path)
{
    ::nftw(QFile::encodeName(path).constData(), removeMark, 32, FTW_PHYS);
}

} // namespace quillmoss
