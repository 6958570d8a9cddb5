#include "RouterFixture.h"

#include "backups/BackupsLog.h"
#include "backups/RollbackStore.h"
#include "core/Clock.h"
#include "download/DownloadLog.h"
#include "download/UpdateSpace.h"
#include "platform/VolumeInfo.h"
#include "support/AppBundleBuilder.h"
#include "support/CodeSigner.h"
#include "support/Printers.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include <signal.h>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;

namespace {

class UpdateRouterTest : public RouterFixture
{
protected:
    // The fixture's app, running from a process inside its bundle; resealed so that its
    // signature still holds.
    std::unique_ptr<QProcess> startApp()
    {
        const QString bundle = app.path.toLocalFile();
        const QString runner = bundle + u"/Contents/MacOS/runner"_s;
        const QString sleep = QFileInfo(QStandardPaths::findExecutable(u"sleep"_s)).canonicalFilePath();
        EXPECT_TRUE(QFile::copy(sleep, runner));
        EXPECT_TRUE(CodeSigner::sign(bundle,
                                     {app.bundleIdentifier, QString::fromUtf16(team),
                                      u"Developer ID Application: Example Maker (ABCDE12345)"_s, false},
                                     trust, u"maker"_s));
        auto process = std::make_unique<QProcess>();
        process->start(runner, {u"60"_s});
        EXPECT_TRUE(process->waitForStarted());
        return process;
    }
    // The same app, identifier and all, copied to ~/Applications and running from there: another
    // copy, which an update of the one in /Applications leaves alone.
    std::unique_ptr<QProcess> startHomeCopy()
    {
        const QString bundle = AppBundleBuilder(u"Example"_s)
                                   .identifier(app.bundleIdentifier)
                                   .shortVersion(u"1.0"_s)
                                   .build(testHome() + u"/Applications"_s);
        const QString runner = bundle + u"/Contents/MacOS/runner"_s;
        const QString sleep = QFileInfo(QStandardPaths::findExecutable(u"sleep"_s)).canonicalFilePath();
        EXPECT_TRUE(QFile::copy(sleep, runner));
        auto process = std::make_unique<QProcess>();
        process->start(runner, {u"60"_s});
        EXPECT_TRUE(process->waitForStarted());
        return process;
    }
    bool relaunched() const { return relaunches() > 0; }
    qsizetype relaunches() const
    {
        qsizetype count = 0;
        for (const LogLine &line : log.lines())
            count += line.text.contains(u"Relaunching updated app Example.app"_s);
        return count;
    }
};

UpdateFailure notActionable()
{
    return InstallError(InstallError::Case::notActionable);
}

TEST_F(UpdateRouterTest, RefusalsComeInOrderAndLeaveNoReservation)
{
    struct Row {
        const char *name;
        std::function<void(AppRecord &)> change;
        bool allowTakeOver = false;
        QString expected;
        QString logged = {};
    };
    const QUrl gone = QUrl::fromLocalFile(applications + u"/Gone.app"_s);
    const QUrl unsealed = QUrl::fromLocalFile(
        AppBundleBuilder(u"Plain"_s).identifier(app.bundleIdentifier).build(testRoot() + u"/plain"_s));
    const QString noSignature = text(SparkleInstall::Failure(SparkleInstall::Failure::Case::noDeveloperSignature));
    const Row rows[] = {
        {"setapp without an update",
         [](AppRecord &r) {
             r.app.updatedBy = u"Setapp"_s;
             r.update.reset();
         },
         false, u"Managed by Setapp. Setapp updates this app."_s, u"Not installing Example: managed by setapp"_s},
        {"no update", [](AppRecord &r) { r.update.reset(); }, false, u"nothing"_s},
        {"update by the app's own installer", [](AppRecord &r) { r.update->manualReason = ManualReason::ownInstaller; },
         false, text(notActionable())},
        {"unsigned by the feed's word",
         [](AppRecord &r) { r.update->manualReason = ManualReason::noDeveloperSignature; }, false, noSignature},
        {"take-over not approved", [](AppRecord &r) { r.update->takesOverCopy = true; }, false, text(notActionable())},
        {"unsigned by the feed's word and a take-over not approved: the feed's reason is the one told",
         [](AppRecord &r) {
             r.update->manualReason = ManualReason::noDeveloperSignature;
             r.update->takesOverCopy = true;
         },
         false, noSignature},
        {"administrator script without a password session, app already gone",
         [gone](AppRecord &r) {
             r.update->caskInstaller = CaskInstaller::scriptAsAdmin;
             r.app.path = gone;
         },
         false, text(InstallError(InstallError::Case::needsPassword))},
        {"app deleted since the scan", [gone](AppRecord &r) { r.app.path = gone; }, false,
         u"This app is no longer installed."_s, u"Skipping Example: the app is no longer at "_s + gone.toLocalFile()},
        {"unsealed app, refused before its space is checked",
         [unsealed](AppRecord &r) {
             r.app.path = unsealed;
             r.update->downloadSize = INT64_MAX - 10;
         },
         false, noSignature},
        {"download far larger than any disk", [](AppRecord &r) { r.update->downloadSize = INT64_MAX - 10; }, false,
         u"It needs about"_s, u"Not enough space to update Example: needs "_s},
        {"source that updates itself",
         [](AppRecord &r) {
             r.update->via = UpdateSource::selfUpdating;
             r.update->downloadURL.reset();
         },
         false, text(notActionable()), u"Installing Example via selfUpdating token= url="_s},
        {"Tauri feed without a download",
         [](AppRecord &r) {
             r.update->via = UpdateSource::tauriFeed;
             r.update->downloadURL.reset();
         },
         false, text(notActionable())},
    };
    const AvailableUpdate update = servedUpdate(u"/update.zip"_s, u"zip"_s);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        AppRecord r = record(update);
        row.change(r);
        log.clear();
        const Answer answer = run(r, row.allowTakeOver);
        EXPECT_TRUE(text(answer).startsWith(row.expected)) << text(answer).toStdString();
        EXPECT_FALSE(space.reservation(app.bundleIdentifier));
        EXPECT_FALSE(relaunched());
        if (!row.logged.isEmpty()) {
            EXPECT_TRUE(log.contains(lcInstaller(), QtInfoMsg, row.logged)
                        || log.contains(lcInstaller(), QtCriticalMsg, row.logged));
        }
        if (std::string(row.name) == "no update") {
            for (const LogLine &line : log.lines())
                EXPECT_NE(line.category, QString::fromLatin1(lcInstaller().categoryName())) << line.text.toStdString();
        }
        EXPECT_EQ(installedVersion(), u"1.0"_s);
        if (r.app.path == unsealed) {
            EXPECT_FALSE(log.contains(lcInstaller(), QtCriticalMsg, u"Not enough space"));
        }
    }
}

