#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

#include <optional>

namespace quillmoss {

// The system tools the program runs. macOS tools live at their macOS paths under the
// system root; the Linux helpers (7zz, tar, cp, bsdtar) are found on PATH.
enum class Tool {
    Brew,
    Pkgutil,
    Ditto,
    SevenZip,
    Tar,
    Installer,
    Hdiutil,
    Spctl,
    Defaults,
    Xattr,
    Osascript,
    Pkgbuild,
    Launchctl,
    Aa,
    Ps,
    Lsregister,
    Cp,
    Bsdtar,
};

// The tool's command name ("brew", "7zz", "lsregister", ...).
QString rawValue(Tool tool);
std::optional<Tool> toolFromRawValue(QStringView name);

// Where the macOS paths the program touches are on this machine. Every absolute macOS path
// ("/Applications", "/Library/...", "/private/tmp") is looked up under a system root folder,
// "/" on a real system, a folder of its own in tests and for a sample Mac.
//
// A value type: copying it copies the root and the tool overrides.
class SystemPaths
{
public:
    // Root "/", no overrides.
    SystemPaths();
    // `root` is made absolute and clean; an empty root means "/".
    explicit SystemPaths(const QString &root);

    // The root from QUILLMOSS_SYSTEM_ROOT (default "/"), and a tool override for each
    // QUILLMOSS_TOOL_<NAME> set to an absolute path (NAME = the upper-cased tool name,
    // e.g. QUILLMOSS_TOOL_PKGUTIL, QUILLMOSS_TOOL_7ZZ).
    static SystemPaths fromEnvironment();

    QString root() const { return m_root; }

    // `macPath` under the root: "/Applications" -> "<root>/Applications" (the path itself when
    // the root is "/"). Answers empty when the path is not absolute, contains a NUL, or climbs
    // above "/" with "..": callers build these paths from outside data. The check is on the
    // text only; links inside the root are not followed.
    QString resolve(const QString &macPath) const;

    // Where to run `tool` from: its override when one is set, otherwise its default. The
    // default of a macOS tool is its macOS path under the root, answered whether or not a file
    // is there (running a missing tool fails like on a Mac); brew's default is brewLookup();
    // 7zz, tar, cp and bsdtar are looked up on PATH. Empty when nothing is found.
    QString toolPath(Tool tool) const;

    // Makes `tool` run from `path` (absolute). Answers false and changes nothing for a
    // relative path. An empty path removes the override.
    bool setToolPath(Tool tool, const QString &path);

    // brew as a Mac finds it: "/opt/homebrew/bin/brew", else "/usr/local/bin/brew", both
    // under the root; empty when neither is an executable file.
    QString brewLookup() const;

private:
    QString m_root;
    QHash<Tool, QString> m_overrides;
};

} // namespace quillmoss
