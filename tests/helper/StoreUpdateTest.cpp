/*
 * Drives HelperService's store update from the request to the reply, against the fixture's app and
 * its scripted tool. The store id picks what the script does, and each test compares the reply and
 * then what is left on disk. update() blocks until the reply is there, so cancels come from a
 * second thread that waits for the first progress report. The last test stands apart: it only
 * reads version texts from Info.plist files and needs neither root nor a service.
 */
#include "StoreAppFixture.h"

#include "helper/HelperService.h"
#include "helper/StoreUpdate.h"
#include "support/Await.h"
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

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

HelperReply refusal(const QString &message)
{
    return helperRefusal(message);
}

// The store update called on the service itself, its progress collected.
class StoreAppUpdate : public StoreAppFixture
{
protected:
    // Empty until SetUp() has run, because the service is built from `paths` after the fixture has
    // pointed them at its launchctl.
    std::optional<HelperService> service;
    std::mutex sentLock;
    std::vector<std::pair<qint64, double>> sent;

    void SetUp() override
    {
        StoreAppFixture::SetUp();
        // A skip or a failed assertion leaves only the fixture's SetUp(), so without this check
        // the service would be built on a half-made layout.
        if (IsSkipped() || HasFatalFailure())
            return;
        service.emplace(paths, trust, BundleSwap::system());
        // With a limit of 2 seconds the silent tool of id 3 is stopped quickly instead of after a
        // quarter of an hour.
        service->setStoreToolWatch({100ms, 2s});
    }

    // The callback drops the store id and keeps phase and fraction under the lock, as the
    // cancelling thread may be counting them.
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
};

} // namespace

TEST_F(StoreAppUpdate, TheToolsOutcomeBecomesTheReply)
{
    // An empty reply means success. Id 2 fails for "update" and succeeds when the service tries
    // "install". Id 3 dies of SIGTERM, hence signal 15. Id 6 prints its ids after "Error:", and
    // that text becomes the message. Id 8 exits with 0 but never says that it installed anything,
    // which counts as a failure.
    const struct {
        const char *name;
        qint64 storeID;
        HelperReply reply;
    } cases[] = {
        {"updated", 1, std::nullopt},
        {"installed on the second try", 2, std::nullopt},
        {"silent until stopped", 3, refusal(u"Quillmoss's App Store tool stopped unexpectedly (signal 15)."_s)},
        {"run as the user", 6, refusal(u"ran as %1:%2 in /nonexistent"_s.arg(user).arg(group))},
        {"silent success without installing", 8, refusal(u"The App Store didn't install the update."_s)},
    };
    for (const auto &example : cases) {
        EXPECT_EQ(update(example.storeID), example.reply) << example.name;
        EXPECT_EQ(leftOver(), QStringList()) << example.name;
    }
    const std::lock_guard lock(sentLock);
    // The list runs on over all cases, so only its first three entries are certain to be from id
    // 1: "Downloading" gives (1, 0), "50% downloaded" gives (1, 0.5) and "Installed" gives (2, 1).
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent[0], (std::pair<qint64, double>(1, 0)));
    EXPECT_EQ(sent[1], (std::pair<qint64, double>(1, 0.5)));
    EXPECT_EQ(sent[2], (std::pair<qint64, double>(2, 1)));
}

TEST_F(StoreAppUpdate, RequestsThatFailTheChecksRunNothing)
{
    QDir().mkpath(root + u"/Applications/Other.app/Contents/MacOS"_s);
    const QString elsewhere = root + u"/Applications/Other.app/Contents/MacOS/mas"_s;
    // This tool is properly sealed, but for another team, so it is the signer that gets it
    // refused.
    seal(elsewhere, u"ZZZZZ99999"_s);
    const QString misnamed = root + u"/Applications/Quillmoss.app/Contents/MacOS/tool"_s;
    // A copy of the sealed tool in the same folder, so the name alone sets it apart.
    ASSERT_TRUE(QFile::copy(tool, misnamed));

    EXPECT_EQ(update(0), refusal(u"The App Store item is not valid."_s));
    EXPECT_EQ(update(-4), refusal(u"The App Store item is not valid."_s));
    // The caller is uid 0 here: root doesn't count as a user who asked.
    EXPECT_EQ(update(1, 0, tool), refusal(u"Quillmoss could not tell which user asked for this update."_s));
    EXPECT_EQ(update(1, user, misnamed), refusal(u"Quillmoss's App Store tool is missing."_s));
    EXPECT_EQ(update(1, user, elsewhere),
              refusal(u"Quillmoss's App Store tool isn't signed by Quillmoss, so it was not run."_s));
    EXPECT_EQ(sentCount(), 0u) << "no tool ran";
    EXPECT_EQ(leftOver(), QStringList());

    ASSERT_TRUE(QFile::remove(receipt));
    // Removed so that the check below can tell whether the refused update created the folder
    // again.
    QDir(workFolders).removeRecursively();
    EXPECT_EQ(update(1), refusal(u"This app wasn't installed from the App Store."_s));
    EXPECT_FALSE(QFileInfo::exists(workFolders)) << "no work folder was begun";
}

