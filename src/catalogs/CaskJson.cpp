#include "catalogs/CaskJson.h"

#include <optional>
#include <utility>

namespace quillmoss::caskjson {

namespace {

// "Folder/Name.app" and "Folder/Name.app/" both end up as "Name.app".
QString lastPathComponent(QString path)
{
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0 || path.size() == 1)
        return path;
    return path.mid(slash + 1);
}

// An object in the "app" list renames the bundle it installs; only its "target" matters.
bool readRenameTarget(od::value &value, std::optional<QString> &target)
{
    od::object object;
    if (value.get_object().get(object) != simdjson::SUCCESS)
        return false;
    return forEachMember(object, [&](std::string_view key, od::value &member) {
        if (key != "target")
            return true;
        od::json_type type;
        if (!typeOf(member, type))
            return false;
        QString s;
        if (type == od::json_type::string) {
            if (!readString(member, s))
                return false;
            target = std::move(s);
        }
        return true;
    });
}

bool readApps(od::value &value, QStringList &apps, std::optional<QString> &renameTarget)
{
    return forEachElementIfArray(value, [&](od::value &item) {
        od::json_type itemType;
        if (!typeOf(item, itemType))
            return false;
        if (itemType == od::json_type::string) {
            QString s;
            if (!readString(item, s))
                return false;
            apps.append(std::move(s));
        } else if (itemType == od::json_type::object) {
            // A rename without a text target is skipped; an earlier one still counts.
            std::optional<QString> target;
            if (!readRenameTarget(item, target))
                return false;
            if (target)
                renameTarget = std::move(target);
        }
        return true;
    });
}

// A script member that is not an object of the expected shape still makes a script installer,
// one without administrator rights.
bool readScriptSudo(od::value &value, bool &sudo)
{
    sudo = false;
    return forEachMemberIfObject(value, [&](std::string_view key, od::value &member) {
        if (key != "sudo")
            return true;
        od::json_type sudoType;
        if (!typeOf(member, sudoType))
            return false;
        bool flag = false;
        if (sudoType == od::json_type::boolean) {
            if (member.get_bool().get(flag) != simdjson::SUCCESS)
                return false;
        }
        sudo = flag;
        return true;
    });
}

bool readInstallers(od::value &value, QList<bool> &scripts)
{
    return forEachElementIfArray(value, [&](od::value &item) {
        std::optional<bool> script;
        const bool walked = forEachMemberIfObject(item, [&](std::string_view key, od::value &member) {
            if (key != "script")
                return true;
            bool sudo = false;
            if (!readScriptSudo(member, sudo))
                return false;
            script = sudo;
            return true;
        });
        if (walked && script)
            scripts.append(*script);
        return walked;
    });
}

} // namespace

bool collectLeaves(od::value &value, int depth, QStringList &out)
{
    auto append = [&](std::string_view s) { out.append(text(s)); };
    return forEachLeaf(value, depth, append);
}

bool readArtifact(od::value &value, CaskIndex::Artifact &out)
{
    // A value that is not an object walks no member and gives the empty artifact.
    out = {};
    std::optional<QString> artifactTarget;
    std::optional<QString> renameTarget;
    QStringList uninstall;
    QStringList zap;
    bool hasPackage = false;
    const bool walked = forEachMemberIfObject(value, [&](std::string_view key, od::value &member) {
        od::value &v = member;
        bool ok = true;
        if (key == "app") {
            ok = readApps(v, out.app, renameTarget);
        } else if (key == "target") {
            od::json_type targetType;
            ok = typeOf(v, targetType);
            QString s;
            if (ok && targetType == od::json_type::string) {
                ok = readString(v, s);
                artifactTarget = std::move(s);
            }
        } else if (key == "uninstall") {
            ok = collectLeaves(v, 0, uninstall);
        } else if (key == "zap") {
            ok = collectLeaves(v, 0, zap);
        } else if (key == "pkg" || key == "suite") {
            hasPackage = true;
        } else if (key == "installer") {
            out.isInstaller = true;
            ok = readInstallers(v, out.scripts);
        }
        if (!ok)
            return false;
        return true;
    });
    if (!walked)
        return false;

    out.ownedStrings = uninstall + zap;
    for (const QString &path : std::as_const(uninstall)) {
        if (path.endsWith(u".app", Qt::CaseInsensitive))
            out.uninstallAppPaths.append(path);
    }
    // A renamed bundle counts only when the artifact installs a single app: with several,
    // nothing says which one the new name belongs to.
    const std::optional<QString> &target = artifactTarget ? artifactTarget : renameTarget;
    if (out.app.size() == 1 && target) {
        out.installedNames = {lastPathComponent(*target)};
    } else {
        for (const QString &app : std::as_const(out.app))
            out.installedNames.append(lastPathComponent(app));
    }
    out.placesApp = !out.app.isEmpty() || hasPackage;
    return true;
}

} // namespace quillmoss::caskjson
