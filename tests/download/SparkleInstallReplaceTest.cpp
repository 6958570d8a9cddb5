/*
 * Replaces an installed bundle, version 1.0, with a downloaded one, version 2.0, and checks which
 * of two routes did it: a direct exchange in a writable folder or a request to the helper. The
 * caller's hook comes first, then the question whether the folder is writable, then the exchange
 * or the helper. The fake swap, the fake lsregister and the helper each keep a list of calls in
 * order, and most assertions compare those lists. The lists last for the whole test, so counts in
 * a later step include the earlier ones.
 */
#include "download/SparkleInstallReplace.h"

#include "InstalledHelper.h"
#include "core/Clock.h"
#include "download/HelperCall.h"
#include "platform/RunningApps.h"
#include "platform/SystemPaths.h"
#include "support/Await.h"
#include "support/FakeBundleSwap.h"
#include "support/FakeTools.h"
#include "support/FakeWindowList.h"
#include "support/ImmutableItem.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <sys/xattr.h>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;
using InstallFailure = SparkleInstall::Failure;
using SparkleInstall::ReplaceError;

namespace {

const QLocale english(QLocale::English, QLocale::UnitedStates);

// The version sits in a small resource file, so a test can tell which bundle is at a path by
// reading it back with versionAt().
QString makeBundle(const QString &path, const QByteArray &version)
{
    writeFile(path + u"/Contents/Info.plist"_s, "<plist/>");
    writeFile(path + u"/Contents/Resources/version"_s, version);
    return path;
}

QByteArray versionAt(const QString &bundle)
{
    return readFile(bundle + u"/Contents/Resources/version"_s);
}

QString describe(const Result<void, ReplaceError> &result)
{
    if (result)
        return u"replaced"_s;
    return std::visit(
        [](const auto &error) -> QString {
            using E = std::decay_t<decltype(error)>;
            // The file error gets a fixed prefix so that a test can recognise it without depending
            // on the system's own wording.
            if constexpr (std::is_same_v<E, InstallFailure>)
                return error.errorDescription(english);
            else if constexpr (std::is_same_v<E, PrivilegedCommand::Failure>)
                return error.errorDescription();
            else if constexpr (std::is_same_v<E, SystemError>)
                return u"file error: "_s + error.message();
            else
                return u"cancelled"_s;
        },
        result.error());
}

// A zero-sized buffer asks only for the attribute's length, so any result from 0 up means it
// exists and -1 means it could not be read. The l variant looks at a link itself, not its target.
// Linux keeps such attributes in the "user." namespace, hence the prefix.
bool hasFinderInfo(const QString &path)
{
    return ::lgetxattr(QFile::encodeName(path).constData(), "user.com.apple.FinderInfo", nullptr, 0) >= 0;
}

class ReplaceAppTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(helper.start());
        ASSERT_TRUE(paths.setToolPath(Tool::Lsregister, tools.add(u"lsregister"_s)));
        makeBundle(installed, "1.0");
        makeBundle(replacement, "2.0");
    }

    SparkleInstall::ReplaceServices services()
    {
        return {{*apps, windows, Clock::system()}, swap, paths, helper.coordinator()};
    }

    // The installed path is a parameter, unlike the replacement, so that a test can pass an
    // unusual spelling of it.
    Result<void, ReplaceError> replace(const QString &installedPath, SparkleInstall::BeforeSwap hook = {},
                                       CancelToken cancel = {})
    {
        return settle(SparkleInstall::replaceApp(services(), QUrl::fromLocalFile(installedPath),
                                                 QUrl::fromLocalFile(replacement), std::move(hook), cancel));
    }

    QList<QStringList> registrations() const { return tools.calls(u"lsregister"_s); }
    QList<QJsonObject> helperReplacements() const { return helper.frames(); }
    QJsonObject replacementMessage() const
    {
        return helperMessage(u"replaceBundleAtPath:withPath:reply:"_s, QJsonArray{installed, replacement});
    }

    FakeTools tools;
    SystemPaths paths{systemRoot()};
    InstalledHelper helper;
    // Records each step, and can be told to call the folder unwritable or to fail the exchange
    // with a given errno.
    FakeBundleSwap swap;
    std::unique_ptr<RunningApps> apps = RunningApps::processTable();
    FakeWindowList windows;
    QString installed = systemRoot() + u"/Applications/Example.app"_s;
    QString replacement = testRoot() + u"/work/Example.app"_s;
};

} // namespace

