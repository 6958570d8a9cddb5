#pragma once

#include "platform/SystemPaths.h"

#include <QString>
#include <QStringList>

namespace quillmoss {

// "/Applications/Setapp" under the system root and "<home>/Applications/Setapp", each with dot
// segments removed and then symbolic links resolved, as they are when made. A scan makes them
// once and tests every bundle against them.
class SetappFolders
{
public:
    SetappFolders(const QString &homeFolder, const SystemPaths &paths);

    // `path` with dot segments removed and then symbolic links resolved; a path that does not
    // exist stays as it is.
    static QString resolve(const QString &path);

    // Whether `resolvedPath` (as resolve() gives it) lies strictly inside one of the folders,
    // compared by whole path components.
    bool contain(const QString &resolvedPath) const;

private:
    QList<QStringList> m_folders;
};

} // namespace quillmoss
