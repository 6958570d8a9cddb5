#include "platform/SystemPaths.h"

#include "platform/PlatformLog.h"

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QStandardPaths>
#include <QStringList>

#include <array>

namespace quillmoss {

namespace {

struct ToolEntry {
    Tool tool;
    const char *name;
    // The macOS path; null for the Linux helpers found on PATH and for brew, which is looked up.
    const char *macPath;
};

constexpr std::array<ToolEntry, 18> kTools{{
    {Tool::Brew, "brew", nullptr},
    {Tool::Pkgutil, "pkgutil", "/usr/sbin/pkgutil"},
    {Tool::Ditto, "ditto", "/usr/bin/ditto"},
    {Tool::SevenZip, "7zz", nullptr},
    {Tool::Tar, "tar", nullptr},
    {Tool::Installer, "installer", "/usr/sbin/installer"},
    {Tool::Hdiutil, "hdiutil", "/usr/bin/hdiutil"},
    {Tool::Spctl, "spctl", "/usr/sbin/spctl"},
    {Tool::Defaults, "defaults", "/usr/bin/defaults"},
    {Tool::Xattr, "xattr", "/usr/bin/xattr"},
    {Tool::Osascript, "osascript", "/usr/bin/osascript"},
    {Tool::Pkgbuild, "pkgbuild", "/usr/bin/pkgbuild"},
    {Tool::Launchctl, "launchctl", "/bin/launchctl"},
    {Tool::Aa, "aa", "/usr/bin/aa"},
    {Tool::Ps, "ps", "/bin/ps"},
    {Tool::Lsregister, "lsregister",
     "/System/Library/Frameworks/CoreServices.framework/Versions/A/Frameworks/"
     "LaunchServices.framework/Versions/A/Support/lsregister"},
    {Tool::Cp, "cp", nullptr},
    {Tool::Bsdtar, "bsdtar", nullptr},
}};

const ToolEntry &entry(Tool tool)
{
    for (const auto &e : kTools) {
        if (e.tool == tool)
            return e;
    }
    return kTools.front(); // unreachable: every enumerator has an entry
}

QString cleanRoot(const QString &root)
{
    if (root.isEmpty())
        return QStringLiteral("/");
    return QDir::cleanPath(QFileInfo(root).absoluteFilePath());
}

bool isExecutableFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

} // namespace

QString rawValue(Tool tool)
{
    return QString::fromLatin1(entry(tool).name);
}

std::optional<Tool> toolFromRawValue(QStringView name)
{
    for (const auto &e : kTools) {
        if (name == QLatin1String(e.name))
            return e.tool;
    }
    return std::nullopt;
}

SystemPaths::SystemPaths()
    : m_root(QStringLiteral("/"))
{}

SystemPaths::SystemPaths(const QString &root)
    : m_root(cleanRoot(root))
{}

SystemPaths SystemPaths::fromEnvironment()
{
    SystemPaths paths(qEnvironmentVariable("QUILLMOSS_SYSTEM_ROOT"));
    for (const auto &e : kTools) {
        const QByteArray variable = "QUILLMOSS_TOOL_" + QByteArray(e.name).toUpper();
        // A relative or empty value is not an override; the default stays.
        if (!paths.setToolPath(e.tool, qEnvironmentVariable(variable.constData())))
            qCWarning(lcPlatform) << variable << "is not an absolute path; the default tool stays";
    }
    return paths;
}

QString SystemPaths::resolve(const QString &macPath) const
{
    if (!macPath.startsWith(u'/') || macPath.contains(QChar(0)))
        return {};
    QStringList parts;
    for (const QStringView part : QStringView(macPath).split(u'/', Qt::SkipEmptyParts)) {
        if (part == u".")
            continue;
        if (part == u"..") {
            if (parts.isEmpty())
                return {};
            parts.removeLast();
            continue;
        }
        parts.append(part.toString());
    }
    const QString relative = parts.join(u'/');
    if (relative.isEmpty())
        return m_root;
    return m_root == QLatin1String("/") ? u'/' + relative : m_root + u'/' + relative;
}

QString SystemPaths::toolPath(Tool tool) const
{
    if (const auto it = m_overrides.constFind(tool); it != m_overrides.constEnd())
        return *it;
    const ToolEntry &e = entry(tool);
    if (tool == Tool::Brew)
        return brewLookup();
    if (e.macPath)
        return resolve(QString::fromLatin1(e.macPath));
    return QStandardPaths::findExecutable(QString::fromLatin1(e.name));
}

bool SystemPaths::setToolPath(Tool tool, const QString &path)
{
    if (path.isEmpty()) {
        m_overrides.remove(tool);
        return true;
    }
    if (!QDir::isAbsolutePath(path))
        return false;
    m_overrides.insert(tool, QDir::cleanPath(path));
    return true;
}

QString SystemPaths::brewLookup() const
{
    for (const char *candidate : {"/opt/homebrew/bin/brew", "/usr/local/bin/brew"}) {
        const QString path = resolve(QString::fromLatin1(candidate));
        if (isExecutableFile(path))
            return path;
    }
    return {};
}

} // namespace quillmoss
