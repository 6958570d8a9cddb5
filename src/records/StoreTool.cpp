#include "records/StoreTool.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace quillmoss {

bool bundleHasStoreTool(const QString &bundlePath)
{
    if (bundlePath.isEmpty())
        return false;
    const QFileInfo tool(bundlePath + QStringLiteral("/Contents/Resources/mas"));
    return tool.isFile() && tool.isExecutable();
}

bool hasStoreTool()
{
    // A function-local static is initialised exactly once, and concurrent first callers wait.
    static const bool present = [] {
        const std::optional<QString> bundle = enclosingAppBundle(QCoreApplication::applicationDirPath());
        return bundle && bundleHasStoreTool(*bundle);
    }();
    return present;
}

} // namespace quillmoss
