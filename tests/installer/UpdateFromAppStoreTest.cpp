
/*
 * Runs the App Store update route against a scripted helper and checks what the job is told, what
 * becomes of the kept copy and how far a cancel still counts. The fixture's update drives one run,
 * and onEvent is called as the route reports; the tests use it to play the store by replacing the
 * bundle, or the user by cancelling. Records of calls and frames carry over from one table row to
 * the next, so a row compares against what was there before it ran.
 */
#include "AppStoreRouteFixture.h"
#include "core/CancelToken.h"
#include "download/DownloadLog.h"
#include "platform/HelperInstaller.h"
#include "support/Eventually.h"
#include "support/LogCapture.h"
#include "support/TestFiles.h"
#include "support/TestHelper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>
#include <vector>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The top of the byte range, used to drive the progress and the size sum to their limits.
constexpr qint64 largest = std::numeric_limits<qint64>::max();

const QString cancelledText = u"Update cancelled."_s;
// The space at the end is part of the text: the reason for the failure follows it directly.
const QString storeFailedText = u"The App Store couldn’t finish this update. Update it in the App Store. "_s;

using UpdateFromAppStore = AppStoreRouteFixture;

} // namespace

TEST_F(UpdateFromAppStore, HelperPhasesBecomeProgressOfTheTotal)
{
    // As a double this total rounds up to 2^63, so half of it is reported as 4611686018427387904,
    // which is 2^62, and not one less as whole numbers would give.
    const QString top = QString::number(largest - 1);
    // Phase 1 carries the fraction downloaded: 0.5 of 5,000,000 is reported as 2500000/5000000.
    // Phase 2 reports the full total and then installing, whatever its fraction. The first event,
    // at 0, comes from no phase. Without a size the total is 1,000,000, but nothing is added to
    // the pending bytes; with one they are download plus app size, as in 1,000,000 + 2,000 =
    // 1,002,000.
    const struct {
        const char *name;
        std::optional<qint64> downloadSize;
        qint64 appBytes;
        QList<std::pair<double, double>> phases;
        QStringList events;
        qint64 pendingBytes;
    } cases[] = {
        {"no size",
         std::nullopt,
         0,
         {{1, 0.5}, {2, 0}},
         {u"0/1000000"_s, u"500000/1000000"_s, u"1000000/1000000"_s, u"installing"_s},
         0},
        {"at most 1,000,000",
         1'000'000,
         2'000,
         {{1, 0.25}, {2, 1}},
         {u"0/1000000"_s, u"250000/1000000"_s, u"1000000/1000000"_s, u"installing"_s},
         1'002'000},
        {"preparing changes nothing, every installing message counts",
         5'000'000,
         0,
         {{0, 0.3}, {1, 0.5}, {0, 0.9}, {2, 0.2}, {2, 1}},
         {u"0/5000000"_s, u"2500000/5000000"_s, u"5000000/5000000"_s, u"installing"_s, u"5000000/5000000"_s,
          u"installing"_s},
         5'000'000},
        // The product rounds up past the range; the sum saturates.
        {"near 2^63",
         largest - 1,
         largest,
         {{1, 0.5}, {1, 1}, {2, 1}},
         {u"0/"_s + top, u"4611686018427387904/"_s + top, top + u'/' + top, top + u'/' + top, u"installing"_s},
         largest},
    };
    // The new version appears when the store starts installing. Were the bundle left as it was,
    // the route would answer that the app didn't change.
    onEvent = [this](const QString &event) {
        if (event == u"installing")
            placeApp(u"2.0"_s);
    };
    // The sources are kept past their own runs, so that they can be stopped after every run has
    // answered.
    std::vector<std::unique_ptr<CancelSource>> afterwards;
    for (const auto &c : cases) {
        placeApp(u"1.0"_s);
        events.clear();
        helper.setScript({.progress = c.phases});
        afterwards.push_back(std::make_unique<CancelSource>());
        EXPECT_EQ(update(c.downloadSize, true, c.appBytes, afterwards.back()->get_token()), u"updated"_s) << c.name;
        EXPECT_EQ(events, c.events) << c.name;
        // The list grows from case to case, so its last entry is the one to read.
        EXPECT_EQ(kept.pendingBytes().value(kept.pendingBytes().size() - 1), c.pendingBytes) << c.name;
    }
    // Once the route has answered, a cancel reaches nobody.
    for (const auto &source : afterwards)
        source->request_stop();
    // Since no frame is expected, this waits out the full 300 ms and gives a stray cancel time to
    // show up.
    EXPECT_FALSE(eventually([&] { return cancelFrames() > 0; }, 300ms));
}

