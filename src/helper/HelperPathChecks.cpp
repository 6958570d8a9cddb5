/*
 * Decides whether a path a client names may be used by the helper. The three public checks differ
 * only in their table of rules and share validate(), which resolves the path first and then tests
 * its extension, its place and owner, and its existence. The first test that fails supplies the
 * text of the refusal. No state is kept, so each call looks at the file system afresh.
 */
#include "helper/HelperPathChecks.h"

#include "platform/AccountName.h"

#include <QFile>
#include <QList>
#include <QStringView>

#include <sys/stat.h>

namespace quillmoss::HelperPathChecks {

namespace {

constexpr char16_t usersFolder[] = u"/Users/";

// What sets one check apart from another; the three texts stand in the order validate() tests for
// them.
struct Rules {
    // Whether the path's extension is one the check takes.
    bool (*extension)(const QString &mac);
    // Each prefix ends in a slash, so "/ApplicationsOld/X.app" does not match "/Applications/".
    QList<QStringView> prefixes;
    const char16_t *notThatKind;
    const char16_t *outside;
    const char16_t *missing;
};

bool isAppBundle(const QString &mac)
{
    // Case matters: "X.APP" is no bundle to the system.
    return mac.endsWith(u".app") && mac.size() > 5 && mac.at(mac.size() - 5) != u'/';
}

// Unlike a bundle's, the extension may be in any case: "X.PKG" passes. The character before the
// dot must not be a slash, so "/var/.pkg", which has no name, fails.
bool isPackage(const QString &mac)
{
    return mac.endsWith(u".pkg", Qt::CaseInsensitive) && mac.size() > 5 && mac.at(mac.size() - 5) != u'/';
}

// Another account's folder is not the caller's to hand to root.
bool isCallersOwn(const QString &mac, uid_t caller)
{
    // Only paths under the users' folder have an owner to compare, and root may use them all.
    if (!mac.startsWith(usersFolder) || caller == 0)
        return true;
    const QString rest = mac.mid(QStringView(usersFolder).size());
    const qsizetype cut = rest.indexOf(u'/');
    // No slash after the name, or no name at all, means the path is not inside an account's
    // folder.
    if (cut <= 0)
        return false;
    const auto name = accountName(caller);
    // For "/Users/ann/X.app" the cut is at 3 and "ann" is compared; a caller whose account name
    // cannot be found is refused.
    return name && rest.left(cut) == *name;
}

bool isPermitted(const QString &mac, const Rules &rules, uid_t caller)
{
    for (const QStringView prefix : rules.prefixes) {
        if (mac.startsWith(prefix))
            return isCallersOwn(mac, caller);
    }
    return false;
}

// Looks at the entry itself and does not follow a link.
bool exists(const QString &local)
{
    struct stat status = {};
    return ::lstat(QFile::encodeName(local).constData(), &status) == 0;
}

Result<CanonicalPath, HelperError> validate(const SystemPaths &paths, uid_t caller, const QString &path,
                                            const Rules &rules)
{
    const CanonicalPath canonical = canonicalFileURL(paths, path);
    // Without a Mac form the local path stands in for the extension test alone; the next test then
    // refuses it.
    const QString mac = canonical.mac.value_or(canonical.local);
    if (!rules.extension(mac))
        return fail(HelperError::refused(QString::fromUtf16(rules.notThatKind)));
    if (!canonical.mac || !isPermitted(mac, rules, caller))
        return fail(HelperError::refused(QString::fromUtf16(rules.outside)));
    if (!exists(canonical.local))
        return fail(HelperError::refused(QString::fromUtf16(rules.missing)));
    // The resolved path is what was checked, so callers should go on with this one and not with
    // the text they passed in.
    return canonical;
}

const Rules destinationRules{
    isAppBundle,
    {u"/Applications/", usersFolder, u"/Volumes/"},
    u"The installed item is not an application bundle.",
    u"The application destination is outside a permitted location.",
    u"The installed application could not be found.",
};

// Wider than the destination's places by the two temporary folders, from which an update may come
// but into which none is installed.
const Rules downloadRules{
    isAppBundle,
    {u"/Applications/", usersFolder, u"/Volumes/", u"/private/var/", u"/private/tmp/"},
    u"The downloaded update is not an application bundle.",
    u"The downloaded update is outside a permitted temporary location.",
    u"The downloaded application could not be found.",
};

const Rules packageRules{
    isPackage,
    {usersFolder, u"/private/var/", u"/var/"},
    u"The downloaded installer is not a supported package.",
    u"The installer is outside a permitted location.",
    u"The downloaded installer could not be found.",
};

} // namespace

Result<CanonicalPath, HelperError> validateDestinationApp(const SystemPaths &paths, uid_t caller, const QString &path)
{
    return validate(paths, caller, path, destinationRules);
}

Result<CanonicalPath, HelperError> validateDownloadedApp(const SystemPaths &paths, uid_t caller, const QString &path)
{
    return validate(paths, caller, path, downloadRules);
}

Result<CanonicalPath, HelperError> validatePackage(const SystemPaths &paths, uid_t caller, const QString &path)
{
    return validate(paths, caller, path, packageRules);
}

} // namespace quillmoss::HelperPathChecks
