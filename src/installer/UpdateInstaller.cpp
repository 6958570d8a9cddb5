/*
 * Answers yes-or-no questions about a download's address and about tool output by comparing text
 * alone, without state or file access. The two output checks search a lowercased copy for fixed
 * phrases through containsAny, where one hit anywhere decides. Those phrases must be written in
 * lower case, or they would never match.
 */
#include "installer/UpdateInstaller.h"

#include "core/TextCase.h"

#include <initializer_list>

namespace quillmoss {

namespace {

bool containsAny(const QString &text, std::initializer_list<const char16_t *> phrases)
{
    for (const char16_t *phrase : phrases) {
        if (text.contains(QString::fromUtf16(phrase)))
            return true;
    }
    return false;
}

} // namespace

bool UpdateInstaller::isDirectDownload(const QUrl &url)
{
    if (url.scheme().toLower() != u"https")
        return false;
    // The path leaves out the query: "/App.DMG?x=1" is compared as "/app.dmg" and passes, while
    // "/get?file=App.dmg" does not.
    const QString path = url.path().toLower();
    return path.endsWith(u".dmg") || path.endsWith(u".zip");
}

bool UpdateInstaller::needsPassword(const QString &output)
{
    // sudo's own path is matched as written; everything else in any letter case.
    if (output.contains(u"/usr/bin/sudo"))
        return true;
    const QString lowered = lowercased(output);
    if (containsAny(lowered, {u"password is required", u"administrator password", u"sudo: a terminal is required"}))
        return true;
    // The two words may stand far apart and in either order, as in "sudo: 3 incorrect password
    // attempts".
    return lowered.contains(u"sudo") && lowered.contains(u"password");
}

bool UpdateInstaller::isAppManagementDenial(const QString &output)
{
    return containsAny(lowercased(output), {u"app management", u"macos prevented", u"not authorized to replace",
                                            u"operation not permitted", u"permission denied", u"not permitted",
                                            u"not authorized", u"failed to modify", u"cannot modify", u"can't modify",
                                            u"could not modify", u"couldn't modify", u"cannot be modified",
                                            u"can't be modified", u"could not be modified", u"couldn't be modified"});
}

} // namespace quillmoss
