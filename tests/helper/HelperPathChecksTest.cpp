/*
 * Checks which paths the helper accepts as an app to replace, a downloaded app or a package, and
 * with which message it refuses the others. The test builds a small Mac folder tree with links
 * under a scratch root, then sends a table of paths through the three validate functions as an
 * ordinary user or as root. Each path is judged by its resolved form, so a row gives both the
 * expected verdict and the expected canonical path. The tree has to be complete before the table
 * runs, since some verdicts depend on whether an item exists.
 */
#include "helper/HelperPathChecks.h"
#include "platform/AccountName.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <optional>

#include <unistd.h>

using namespace quillmoss;
using namespace Qt::StringLiterals;

namespace {

// A user other than root that the system knows by name: the caller of the table's requests.
std::optional<std::pair<uid_t, QString>> someUser()
{
    // When the tests run as root, another id has to stand in, because root is allowed more than
    // the rows for an ordinary user expect.
    const uid_t uid = ::getuid() != 0 ? ::getuid() : 65534;
    if (const auto name = accountName(uid))
        return std::pair{uid, *name};
    // The name is needed for the path of the home folder, so without an account the test is
    // skipped.
    return std::nullopt;
}

// The ASSERT returns from this function only. The test is marked as failed but goes on with the
// next line.
void makeFolder(const QString &path)
{
    ASSERT_TRUE(QDir().mkpath(path)) << path.toStdString();
}

// The target comes first and the link second. A relative target is resolved from the folder that
// holds the link.
void makeLink(const QString &target, const QString &link)
{
    ASSERT_TRUE(QFile::link(target, link)) << link.toStdString();
}

} // namespace