TEST_F(UpdateFromAppStore, FailuresDiscardTheStagedCopy)
{
    // What the store does to the bundle when installing is reported: put version 2.0 there, leave
    // it alone, or put an app with another identifier in its place.
    enum class Store { updates, leavesAsIs, putsAnotherApp };
    const TestHelperScript installs{.progress = {{2, 0}}};
    // The kept lists show the order the route must hold to: archive and snapshot come before the
    // store runs, then commit after a success or remove after a failure. When another app has
    // landed in the place, restore comes before remove, so the old copy is back before its backup
    // goes. Without keeping, the only call is "remove none".
    const struct {
        const char *name;
        TestHelperScript script;
        Store store;
        bool keepPrevious;
        bool unreadableBefore;
        std::optional<qint32> prompt;
        QString expected;
        QStringList kept;
        QString logged;
    } cases[] = {
        {"updated and kept",
         installs,
         Store::updates,
         true,
         false,
         {},
         u"updated"_s,
         {u"archive"_s, u"snapshot"_s, u"commit"_s},
         {}},
        {"updated without keeping", installs, Store::updates, false, false, {}, u"updated"_s, {u"remove none"_s}, {}},
        {"unchanged",
         installs,
         Store::leavesAsIs,
         true,
         false,
         {},
         storeFailedText + u"It finished without error, but the app didn’t change."_s,
         {u"archive"_s, u"snapshot"_s, u"remove"_s},
         u"App Store update of Example finished, but the app is unchanged"_s},
        {"unreadable before counts as changed",
         installs,
         Store::leavesAsIs,
         true,
         true,
         {},
         u"updated"_s,
         {u"archive"_s, u"snapshot"_s, u"commit"_s},
         {}},
        {"another app put in its place",
         installs,
         Store::putsAnotherApp,
         true,
         false,
         {},
         u"Homebrew’s Other is a different app with the same name, so Quillmoss kept your current copy."_s,
         {u"archive"_s, u"snapshot"_s, u"restore"_s, u"remove"_s},
         {}},
        {"the helper refuses",
         {.action = TestHelperScript::Action::error, .message = u"This app wasn't installed from the App Store."_s},
         Store::leavesAsIs,
         true,
         false,
         {},
         storeFailedText + u"This app wasn't installed from the App Store."_s,
         {u"archive"_s, u"snapshot"_s, u"remove"_s},
         u"App Store update failed for Example: This app wasn't installed from the App Store."_s},
        // The helper is gone after this one.
        {"the helper stops mid-run",
         {.action = TestHelperScript::Action::crash, .progress = {{1, 0.5}}},
         Store::leavesAsIs,
         true,
         false,
         {},
         storeFailedText + u"Quillmoss's update helper was interrupted."_s,
         {u"archive"_s, u"snapshot"_s, u"remove"_s},
         {}},
        {"the administrator prompt dismissed",
         installs,
         Store::updates,
         true,
         false,
         HelperInstaller::userCancelled,
         u"The admin password wasn’t entered, so nothing changed. Try again when you’re ready."_s,
         {u"archive"_s, u"snapshot"_s, u"remove"_s},
         {}},
    };
    for (const auto &c : cases) {
        // An earlier case may have left a broken property list or another app behind, so the
        // bundle is built from nothing each time.
        QDir(app).removeRecursively();
        placeApp(u"1.0"_s);
        // With no readable state from before, there is nothing to compare with, and the untouched
        // bundle counts as updated.
        if (c.unreadableBefore)
            writeFile(app + u"/Contents/Info.plist"_s, "not a property list");
        if (c.prompt) {
            // A helper that is not the one the program carries must be installed first.
            ASSERT_TRUE(TestHelper::copyTool(coordinator.installedHelper(), true));
            // The status stands for the user closing the administrator prompt, so the install of
            // the helper ends there and the store is not reached.
            helperInstaller.setStatus(*c.prompt);
        } else if (!helper.isRunning()) {
            // The crash case ends the helper process, so a case that needs the helper starts it
            // again when it is not running.
            ASSERT_TRUE(helper.start());
        }
        helper.setScript(c.script);
        // The handler stays in the fixture after this pass of the loop, so it takes its own copy
        // of the store's behaviour.
        onEvent = [this, store = c.store](const QString &event) {
            if (event != u"installing")
                return;
            if (store == Store::updates)
                placeApp(u"2.0"_s);
            else if (store == Store::putsAnotherApp)
                placeApp(u"1.0"_s, u"com.other.App"_s);
        };
        // Earlier cases have left their calls in the list; mid() below then gives only those of
        // this case.
        const QStringList callsBefore = keptCalls();
        const QStringList stagedBefore = stagedCopies();
        const LogCapture log;

        EXPECT_EQ(update(5'000'000, c.keepPrevious), c.expected) << c.name;
        EXPECT_EQ(keptCalls().mid(callsBefore.size()), c.kept) << c.name;
        // A failed update must leave no staged copy of its own. After a success the staged copies
        // are not compared.
        if (c.expected != u"updated") {
            EXPECT_EQ(stagedCopies(), stagedBefore) << c.name;
        }
        // An empty text means that the log is not checked for this case, not that it must be
        // empty.
        if (!c.logged.isEmpty()) {
            EXPECT_TRUE(log.contains(lcInstaller(), QtCriticalMsg, c.logged)) << c.name;
        }
    }
}