TEST_F(ReplaceAppTest, AWritableFolderGetsTheNewBundleInOneExchange)
{
    // The app runs from its bundle; the hook must find it quit and the old bundle in place.
    const QString sleep = QFileInfo(QStandardPaths::findExecutable(u"sleep"_s)).canonicalFilePath();
    // makeBundle writes no executable, so a copy of sleep becomes the running app. QFile::copy
    // does not create missing folders, so this one has to exist first.
    ASSERT_TRUE(QDir().mkpath(installed + u"/Contents/MacOS"_s));
    ASSERT_TRUE(QFile::copy(sleep, installed + u"/Contents/MacOS/Example"_s));
    QProcess app;
    app.start(installed + u"/Contents/MacOS/Example"_s, {u"60"_s});
    ASSERT_TRUE(app.waitForStarted());
    // The mark is put on the new bundle, so its absence from the installed path later proves that
    // it was removed, not that it left with the old copy.
    ASSERT_EQ(::setxattr(QFile::encodeName(replacement).constData(), "user.com.apple.FinderInfo", "info", 4, 0), 0);

    QStringList seenByHook;
    auto hook = [&]() -> QCoro::Task<void> {
        // The calls are appended as a list, which adds nothing while it is empty. The expected
        // result has just "1.0" and "quit", so a swap step made before the hook would show up as
        // an extra entry.
        seenByHook << QString::fromLatin1(versionAt(installed)) << swap.calls();
        // The state is tested first because waitForFinished returns false for a process that has
        // already finished.
        if (app.state() == QProcess::NotRunning || app.waitForFinished(5000))
            seenByHook << u"quit"_s;
        co_return;
    };
    EXPECT_EQ(describe(replace(installed, hook)), u"replaced"_s);
    EXPECT_EQ(seenByHook, (QStringList{u"1.0"_s, u"quit"_s}));

    EXPECT_EQ(versionAt(installed), "2.0");
    // The exchange leaves the old bundle at the replacement's path, and the later remove step
    // clears it away.
    EXPECT_FALSE(QFileInfo::exists(replacement));
    EXPECT_FALSE(hasFinderInfo(installed));
    EXPECT_EQ(registrations(), (QList<QStringList>{{u"-u"_s, installed}, {u"-f"_s, installed}}));
    EXPECT_TRUE(helperReplacements().isEmpty());
    // The order matters: writability is asked of the parent folder, the bundles trade places, the
    // old one is deleted from the replacement's path, and the Finder information is cleared on the
    // new one.
    EXPECT_EQ(swap.calls(), (QStringList{u"writable "_s + systemRoot() + u"/Applications"_s,
                                         u"exchange %1 %2"_s.arg(replacement, installed), u"remove "_s + replacement,
                                         u"finderInfo "_s + installed}));
}

TEST_F(ReplaceAppTest, AFolderThisUserCannotWriteGoesStraightToTheHelper)
{
    swap.writable = false;
    QStringList seenByHook;
    auto hook = [&]() -> QCoro::Task<void> {
        // Taken before any swap step, so the writability question below is shown to come after the
        // hook.
        seenByHook = swap.calls();
        co_return;
    };
    EXPECT_EQ(describe(replace(installed, hook)), u"replaced"_s);
    EXPECT_TRUE(seenByHook.isEmpty());
    EXPECT_EQ(helperReplacements(), QList<QJsonObject>{replacementMessage()});
    // Neither the Finder information nor Launch Services is touched on that way.
    EXPECT_EQ(swap.calls(), QStringList{u"writable "_s + systemRoot() + u"/Applications"_s});
    EXPECT_TRUE(registrations().isEmpty());
}

TEST_F(ReplaceAppTest, APermissionRefusalInAWritableFolderIsRetriedThroughTheHelper)
{
    // The folder counts as writable but the exchange is refused, which only comes to light once it
    // has been tried.
    swap.exchangeError = EPERM;
    bool hookRan = false;
    auto hook = [&]() -> QCoro::Task<void> {
        // True only if the hook ran and no swap call came before it, so one flag covers both.
        hookRan = swap.calls().isEmpty();
        co_return;
    };
    EXPECT_EQ(describe(replace(installed, hook)), u"replaced"_s);
    EXPECT_TRUE(hookRan);
    EXPECT_EQ(helperReplacements(), QList<QJsonObject>{replacementMessage()});
    EXPECT_EQ(swap.calls().last(), u"finderInfo "_s + installed);
    // Unlike the route that goes straight to the helper, this one has already unregistered the
    // app, so it finishes with the Finder cleanup and a new registration.
    EXPECT_EQ(registrations(), (QList<QStringList>{{u"-u"_s, installed}, {u"-f"_s, installed}}));
}

