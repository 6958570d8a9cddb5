/*
 * Lays out a small file system under the test root before each test: an installed app with its
 * receipt, a sealed shell script in place of the App Store tool, and the folder for work files.
 * SetUp() first checks that it is root and that "nobody" exists, then writes the files, seals the
 * tool and last opens up modes and ownership for that account. The script has the app's path
 * written into it, so it can damage exactly the app that the test updates.
 */
#include "StoreAppFixture.h"

#include "support/CodeSigner.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmoss::test {

using namespace Qt::StringLiterals;

namespace {

// The script reads the verb from $1 and the store id from $3. The path goes in single quotes, so
// spaces are fine but a single quote in it is not.
QByteArray toolScript(const QString &app)
{
    const QByteArray quotedApp = "'" + QFile::encodeName(app) + "'";
    // Id 3 uses exec so that a signal reaches sleep itself. Id 4 sleeps in the background and
    // waits, because a shell runs a trap only after a foreground command ends, while wait is
    // interrupted at once. In id 7 the pattern >1.0< matches the version string but not the
    // version="1.0" attributes, which have quotes around them.
    return "#!/bin/sh\n"
           "case $3 in\n"
           "1) echo '==> Downloading Quill'; echo '50% downloaded'; echo '==> Installed Quill' ;;\n"
           "2) if [ \"$1\" = update ]; then echo 'Warning: No installed apps with identifier 2'; exit 1; fi\n"
           "   echo '==> Installed Quill' ;;\n"
           "3) exec sleep 30 ;;\n"
           "4) echo '==> Downloading Quill'; trap 'echo Error: interrupted; exit 1' TERM; sleep 30 & wait ;;\n"
           "5) echo '==> Installing Quill'; sleep 1; echo '==> Installed Quill' ;;\n"
           "6) echo \"Error: ran as $(id -u):$(id -g) in $HOME\"; exit 1 ;;\n"
           "7) rm "
           + quotedApp
           + "/Contents/_MASReceipt/receipt\n"
             "   sed -i 's/>1.0</>2.0</' "
           + quotedApp
           + "/Contents/Info.plist\n"
             "   echo 'Error: The receipt went missing.'; exit 1 ;;\n"
             "8) exit 0 ;;\n"
             "9) rm "
           + quotedApp
           + "/Contents/_MASReceipt/receipt\n"
             "   echo 'Error: The receipt went missing.'; exit 1 ;;\n"
             "esac\n"
             "exit 0\n";
}

} // namespace

QString sourceTreeFile(const char *relative)
{
    // From tests/helper, two folders up is the source root, so "dev/tools/launchctl" is looked up
    // there.
    return QFileInfo(QStringLiteral(__FILE__)).absoluteDir().filePath(u"../../"_s + QString::fromLatin1(relative));
}

QByteArray storeAppInfoPlist(const char *version)
{
    return QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>CFBundleIdentifier</key><string>com.example.quill</string>
<key>CFBundleShortVersionString</key><string>)")
           + version + "</string>\n<key>CFBundleVersion</key><string>7</string>\n</dict></plist>\n";
}

HelperReply helperRefusal(const QString &message)
{
    // Refusals carry code 1; a cancelled update is told apart by its code 3.
    return HelperReplyError{1, message};
}

void StoreAppFixture::SetUp()
{
    // A skip returns from this function only, so a derived SetUp() has to check IsSkipped() before
    // it goes on.
    if (::geteuid() != 0)
        GTEST_SKIP() << "the helper runs the tool as another user, which takes root";
    const passwd *nobody = ::getpwnam("nobody");
    if (!nobody)
        GTEST_SKIP() << "no account \"nobody\" to ask for the update";
    user = nobody->pw_uid;
    group = nobody->pw_gid;
    ASSERT_TRUE(writeFile(app + u"/Contents/Info.plist"_s, storeAppInfoPlist("1.0")));
    ASSERT_TRUE(writeFile(receipt, "the receipt before"));
    ASSERT_TRUE(QDir().mkpath(workFolders));
    seal(tool, u"H3M8Q1V5Z0"_s);
    // The account reaches the tool's copy, and may change the app as an update would.
    for (const QString &folder : {testRoot(), root, root + u"/Library"_s})
        ::chmod(QFile::encodeName(folder).constData(), 0755);
    // The tool runs as this account. Removing the receipt needs write access to its folder, and
    // sed -i writes a new file into Contents before it replaces Info.plist.
    for (const QString &item :
         {app + u"/Contents"_s, app + u"/Contents/Info.plist"_s, receipt, app + u"/Contents/_MASReceipt"_s})
        ASSERT_EQ(::chown(QFile::encodeName(item).constData(), user, group), 0);
    ASSERT_TRUE(paths.setToolPath(Tool::Launchctl, sourceTreeFile("dev/tools/launchctl")));
}

void StoreAppFixture::seal(const QString &path, const QString &team)
{
    // The script must be complete before it is signed, since writing it again would lose the seal.
    ASSERT_TRUE(writeFile(path, toolScript(app)));
    const auto key = CodeSigner::keyFor(trust, SealAnchor::developer, team);
    ASSERT_TRUE(key);
    ASSERT_TRUE(CodeSigner::sign(path, {u"com.tidalsparrow.quillmoss.mas"_s, team, u"Developer ID Application"_s},
                                 trust, *key));
}

QStringList StoreAppFixture::leftOver() const
{
    // A missing work folder also gives an empty list, so an empty result doesn't prove that the
    // folder exists.
    return QDir(workFolders)
        .entryList({u"com.tidalsparrow.quillmoss.mas-*"_s, u"com.tidalsparrow.quillmoss.receipt-*"_s},
                   QDir::AllEntries | QDir::Hidden);
}

} // namespace quillmoss::test