TEST_F(UpdateRouterTest, ANewMajorVersionNamesTheBundlesFile)
{
    AppRecord r = record(servedUpdate(u"/update.zip"_s, u"zip"_s));
    r.update->manualReason = ManualReason::newMajorApp;
    const Answer answer = run(r);
    ASSERT_FALSE(answer);
    const auto *failure = std::get_if<SparkleInstall::Failure>(&answer.error());
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->kind, SparkleInstall::Failure::Case::newMajorApp);
    EXPECT_EQ(failure->text, u"Example.app"_s);
}

TEST_F(UpdateRouterTest, DirectRoutesInstallAndVerifyWhateverSizeTheFeedTold)
{
    struct Row {
        const char *name;
        UpdateSource via;
        std::optional<qint64> deltaSize;
        std::optional<qint64> downloadSize;
        bool allowTakeOver = false;
        bool takesOver = false;
    };
    const Row rows[] = {
        {"appcast, no size at all", UpdateSource::sparkle, std::nullopt, std::nullopt},
        {"GitHub, the delta's size counts before the download's", UpdateSource::github, 1000, INT64_MAX - 10},
        {"Electron feed taking over an approved copy", UpdateSource::electronFeed, std::nullopt, 2000, true, true},
    };
    int major = 1;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString version = u"%1.0"_s.arg(++major);
        AvailableUpdate update = servedUpdate(u"/update-%1.zip"_s.arg(major), u"zip"_s, version);
        update.via = row.via;
        update.deltaSize = row.deltaSize;
        update.downloadSize = row.downloadSize;
        update.takesOverCopy = row.takesOver;
        reported.clear();
        reservedAtStage.clear();
        const Answer answer = run(record(update), row.allowTakeOver);
        EXPECT_EQ(text(answer), u"installed "_s + version);
        EXPECT_EQ(installedVersion(), version);
        EXPECT_FALSE(space.reservation(app.bundleIdentifier));
        EXPECT_TRUE(reported.contains(UpdateStage::installing));
        // Held from the space check to the very end.
        EXPECT_FALSE(reservedAtStage.isEmpty());
        EXPECT_FALSE(reservedAtStage.contains(false));
        EXPECT_TRUE(log.contains(lcInstaller(), QtDebugMsg, u"Post-install verification passed"));
    }
}

