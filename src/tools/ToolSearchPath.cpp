#include "tools/ToolSearchPath.h"

#include "platform/SystemPaths.h"

#include <QDir>
#include <QSet>

namespace quillmoss {

QStringList fixedToolDirectories(const SystemPaths &paths, const QString &home)
{
    QStringList directories{paths.resolve(QStringLiteral("/opt/homebrew/bin")),
                            paths.resolve(QStringLiteral("/usr/local/bin"))};
    if (QDir::isAbsolutePath(home))
        directories << home + QStringLiteral("/.volta/bin") << home + QStringLiteral("/.local/bin");
    for (const char *system : {"/usr/bin", "/bin", "/usr/sbin", "/sbin"})
        directories << paths.resolve(QString::fromLatin1(system));
    return directories;
}

QString toolSearchPath(const QString &loginPath, const QStringList &fixedDirectories)
{
    const QStringList entries = loginPath.split(u':', Qt::SkipEmptyParts) + fixedDirectories;
    QStringList kept;
    QSet<QString> seen;
    for (const QString &entry : entries) {
        if (!entry.startsWith(u'/') || seen.contains(entry))
            continue;
        seen.insert(entry);
        kept.append(entry);
    }
    return kept.join(u':');
}

} // namespace quillmoss
