#include "helper/HelperService.h"
#include "platform/TrustStore.h"
#include "support/Await.h"
#include "support/CodeSigner.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quillmoss;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

QString sourceFile(const char *relative)
{
    return QFileInfo(QStringLiteral(__FILE__)).absoluteDir().filePath(u"../../"_s + QString::fromLatin1(relative));
}

QByteArray infoPlist(const char *version)
{
    return QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>CFBundleIdentifier</key><string>com.example.quill</string>
<key>CFBundleShortVersionString</key><string>)")
           + version + "</string>\n<key>CFBundleVersion</key><string>7</string>\n</dict></plist>\n";
}

HelperReply refusal(const QString &message)
{
    return HelperReplyError{1, message};
}

// The App Store tool as the store update meets it: one script whose behaviour the store id
// picks, sealed after an explicit exit so the shell never reads the seal.
QByteArray toolScript(const QString &app)
{
    const QByteArray quotedApp = "'" + QFile::encodeName(app) + "'";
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
             "esac\n"
             "exit 0\n";
}

// As root: an App Store app in /Applications, the tool inside Quillmoss's bundle sealed for
// the helper's team, the stand-in launchctl, and an unprivileged account asking.
class StoreAppUpdate : public testing::Test
{
protected:
    const QString root = test::systemRoot();
    const QString app = root + u"/Applications/Quill.app"_s;
    const QString receipt = app + u"/Contents/_MASReceipt/receipt"_s;
    const QString tool = root + u"/Applications/Quillmoss.app/Contents/MacOS/mas"_s;
    const QString workFolders = root + u"/Library/PrivilegedHelperTools"_s;
    const TrustStore trust{test::testRoot() + u"/trust"_s};
    SystemPaths paths{root};
    std::optional<HelperService> service;
    uid_t user = 0;
    gid_t group = 0;
    std::mutex sentLock;
    std::vector<std::pair<qint64, double>> sent;

    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "the helper runs the tool as another user, which takes root";
        const passwd *nobody = ::getpwnam("nobody");
        if (!nobody)
            GTEST_SKIP() << "no account \"nobody\" to ask for the update";
        user = nobody->pw_uid;
        group = nobody->pw_gid;
        ASSERT_TRUE(test::writeFile(app + u"/Contents/Info.plist"_s, infoPlist("1.0")));
        ASSERT_TRUE(test::writeFile(receipt, "the receipt before"));
        ASSERT_TRUE(QDir().mkpath(workFolders));
        seal(tool, u"H3M8Q1V5Z0"_s);
        // The account reaches the tool's copy, and may change the app as an update would.
        for (const QString &folder : {test::testRoot(), root, root + u"/Library"_s})
            ::chmod(QFile::encodeName(folder).constData(), 0755);
        for (const QString &item :
             {app + u"/Contents"_s, app + u"/Contents/Info.plist"_s, receipt, app + u"/Contents/_MASReceipt"_s})
            ASSERT_EQ(::chown(QFile::encodeName(item).constData(), user, nobody->pw_gid), 0);
        ASSERT_TRUE(paths.setToolPath(Tool::Launchctl, sourceFile("dev/tools/launchctl")));
        service.emplace(paths, trust, BundleSwap::system());
        service->setStoreToolWatch({100ms, 2s});
    }

    void seal(const QString &path, const QString &team)
    {
        ASSERT_TRUE(test::writeFile(path, toolScript(app)));
        const auto key = CodeSigner::keyFor(trust, SealAnchor::developer, team);
        ASSERT_TRUE(key);
        ASSERT_TRUE(CodeSigner::sign(path, {u"com.tidalsparrow.quillmoss.mas"_s, team, u"Developer ID Application"_s},
                                     trust, *key));
    }

    HelperReply update(qint64 storeID, uid_t caller, const QString &toolPath)
    {
        StoreProgress progress = [this](qint64, qint64 phase, double fraction) {
            const std::lock_guard lock(sentLock);
            sent.emplace_back(phase, fraction);
        };
        return test::settle(service->updateStoreApp(HelperCaller{caller}, storeID, app, toolPath, progress));
    }
    HelperReply update(qint64 storeID) { return update(storeID, user, tool); }

    size_t sentCount()
    {
        const std::lock_guard lock(sentLock);
        return sent.size();
    }

    QStringList leftOver() const
    {
        return QDir(workFolders).entryList({u"com.tidalsparrow.quillmoss.*"_s}, QDir::AllEntries | QDir::Hidden);
    }
};

} // namespace

TEST_F(StoreAppUpdate, TheToolsOutcomeBecomesTheReply)
{
    const struct {
        const char *name;
        qint64 storeID;
        HelperReply reply;
    } cases[] = {
        {"updated", 1, std::nullopt},
        {"installed on the second try", 2, std::nullopt},
        {"silent until stopped", 3, refusal(u"Quillmoss's App Store tool stopped unexpectedly (signal 15)."_s)},
        {"run as the user", 6, refusal(u"ran as %1:%2 in /nonexistent"_s.arg(user).arg(group))},
    };
    for (const auto &example : cases) {
        EXPECT_EQ(update(example.storeID), example.reply) << example.name;
        EXPECT_EQ(leftOver(), QStringList()) << example.name;
    }
    const std::lock_guard lock(sentLock);
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent[0], (std::pair<qint64, double>(1, 0)));
    EXPECT_EQ(sent[1], (std::pair<qint64, double>(1, 0.5)));
    EXPECT_EQ(sent[2], (std::pair<qint64, double>(2, 1)));
}