TEST_F(UpdateRouterTest, PagesOpenOnlyWhenTheyAreHttpsOrTheStoresOwn)
{
    struct Row {
        const char *name;
        UpdateSource via;
        std::optional<QUrl> storeURL;
        std::optional<QUrl> releaseNotesURL;
        QString expected;
        QStringList opened;
    };
    const QUrl store(u"https://apps.example.com/app/id42?mt=12"_s);
    const QUrl release(u"https://example.com/example/releases/tag/v2.0"_s);
    const Row rows[] = {
        {"store page", UpdateSource::macAppStore, store, std::nullopt, u"nothing"_s, {store.toString()}},
        {"store's updates page",
         UpdateSource::macAppStore,
         std::nullopt,
         std::nullopt,
         u"nothing"_s,
         {QUrl(u"macappstore://showUpdatesPage"_s).toString()}},
        {"store page that is not https",
         UpdateSource::macAppStore,
         QUrl(u"http://apps.example.com/app"_s),
         std::nullopt,
         u"nothing"_s,
         {}},
        {"GitHub release page",
         UpdateSource::github,
         std::nullopt,
         release,
         text(notActionable()),
         {release.toString()}},
        {"GitHub page on disk",
         UpdateSource::github,
         std::nullopt,
         QUrl(u"file:///etc/passwd"_s),
         text(notActionable()),
         {}},
        {"GitHub page in the store's scheme",
         UpdateSource::github,
         std::nullopt,
         QUrl(u"macappstore://showUpdatesPage"_s),
         text(notActionable()),
         {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        AvailableUpdate update;
        update.shortVersion = u"2.0"_s;
        update.via = row.via;
        update.storeURL = row.storeURL;
        update.releaseNotesURL = row.releaseNotesURL;
        urls.asked.clear();
        const Answer answer = run(record(update));
        EXPECT_EQ(text(answer), row.expected);
        EXPECT_EQ(urls.asked, row.opened);
        EXPECT_FALSE(space.reservation(app.bundleIdentifier));
        EXPECT_EQ(installedVersion(), u"1.0"_s);
    }
}

TEST_F(UpdateRouterTest, TheStorePageIsOpenedWithoutSignatureTestOrSpaceCheck)
{
    AppRecord r = record(std::nullopt);
    r.app.path = QUrl::fromLocalFile(
        AppBundleBuilder(u"Plain"_s).identifier(app.bundleIdentifier).build(testRoot() + u"/plain"_s));
    AvailableUpdate update;
    update.shortVersion = u"2.0"_s;
    update.via = UpdateSource::macAppStore;
    update.downloadSize = INT64_MAX - 10;
    update.storeURL = QUrl(u"https://apps.example.com/app/id42"_s);
    r.update = update;
    EXPECT_EQ(text(run(r)), u"nothing"_s);
    EXPECT_EQ(urls.asked, QStringList{u"https://apps.example.com/app/id42"_s});
    EXPECT_FALSE(log.contains(lcInstaller(), QtCriticalMsg, u"Not enough space"));
}

TEST_F(UpdateRouterTest, AnAppRunningAtTheStartIsReopenedAfterAFailedRoute)
{
    AvailableUpdate update;
    update.shortVersion = u"2.0"_s;
    update.via = UpdateSource::github;

    EXPECT_EQ(text(run(record(update))), text(notActionable()));
    EXPECT_FALSE(relaunched());

    const std::unique_ptr<QProcess> running = startApp();
    EXPECT_EQ(text(run(record(update))), text(notActionable()));
    EXPECT_EQ(relaunches(), 1);
    EXPECT_FALSE(space.reservation(app.bundleIdentifier));
    running->kill();
    running->waitForFinished();
}

// The store's page takes the update over without the app ever being quit: reopening it would
// start a second copy beside the one that runs.
TEST_F(UpdateRouterTest, AnAppRunningWhenTheStorePageOpensIsNotReopened)
{
    AvailableUpdate update;
    update.shortVersion = u"2.0"_s;
    update.via = UpdateSource::macAppStore;
    update.storeURL = QUrl(u"https://apps.example.com/app/id42"_s);

    const std::unique_ptr<QProcess> running = startApp();
    EXPECT_EQ(text(run(record(update))), u"nothing"_s);
    EXPECT_EQ(urls.asked, QStringList{u"https://apps.example.com/app/id42"_s});
    EXPECT_FALSE(relaunched());
    EXPECT_FALSE(space.reservation(app.bundleIdentifier));
    EXPECT_EQ(running->state(), QProcess::Running);
    running->kill();
    running->waitForFinished();
}

TEST_F(UpdateRouterTest, AnAppRunningAtTheStartIsReopenedOnceAfterItsUpdate)
{
    // The quit waits for the app's process to end in real time.
    processClock = &Clock::system();
    const AvailableUpdate update = servedUpdate(u"/update.zip"_s, u"zip"_s);
    const std::unique_ptr<QProcess> running = startApp();
    EXPECT_EQ(text(run(record(update))), u"installed 2.0"_s);
    EXPECT_EQ(relaunches(), 1);
    EXPECT_FALSE(space.reservation(app.bundleIdentifier));
    running->waitForFinished();
}

TEST_F(UpdateRouterTest, ACopyRunningElsewhereIsNeitherQuitNorReopened)
{
    processClock = &Clock::system();
    const std::unique_ptr<QProcess> elsewhere = startHomeCopy();
    EXPECT_EQ(text(run(record(servedUpdate(u"/update.zip"_s, u"zip"_s)))), u"installed 2.0"_s);
    EXPECT_FALSE(relaunched());
    EXPECT_EQ(elsewhere->state(), QProcess::Running);
    elsewhere->kill();
    elsewhere->waitForFinished();
}

TEST_F(UpdateRouterTest, OfTwoRunningCopiesOnlyTheOneInTheReplacedBundleIsQuitAndReopened)
{
    processClock = &Clock::system();
    const std::unique_ptr<QProcess> elsewhere = startHomeCopy();
    const std::unique_ptr<QProcess> running = startApp();
    EXPECT_EQ(text(run(record(servedUpdate(u"/update.zip"_s, u"zip"_s)))), u"installed 2.0"_s);
    EXPECT_EQ(relaunches(), 1);
    // The install's own event loop may have seen it end already.
    if (running->state() != QProcess::NotRunning) {
        ASSERT_TRUE(running->waitForFinished(10'000));
    }
    EXPECT_EQ(running->exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(running->exitCode(), SIGTERM);
    EXPECT_EQ(elsewhere->state(), QProcess::Running);
    elsewhere->kill();
    elsewhere->waitForFinished();
}

TEST_F(UpdateRouterTest, AStoreUpdateInPlaceGoesThroughTheHelperNotTheStorePage)
{
    const QString storeTool = helper.coordinator().appBundle() + u"/Contents/Resources/mas"_s;
    writeFile(storeTool, "#!/bin/sh\n");
    ASSERT_TRUE(QFile::setPermissions(storeTool, QFile::ReadOwner | QFile::ExeOwner));
    AvailableUpdate update;
    update.shortVersion = u"2.0"_s;
    update.via = UpdateSource::macAppStore;
    update.appStoreID = 42;
    update.storeInPlace = true;
    update.downloadSize = 5'000'000;

    // The stand-in helper reports success without touching the app.
    EXPECT_EQ(text(run(record(update))),
              u"The App Store couldn’t finish this update. Update it in the App Store. It finished without error, but "
              u"the app didn’t change."_s);
    EXPECT_TRUE(urls.asked.isEmpty());
    EXPECT_EQ(keptVersions(), 0);
    EXPECT_FALSE(space.reservation(app.bundleIdentifier));
}

} // namespace

TEST_F(UpdateRouterTest, AStoreThatCannotTakeTheCopyLetsTheUpdateInstallWithItsReason)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    struct Row {
        const char *name;
        std::function<void()> breakStore;
        const char16_t *note;
        const char16_t *reason;
    };
    const Row rows[] = {
        {"read-only volume",
         [this] {
             volumes.setFacts(VolumeInfo::Facts{u"ext4"_s, true, 1LL << 30, 1LL << 32});
         },
         u"Previous version not kept: the backup location can’t be written to.", u"read-only"},
        {"writing refused", [this] { volumes.setWritable(false); },
         u"Previous version not kept: the backup location can’t be written to.", u"read-only"},
        {"chosen drive not connected",
         [this] { defaults.setString(QString::fromUtf16(RollbackStore::locationKey), testRoot() + u"/gone"_s); },
         u"Previous version not kept: the backup location isn’t available.", u"not available"},
    };
    int major = 1;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        volumes.setFacts(VolumeInfo::Facts{u"ext4"_s, false, 1LL << 30, 1LL << 32});
        volumes.setWritable(true);
        defaults.remove(QString::fromUtf16(RollbackStore::locationKey));
        row.breakStore();
        const QString version = u"%1.0"_s.arg(++major);
        const AvailableUpdate update = servedUpdate(u"/store-%1.zip"_s.arg(major), u"zip"_s, version);
        log.clear();

        EXPECT_EQ(text(run(record(update))), u"installed "_s + version);
        EXPECT_EQ(keptVersions(), 0);
        const std::optional<UpdateSpace::BackupSkip> skip = space.takeBackupSkip(app.bundleIdentifier);
        ASSERT_TRUE(skip);
        EXPECT_EQ(skip->message(english), QString::fromUtf16(row.note));
        QStringList warnings;
        for (const LogLine &line : log.lines()) {
            if (line.category == QLatin1String(lcRollback().categoryName()) && line.level == QtWarningMsg)
                warnings.append(line.text);
        }
        ASSERT_EQ(warnings.size(), 1) << warnings.join(u'\n').toStdString();
        EXPECT_TRUE(warnings.first().contains(QString::fromUtf16(row.reason))) << warnings.first().toStdString();
    }
}
