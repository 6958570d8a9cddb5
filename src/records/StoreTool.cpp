#include "records/StoreTool.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace quillmoss {

std::optional<QString> enclosingAppBundle(const QString &executableFolder)
{
    if (executableFolder.isEmpty())
        return std::nullopt;
    const QString clean = QDir::cleanPath(executableFolder);
    const QStringList parts = clean.split(u'/');
    for (qsizetype i = parts.size() - 2; i >= 0; --i) {
        if (parts.at(i).endsWith(QStringLiteral(".app")) && parts.at(i).size() > 4
            && parts.at(i + 1) == QStringLiteral("Contents"))
            return parts.mid(0, i + 1).join(u'/');
    }
    return std::nullopt;
}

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
