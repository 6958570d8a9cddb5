#include "core/TemporaryFolder.h"

#include <QDir>
#include <QFile>

namespace quillmoss {

QString temporaryFolder()
{
    const QString temporary = QDir::tempPath();
    return temporary.isEmpty() ? QStringLiteral("/tmp") : temporary;
}

void settleTemporaryFolder()
{
    if (QDir::tempPath().isEmpty())
        qputenv("TMPDIR", QFile::encodeName(temporaryFolder()));
}

} // namespace quillmoss