TEST_F(StoreAppUpdate, RequestsThatFailTheChecksRunNothing)
{
    QDir().mkpath(root + u"/Applications/Other.app/Contents/MacOS"_s);
    const QString elsewhere = root + u"/Applications/Other.app/Contents/MacOS/mas"_s;
    seal(elsewhere, u"ZZZZZ99999"_s);
    const QString misnamed = root + u"/Applications/Quillmoss.app/Contents/MacOS/tool"_s;
    ASSERT_TRUE(QFile::copy(tool, misnamed));

    EXPECT_EQ(update(0), refusal(u"The App Store item is not valid."_s));
    EXPECT_EQ(update(-4), refusal(u"The App Store item is not valid."_s));
    EXPECT_EQ(update(1, 0, tool), refusal(u"Quillmoss could not tell which user asked for this update."_s));
    EXPECT_EQ(update(1, user, misnamed), refusal(u"Quillmoss's App Store tool is missing."_s));
    EXPECT_EQ(update(1, user, elsewhere),
              refusal(u"Quillmoss's App Store tool isn't signed by Quillmoss, so it was not run."_s));
    EXPECT_EQ(sentCount(), 0u) << "no tool ran";
    EXPECT_EQ(leftOver(), QStringList());

    ASSERT_TRUE(QFile::remove(receipt));
    QDir(workFolders).removeRecursively();
    EXPECT_EQ(update(1), refusal(u"This app wasn't installed from the App Store."_s));
    EXPECT_FALSE(QFileInfo::exists(workFolders)) << "no work folder was begun";
}

TEST_F(StoreAppUpdate, ACancelEndsTheDownloadButNotTheInstall)
{
    for (const auto &[storeID, answer, reply] :
         {std::tuple{qint64(4), true, HelperReply(HelperReplyError{3, u"The update was cancelled."_s})},
          std::tuple{qint64(5), false, HelperReply()}}) {
        sent.clear();
        std::atomic<int> cancelled = -1;
        std::thread cancel([&, storeID = storeID] {
            for (int wait = 0; wait < 1000 && sentCount() == 0; ++wait)
                std::this_thread::sleep_for(10ms);
            cancelled = service->cancelStoreUpdate(storeID) ? 1 : 0;
        });
        EXPECT_EQ(update(storeID), reply) << storeID;
        cancel.join();
        EXPECT_EQ(cancelled, answer ? 1 : 0) << storeID;
        EXPECT_FALSE(service->cancelStoreUpdate(storeID)) << "the run is gone";
    }
    EXPECT_EQ(leftOver(), QStringList());
}

TEST_F(StoreAppUpdate, AMissingReceiptIsRepairedAndANewVersionCountsAsSuccess)
{
    std::optional<StoreReceiptRepair> asked;
    service->setReceiptRepair([&](const StoreReceiptRepair &repair) {
        asked = repair;
        return test::writeFile(repair.receiptPath, *repair.earlierReceipt);
    });
    const QDateTime before = QDateTime::currentDateTimeUtc();
    EXPECT_EQ(update(7), HelperReply());
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->storeID, 7);
    EXPECT_EQ(asked->user, user);
    EXPECT_EQ(asked->bundleIdentifier, u"com.example.quill"_s);
    EXPECT_EQ(asked->receiptPath, receipt);
    EXPECT_EQ(asked->earlierReceipt, QByteArray("the receipt before"));
    EXPECT_GE(asked->start.toMSecsSinceEpoch(), before.toMSecsSinceEpoch() - 1000);
    EXPECT_EQ(test::readFile(receipt), "the receipt before");

    // Without a repair the tool's own failure stands.
    ASSERT_TRUE(test::writeFile(app + u"/Contents/Info.plist"_s, infoPlist("1.0")));
    service->setReceiptRepair({});
    EXPECT_EQ(update(7), refusal(u"The receipt went missing."_s));
    EXPECT_EQ(leftOver(), QStringList());
}

TEST(StoreUpdateVersion, TheVersionTextJoinsShortVersionAndBuild)
{
    const QString app = test::testRoot() + u"/Version.app"_s;
    const struct {
        QByteArray entries;
        std::optional<QString> text;
    } cases[] = {
        {"<key>CFBundleShortVersionString</key><string>2.1</string><key>CFBundleVersion</key><string>45</string>",
         u"2.1 (45)"_s},
        {"<key>CFBundleVersion</key><string>45</string>", u" (45)"_s},
        {"<key>CFBundleShortVersionString</key><string>2.1</string><key>CFBundleVersion</key><integer>4</integer>",
         u"2.1 ()"_s},
        {"<key>CFBundleName</key><string>Version</string>", std::nullopt},
    };
    for (const auto &example : cases) {
        ASSERT_TRUE(
            test::replaceFile(app + u"/Contents/Info.plist"_s, "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                                                                   + example.entries + "</dict></plist>"));
        EXPECT_EQ(StoreUpdate::bundleVersionText(app), example.text) << example.entries.constData();
    }
    EXPECT_EQ(StoreUpdate::bundleVersionText(test::testRoot() + u"/None.app"_s), std::nullopt);
}