TEST_F(UpdateFromAppStore, ACancelReachesTheHelperUntilTheStoreInstalls)
{
    // The download case cancels at 0.4 of 5,000,000, which is the event 2000000/5000000, and the
    // job ends as cancelled. The other cancels at the point of no return, where the store's work
    // goes on and the job ends as updated.
    const struct {
        const char *name;
        QList<std::pair<double, double>> phases;
        // The event at which the user cancels.
        QString cancelAt;
        QString expected;
        QStringList kept;
        // A refused cancel is told to the job as the point of no return once more, so it
        // waits for the store rather than reporting a cancel that did not happen.
        qsizetype installingReports;
    } cases[] = {
        {"while downloading",
         {{1, 0.4}},
         u"2000000/5000000"_s,
         cancelledText,
         {u"archive"_s, u"snapshot"_s, u"remove"_s},
         0},
        {"once installing",
         {{1, 0.5}, {2, 0}},
         u"installing"_s,
         u"updated"_s,
         {u"archive"_s, u"snapshot"_s, u"commit"_s},
         2},
    };
    for (const auto &c : cases) {
        placeApp(u"1.0"_s);
        events.clear();
        const QStringList callsBefore = keptCalls();
        const QStringList stagedBefore = stagedCopies();
        const qsizetype cancelsBefore = cancelFrames();
        helper.setScript({.action = TestHelperScript::Action::awaitCancel, .progress = c.phases});
        CancelSource source;
        onEvent = [&](const QString &event) {
            // In the second case both conditions meet on one event. The new version is put in
            // place before the cancel goes out, so the route finds a changed app when the store is
            // done.
            if (event == u"installing")
                placeApp(u"2.0"_s);
            if (event == c.cancelAt)
                source.request_stop();
        };

        EXPECT_EQ(update(5'000'000, true, 0, source.get_token()), c.expected) << c.name;
        EXPECT_EQ(keptCalls().mid(callsBefore.size()), c.kept) << c.name;
        // The helper gets one cancel frame in both cases, even where it refuses and installing is
        // reported twice.
        EXPECT_EQ(cancelFrames() - cancelsBefore, 1) << c.name;
        // The repeated report may arrive after update has returned, so it is waited for.
        EXPECT_TRUE(eventually([&] { return events.count(u"installing"_s) == c.installingReports; }, 2s)) << c.name;
        if (c.expected != u"updated") {
            EXPECT_EQ(stagedCopies(), stagedBefore) << c.name;
        }
    }
}

TEST_F(UpdateFromAppStore, TheAppIsQuitOnlyOnceTheUpdateGoesAhead)
{
    // The link is resolved first, and the path is empty when there is no such tool, which the next
    // line catches.
    const QString sleep = QFileInfo(QStandardPaths::findExecutable(u"sleep"_s)).canonicalFilePath();
    ASSERT_FALSE(sleep.isEmpty());
    // A cancel made before the start leaves the app running and makes no calls at all. A missing
    // tool is noticed only after the app has quit and its copy was archived, so that copy has to
    // be removed again.
    const struct {
        const char *name;
        bool cancelledFirst;
        bool toolInBundle;
        QString expected;
        bool keepsRunning;
        QStringList kept;
    } cases[] = {
        {"cancelled before the quit", true, true, cancelledText, true, {}},
        {"no App Store tool",
         false,
         false,
         storeFailedText + u"Quillmoss's App Store tool is missing."_s,
         false,
         {u"archive"_s, u"snapshot"_s, u"remove"_s}},
    };
    for (const auto &c : cases) {
        // The app runs from its bundle.
        const QString executable = app + u"/Contents/MacOS/Example"_s;
        // QFile::copy does not overwrite, so the old executable has to go first.
        QFile::remove(executable);
        ASSERT_TRUE(QFile::copy(sleep, executable));
        QProcess running;
        // Sixty seconds is far longer than the waits below, so an app that has ended by then was
        // quit and did not run out.
        running.start(executable, {u"60"_s});
        ASSERT_TRUE(running.waitForStarted());
        // Nothing in this loop puts the tool back, so a case that needs it must come earlier in
        // the table.
        if (!c.toolInBundle)
            QFile::remove(storeTool());
        const QStringList callsBefore = keptCalls();
        const QStringList stagedBefore = stagedCopies();
        const qsizetype framesBefore = helper.frames().size();
        CancelSource source;
        if (c.cancelledFirst)
            source.request_stop();

        EXPECT_EQ(update(5'000'000, true, 0, source.get_token()), c.expected) << c.name;
        // A quit app has ended by now; a running one is given a moment to show it still runs.
        running.waitForFinished(c.keepsRunning ? 300 : 5'000);
        EXPECT_EQ(running.state() == QProcess::Running, c.keepsRunning) << c.name;
        EXPECT_EQ(keptCalls().mid(callsBefore.size()), c.kept) << c.name;
        // Neither case gets as far as the helper, so no frame is added.
        EXPECT_EQ(helper.frames().size(), framesBefore) << c.name;
        // An app that was left running is ended here, before the next case replaces its
        // executable.
        running.kill();
        running.waitForFinished();
    }
}