TEST(HelperPathChecks, JudgeTheResolvedMacFormOfEachPath)
{
    const auto user = someUser();
    if (!user)
        GTEST_SKIP() << "no account for a user other than root";
    // Plays the part of the Mac's top folder: /Applications in the table is the Applications
    // folder in here.
    const QString root = test::testRoot() + u"/scratch"_s;
    const QString home = u"/Users/"_s + user->second;
    makeFolder(root + u"/opt/x.app"_s);
    makeFolder(root + u"/opt/App.app"_s);
    makeFolder(root + u"/Applications/X.APP"_s);
    makeFolder(root + u"/Applications/Real.app"_s);
    // The link sits in a permitted folder but leads to /opt, so a check of the unresolved path
    // would accept it.
    makeLink(root + u"/opt/x.app"_s, root + u"/Applications/Linked.app"_s);
    makeFolder(root + u"/private/tmp/x/App.app"_s);
    makeFolder(root + u"/private/var/folders/T"_s);
    // A relative target keeps the link inside the scratch root. An absolute /private/var would
    // lead to the real folder of the machine.
    makeLink(u"private/var"_s, root + u"/var"_s);
    makeFolder(root + home + u"/Applications/Mine.app"_s);
    makeFolder(root + u"/Users/someone-else/Applications/Theirs.app"_s);
    makeFolder(root + u"/Library/Lib.app"_s);
    // Lies beside the scratch root, not in it, so it has no Mac form at all. Even root is refused
    // here.
    makeFolder(test::testRoot() + u"/outside/App.app"_s);
    // Each of these files exists, so the rows that refuse one of them do so for its place or its
    // suffix. Other.pkg is left out on purpose of the table's row for a missing installer.
    for (const QString &file :
         {home + u"/Downloads/x.PKG"_s, u"/Users/someone-else/x.pkg"_s, u"/private/var/folders/T/Setup.mpkg"_s,
          u"/Applications/Setup.pkg"_s, u"/private/var/folders/T/Setup.pkg"_s})
        ASSERT_TRUE(test::writeFile(root + file, "xar!"));

    enum Kind { destination, download, package };
    const struct Case {
        Kind kind;
        QString path; // under the root, unless it starts with "@" (under the test's folder)
        bool asRoot;
        // The resolved path as the Mac would name it, or nothing when the item lies outside the
        // root. Accepted rows need a value, because the check below dereferences it.
        std::optional<QString> canonical;
        QString error; // empty: accepted
    } cases[] = {
        {destination, u"/Applications/Linked.app"_s, false, u"/opt/x.app"_s,
         u"The application destination is outside a permitted location."_s},
        {destination, u"/Applications/X.APP"_s, false, u"/Applications/X.APP"_s,
         u"The installed item is not an application bundle."_s},
        {destination, u"/Applications/Real.app"_s, false, u"/Applications/Real.app"_s, {}},
        {destination, u"/Applications/../Applications/./Real.app/"_s, false, u"/Applications/Real.app"_s, {}},
        {destination, u"/Applications/Gone.app"_s, false, u"/Applications/Gone.app"_s,
         u"The installed application could not be found."_s},
        {destination, home + u"/Applications/Mine.app"_s, false, home + u"/Applications/Mine.app"_s, {}},
        {destination, u"/Users/someone-else/Applications/Theirs.app"_s, false,
         u"/Users/someone-else/Applications/Theirs.app"_s,
         u"The application destination is outside a permitted location."_s},
        {destination,
         u"/Users/someone-else/Applications/Theirs.app"_s,
         true,
         u"/Users/someone-else/Applications/Theirs.app"_s,
         {}},
        {destination, u"/Library/Lib.app"_s, false, u"/Library/Lib.app"_s,
         u"The application destination is outside a permitted location."_s},
        {download, u"/opt/App.app"_s, false, u"/opt/App.app"_s,
         u"The downloaded update is outside a permitted temporary location."_s},
        {download, u"/private/tmp/x/App.app"_s, false, u"/private/tmp/x/App.app"_s, {}},
        {download, u"/private/tmp/x/Missing.app"_s, false, u"/private/tmp/x/Missing.app"_s,
         u"The downloaded application could not be found."_s},
        {download, u"@/outside/App.app"_s, true, std::nullopt,
         u"The downloaded update is outside a permitted temporary location."_s},
        {download, u"/Applications/X.APP"_s, false, u"/Applications/X.APP"_s,
         u"The downloaded update is not an application bundle."_s},
        {package, home + u"/Downloads/x.PKG"_s, false, home + u"/Downloads/x.PKG"_s, {}},
        {package, u"/Users/someone-else/x.pkg"_s, false, u"/Users/someone-else/x.pkg"_s,
         u"The installer is outside a permitted location."_s},
        {package, u"/private/var/folders/T/Setup.mpkg"_s, false, u"/private/var/folders/T/Setup.mpkg"_s,
         u"The downloaded installer is not a supported package."_s},
        {package, u"/Applications/Setup.pkg"_s, false, u"/Applications/Setup.pkg"_s,
         u"The installer is outside a permitted location."_s},
        {package, u"/var/folders/T/Setup.pkg"_s, false, u"/private/var/folders/T/Setup.pkg"_s, {}},
        {package, u"/var/folders/T/Other.pkg"_s, false, u"/var/folders/T/Other.pkg"_s,
         u"The downloaded installer could not be found."_s},
    };
    const SystemPaths paths(root);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // The path @/outside/App.app becomes outside/App.app in the test's folder, while
        // /opt/App.app becomes opt/App.app under the scratch root.
        const QString local = c.path.startsWith(u'@') ? test::testRoot() + c.path.mid(1) : root + c.path;
        const uid_t caller = c.asRoot ? 0 : user->first;
        const auto checked = c.kind == destination ? HelperPathChecks::validateDestinationApp(paths, caller, local)
                             : c.kind == download  ? HelperPathChecks::validateDownloadedApp(paths, caller, local)
                                                   : HelperPathChecks::validatePackage(paths, caller, local);
        if (c.error.isEmpty()) {
            ASSERT_TRUE(checked) << checked.error().message.toStdString();
            // For /var/folders/T/Setup.pkg the link is followed, and the result is
            // /private/var/folders/T/Setup.pkg.
            EXPECT_EQ(checked->mac, c.canonical);
            EXPECT_EQ(checked->local, root + *c.canonical);
        } else {
            ASSERT_FALSE(checked);
            EXPECT_EQ(checked.error(), HelperError::refused(c.error));
            // A refusal carries no path, so the canonical form is asked for separately. The
            // missing /var/folders/T/Other.pkg keeps its /var, unlike Setup.pkg beside it, which
            // exists and resolves to /private/var.
            EXPECT_EQ(canonicalFileURL(paths, local).mac, c.canonical);
        }
    }
}