TEST_F(ReplaceAppTest, FailuresLeaveTheInstalledCopyRegistered)
{
    // The helper refuses: its words are the failure's.
    swap.writable = false;
    helper.setScript({TestHelperScript::Action::error, 1, u"The downloaded application is not validly signed."_s});
    EXPECT_EQ(describe(replace(installed)), u"Couldn’t install the update. Try again, or report it if it keeps "
                                            u"happening. The downloaded application is not validly signed."_s);

    // Any other file error is the failure, and the old copy is registered again.
    swap.writable.reset();
    // A full disk is not a permission problem, so the helper is not asked; the count of one at the
    // end still stands for the refusal above.
    swap.exchangeError = ENOSPC;
    const QString refused = describe(replace(installed));
    EXPECT_TRUE(refused.startsWith(u"file error: "_s)) << refused.toStdString();
    EXPECT_EQ(versionAt(installed), "1.0");
    EXPECT_EQ(versionAt(replacement), "2.0");
    // One pair only, so the helper's refusal earlier touched no registration and both calls belong
    // to the failed exchange.
    EXPECT_EQ(registrations(), (QList<QStringList>{{u"-u"_s, installed}, {u"-f"_s, installed}}));

    // A folder that App Management guards is not handed to the helper.
    const ImmutableItem guard(installed);
    // Marking a folder immutable depends on the file system and on privileges, so just this last
    // part is skipped; the checks above have already run.
    if (!guard.applied())
        GTEST_SKIP() << "this file system or user cannot mark a folder immutable";
    // The same error as in the retry test, but with an immutable bundle it leads to advice for the
    // user instead of a helper request.
    swap.exchangeError = EPERM;
    EXPECT_EQ(describe(replace(installed)), u"macOS blocked this update. Turn on Quillmoss in Privacy & Security → "
                                            u"App Management, then try again."_s);
    EXPECT_EQ(helperReplacements().size(), 1);
    // Two calls from the full disk and two from this attempt; the last is "-f", so the old copy
    // ends up registered.
    EXPECT_EQ(registrations().size(), 4);
    EXPECT_EQ(registrations().last(), (QStringList{u"-f"_s, installed}));
}

TEST_F(ReplaceAppTest, PathsAreStandardizedAndAMissingRegistrationToolIsSkipped)
{
    writeFile(testRoot() + u"/lsregister"_s, "#!/bin/sh\n");
    // Points away from the recording fake, so this test judges the result by the bundle and the
    // swap calls alone.
    ASSERT_TRUE(paths.setToolPath(Tool::Lsregister, testRoot() + u"/lsregister"_s));
    // "Sub" is not created by the fixture, so the path has to be tidied as text:
    // "/Applications/Sub/../Example.app/" becomes "/Applications/Example.app".
    EXPECT_EQ(describe(replace(systemRoot() + u"/Applications/Sub/../Example.app/"_s)), u"replaced"_s);
    EXPECT_EQ(versionAt(installed), "2.0");
    // Entry 0 is the writability question; the exchange then gets the tidied path without its
    // trailing slash.
    EXPECT_EQ(swap.calls().at(1), u"exchange %1 %2"_s.arg(replacement, installed));
}

TEST_F(ReplaceAppTest, ACancelledQuitMovesNothing)
{
    CancelSource cancel;
    // Stopped before the call, so the outcome does not depend on timing.
    cancel.request_stop();
    bool hookRan = false;
    auto hook = [&]() -> QCoro::Task<void> {
        hookRan = true;
        co_return;
    };
    EXPECT_EQ(describe(replace(installed, hook, cancel.get_token())), u"cancelled"_s);
    // Cancellation is noticed ahead of the hook, so neither the swap nor the registration is
    // started.
    EXPECT_FALSE(hookRan);
    EXPECT_TRUE(swap.calls().isEmpty());
    EXPECT_TRUE(registrations().isEmpty());
    EXPECT_EQ(versionAt(installed), "1.0");
}