TEST_F(StoreAppUpdate, ACancelEndsTheDownloadButNotTheInstall)
{
    // Each entry holds the store id, what the cancel should answer, and the reply. Id 4 prints an
    // error of its own when it is stopped, but the reply is the cancel with code 3 and not that
    // text. Id 5 is already installing, so the cancel fails and the update succeeds.
    for (const auto &[storeID, answer, reply] :
         {std::tuple{qint64(4), true, HelperReply(HelperReplyError{3, u"The update was cancelled."_s})},
          std::tuple{qint64(5), false, HelperReply()}}) {
        // Emptied for each run, so that the thread waits for a report of this run and not of the
        // one before.
        sent.clear();
        std::atomic<int> cancelled = -1;
        // Copies the id by name, as a structured binding can't be captured by the plain & before
        // C++20. The loop gives up after about 10 seconds and cancels anyway.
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
    // Stands in for the real repair: it notes the request, puts the earlier receipt back and
    // answers whether that worked. `asked` is captured by reference and shows afterwards whether
    // the repair was called.
    service->setReceiptRepair([&](const StoreReceiptRepair &repair) {
        asked = repair;
        return test::writeFile(repair.receiptPath, *repair.earlierReceipt);
    });
    const QDateTime before = QDateTime::currentDateTimeUtc();
    // Id 7 removes the receipt, moves the version from 1.0 to 2.0 and exits with an error. The
    // repaired receipt and the new version together turn that into a success.
    EXPECT_EQ(update(7), HelperReply());
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->storeID, 7);
    EXPECT_EQ(asked->user, user);
    EXPECT_EQ(asked->bundleIdentifier, u"com.example.quill"_s);
    EXPECT_EQ(asked->receiptPath, receipt);
    EXPECT_EQ(asked->earlierReceipt, QByteArray("the receipt before"));
    // Allows the start to lie up to 1000 ms before the time noted above.
    EXPECT_GE(asked->start.toMSecsSinceEpoch(), before.toMSecsSinceEpoch() - 1000);
    EXPECT_EQ(test::readFile(receipt), "the receipt before");

    // A receipt put back is no update by itself: the version has to have moved as well.
    asked.reset();
    // Id 9 leaves the version at the 2.0 that id 7 wrote, so the tool's error is the reply.
    EXPECT_EQ(update(9), refusal(u"The receipt went missing."_s));
    EXPECT_TRUE(asked) << "the receipt was repaired all the same";
    EXPECT_EQ(test::readFile(receipt), "the receipt before");

    // Without a repair the tool's own failure stands.
    ASSERT_TRUE(test::writeFile(app + u"/Contents/Info.plist"_s, storeAppInfoPlist("1.0")));
    // An empty function takes the repair away. The version was set back to 1.0 above so that id 7
    // can move it again, which shows that a new version without a receipt is not enough.
    service->setReceiptRepair({});
    EXPECT_EQ(update(7), refusal(u"The receipt went missing."_s));
    EXPECT_EQ(leftOver(), QStringList());
}

TEST(StoreUpdateVersion, TheVersionTextJoinsShortVersionAndBuild)
{
    const QString app = test::testRoot() + u"/Version.app"_s;
    // The text is the short version, a space and the build in parentheses. One missing key leaves
    // its part empty, as in " (45)", and a build given as an integer instead of a string reads as
    // empty too. With neither key there is no text at all.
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
    // A bundle that doesn't exist gives no value, the same as one without either key.
    EXPECT_EQ(StoreUpdate::bundleVersionText(test::testRoot() + u"/None.app"_s), std::nullopt);
}
