#pragma once

#include "helper/HelperCalls.h"
#include "helper/HelperService.h"
#include "platform/SystemPaths.h"
#include "platform/TrustStore.h"
#include "support/TestEnvironment.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include <sys/types.h>

namespace quillmoss::test {

// A file of the source tree, from the tests' own folder.
QString sourceTreeFile(const char *relative);

// An Info.plist of the app the store updates, com.example.quill at `version`, build 7.
QByteArray storeAppInfoPlist(const char *version);

HelperReply helperRefusal(const QString &message);

// As root: an App Store app in /Applications owned by an unprivileged account, the App Store
// tool inside Quillmoss's bundle sealed for the helper's team, the stand-in launchctl, and
// the account "nobody" asking. The tool is one script whose behaviour the store id picks,
// sealed after an explicit exit so the shell never reads the seal:
//   1  downloads with progress and installs
//   2  knows no installed app for "update", installs with "install"
//   3  stays silent
//   4  downloads until it is stopped, then reports an error
//   5  installs slowly
//   6  fails with the user, group and home it runs with
//   7  removes the app's receipt, updates the app to 2.0 and fails
//   8  prints nothing and succeeds
//   9  removes the app's receipt and fails
class StoreAppFixture : public testing::Test
{
protected:
    const QString root = systemRoot();
    const QString app = root + QStringLiteral("/Applications/Quill.app");
    const QString receipt = app + QStringLiteral("/Contents/_MASReceipt/receipt");
    const QString tool = root + QStringLiteral("/Applications/Quillmoss.app/Contents/MacOS/mas");
    const QString workFolders = root + QStringLiteral("/Library/PrivilegedHelperTools");
    const QString trustFolder = testRoot() + QStringLiteral("/trust");
    const TrustStore trust{trustFolder};
    SystemPaths paths{root};
    uid_t user = 0;
    gid_t group = 0;

    void SetUp() override;

    // Writes the tool to `path` and seals it for `team`.
    void seal(const QString &path, const QString &team);

    // What is left of the updates' and the receipt repairs' work folders.
    QStringList leftOver() const;
};

} // namespace quillmoss::test
