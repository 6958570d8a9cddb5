/*
 * Checks what the backup settings page shows and what its controls write, without drawing the
 * page. The fixture builds a presenter over a test model, a rollback store and fake volume, copy
 * and size services, so a test changes one of these and then reads the presenter's texts and
 * flags. Choices made through the presenter are checked in the model, and the two buttons that
 * leave the presenter are counted through callbacks. Listing the store finishes later than the
 * call that starts it, so that test polls for its result. The remaining tests call the text and
 * summary functions directly with plain values and a folder filled by a builder.
 */
#include "FoundationHarness.h"
#include "backups/BackupState.h"
#include "backups/RollbackStore.h"
#include "support/BackupStoreBuilder.h"
#include "support/Eventually.h"
#include "support/FakePrivateSize.h"
#include "support/FakeTreeCopier.h"
#include "support/FakeVolumeInfo.h"
#include "support/ModelFixture.h"
#include "support/TestEnvironment.h"
#include "ui/settings/BackupSettingsPresenter.h"
#include "ui/settings/BackupSettingsTexts.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace std::chrono_literals;

namespace {

// Decimal, not 1024 × 1024, because the expected texts count in powers of ten: 100 * megabyte has
// to read exactly "100 MB".
constexpr qint64 megabyte = 1'000'000;

// Members are initialised in the order they are declared, so volumes and copier have to stay above
// store, whose constructor takes both.
class BackupSettingsTest : public test::ModelFixture
{
protected:
    // The callbacks capture the fixture, so a presenter must not outlive it; each test keeps its
    // presenter in a local variable, which goes first. candidates is read when the presenter asks,
    // so a test can change it after this call.
    std::unique_ptr<BackupSettingsPresenter> makePresenter()
    {
        return std::make_unique<BackupSettingsPresenter>(
            BackupSettingsPresenter::Services{.model = *model,
                                              .store = store,
                                              .volumes = volumes,
                                              .state = state,
                                              .sizes = sizes,
                                              .useThisMac = [this] { ++usesOfThisMac; },
                                              .chooseLocation = [this] { ++choices; },
                                              .dataBackupCandidates = [this] { return candidates; }});
    }
    // Stores the folder under the store's own key and then bumps the state, in that order, so
    // whoever reacts to the bump already reads the new folder.
    void chooseLocation(const QString &folder)
    {
        defaults.setString(QString::fromUtf16(RollbackStore::locationKey), folder);
        state.bump();
    }

    std::unique_ptr<QuillmossModel> model = makeModel();
    test::FakeVolumeInfo volumes;
    test::FakeTreeCopier copier;
    RollbackStore store{defaults, folders, volumes, copier};
    BackupState state;
    std::shared_ptr<test::FakePrivateSize> sizes = std::make_shared<test::FakePrivateSize>();
    QuillmossModel::Records candidates;
    // Counts calls that got through the presenter, so a test can tell a button that did nothing
    // from one that acted.
    int usesOfThisMac = 0;
    int choices = 0;
};

} // namespace

// Nothing is stored beforehand, so these are the defaults. With no location chosen there is
// nothing to switch back from, hence no button for it and no note.
TEST_F(BackupSettingsTest, FreshInstallationKeepsOneVersionForSevenDays)
{
    const auto presenter = makePresenter();
    EXPECT_TRUE(model->keepPreviousVersion());
    EXPECT_EQ(presenter->rollbackWindow(), QStringLiteral("7 days"));
    EXPECT_EQ(presenter->keptVersions(), 1);
    EXPECT_EQ(presenter->dataScope(), QStringLiteral("chosen"));
    EXPECT_FALSE(presenter->showsAnswers());
    EXPECT_EQ(presenter->locationText(), QStringLiteral("Stored on this Mac"));
    EXPECT_FALSE(presenter->showsUseThisMac());
    EXPECT_TRUE(presenter->noteText().isEmpty());
}

TEST_F(BackupSettingsTest, MenusShowOfferedValuesOnlyAndNeverRewriteOthers)
{
    const auto presenter = makePresenter();
    // 21, 10 and 0 are not on the menu, so it shows 7 days for them, yet the model must still hold
    // the odd number afterwards. Reading the menu may not overwrite a value that was set some
    // other way.
    struct Case {
        int days;
        const char *shown;
    } const cases[] = {{30, "30 days"}, {14, "14 days"}, {7, "7 days"}, {21, "7 days"}, {10, "7 days"}, {0, "7 days"}};
    for (const Case &c : cases) {
        model->setRollbackDays(c.days);
        EXPECT_EQ(presenter->rollbackWindow(), QString::fromUtf8(c.shown)) << c.days;
        EXPECT_EQ(model->rollbackDays(), c.days);
    }
    presenter->chooseRollbackWindow(QStringLiteral("14 days"));
    EXPECT_EQ(model->rollbackDays(), 14);
    // A text that matches no menu entry is dropped, so the 14 chosen just before stays.
    presenter->chooseRollbackWindow(QStringLiteral("nonsense"));
    EXPECT_EQ(model->rollbackDays(), 14);

    // Values outside the offered range show as 1 rather than being moved to the nearest end: 4
    // reads as 1, not 3.
    for (const int keep : {0, 4, -1}) {
        model->setRollbackKeep(keep);
        EXPECT_EQ(presenter->keptVersions(), 1) << keep;
    }
    model->setRollbackKeep(3);
    EXPECT_EQ(presenter->keptVersions(), 3);
}

// Trimming follows from the signal, so it may be sent only when the number really goes down; a
// needless one would ask for old versions to be removed again.
TEST_F(BackupSettingsTest, LoweringTheKeptVersionsTrimsOnceRaisingNever)
{
    const auto presenter = makePresenter();
    QList<int> trims;
    QObject::connect(model.get(), &QuillmossModel::keptVersionsLowered, [&trims](int keep) { trims.append(keep); });

    // The default is 1, so choosing 3 raises it and stays silent, and going back to 1 sends one
    // signal carrying the new number.
    presenter->chooseKeptVersions(3);
    EXPECT_TRUE(trims.isEmpty());
    presenter->chooseKeptVersions(1);
    EXPECT_EQ(trims, QList<int>{1});

    trims.clear();
    // None of these three lowers the number: 1 is already set, 3 raises it, and 7 is not offered
    // and is ignored, which leaves 3 in the model.
    presenter->chooseKeptVersions(1);
    presenter->chooseKeptVersions(3);
    presenter->chooseKeptVersions(7);
    EXPECT_TRUE(trims.isEmpty());
    EXPECT_EQ(model->rollbackKeep(), 3);
}

TEST_F(BackupSettingsTest, ForgettingAnswersEmptiesThemAndHidesTheRow)
{
    model->setQuitChoices(
        {{QStringLiteral("com.a"), QStringLiteral("later")}, {QStringLiteral("com.b"), QStringLiteral("close")}});
    const auto presenter = makePresenter();
    EXPECT_TRUE(presenter->showsAnswers());
    EXPECT_EQ(presenter->answersText(), QStringLiteral("Answers kept for 2 apps"));

    presenter->forgetAnswers();
    EXPECT_TRUE(model->quitChoices().isEmpty());
    // The key stays in the defaults with an empty dictionary; a removed key would fail here even
    // though the model reads as empty.
    const std::optional<PropertyValue::Dictionary> stored = defaults.dictionaryValue(QStringLiteral("quitChoices"));
    ASSERT_TRUE(stored.has_value());
    EXPECT_TRUE(stored->isEmpty());
    EXPECT_FALSE(presenter->showsAnswers());
}

// The harness fixes the app language and the locale fixes the number format, so the texts do not
// depend on the machine's own settings.
TEST(BackupSettingsTexts, SummaryCountsTotalsDataAndApps)
{
    test::FoundationHarness harness({{"appLanguage", "en"}});
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // The total already includes the data: 100 MB of versions and 5 MB of data make 105 MB with
    // "data 5 MB" in brackets. Without hasBackups the other fields do not matter to the first
    // case, and 1500 bytes round up to 2 kB.
    struct Case {
        BackupSettingsTexts::Summary summary;
        const char *text;
    } const cases[] = {
        {{}, "No backups are stored."},
        {{.apps = 2, .total = 100 * megabyte, .hasBackups = true}, "Backups use 100 MB for 2 apps"},
        {{.apps = 2, .total = 105 * megabyte, .dataTotal = 5 * megabyte, .hasBackups = true, .hasData = true},
         "Backups use 105 MB (data 5 MB) for 2 apps"},
        {{.apps = 1, .total = 1500, .hasBackups = true}, "Backups use 2 kB for 1 app"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BackupSettingsTexts::summaryText(c.summary, english), QString::fromUtf8(c.text));
}

TEST(BackupSettingsTexts, StoreListingCountsAnAppOnceAndItsDataWhereverItLies)
{
    const QString root = test::testRoot() + QStringLiteral("/summary-store");
    test::FakePrivateSize sizes;
    // Before the builder has stored anything, the listing has to equal a default Summary instead
    // of failing.
    EXPECT_EQ(BackupSettingsTexts::summarize(root, sizes), BackupSettingsTexts::Summary{});

    test::BackupStoreBuilder builder(root, QDateTime::currentDateTimeUtc());
    builder.kept(QStringLiteral("com.a"), QStringLiteral("1.0"), 60min);
    builder.kept(QStringLiteral("com.b"), QStringLiteral("2.0"), 30min);
    ASSERT_TRUE(builder.ok());
    const BackupSettingsTexts::Summary versions = BackupSettingsTexts::summarize(root, sizes);
    EXPECT_EQ(versions.apps, 2);
    EXPECT_TRUE(versions.hasBackups);
    EXPECT_FALSE(versions.hasData);
    // Kept versions alone add nothing to the data part, so versions.total can serve as the base
    // for the sum checked below.
    EXPECT_EQ(versions.dataTotal, 0);
    EXPECT_GT(versions.total, 0);

    // A snapshot of an app with a kept version is still one app; one of a third app is another.
    sizes.fallback = 5 * megabyte;
    // Apps go from 2 to 3: com.a already counts through its kept version, and com.c has only a
    // snapshot.
    builder.snapshot(QStringLiteral("com.a"), QStringLiteral("1.0"), 10min);
    builder.snapshot(QStringLiteral("com.c"), QStringLiteral("1.0"), 10min);
    ASSERT_TRUE(builder.ok());
    const BackupSettingsTexts::Summary withData = BackupSettingsTexts::summarize(root, sizes);
    EXPECT_EQ(withData.apps, 3);
    EXPECT_TRUE(withData.hasData);
    EXPECT_GT(withData.dataTotal, 0);
    // Snapshots may raise the total only by what they add to dataTotal; counting them among the
    // versions as well would break this sum.
    EXPECT_EQ(withData.total, versions.total + withData.dataTotal);
}

TEST(BackupSettingsTexts, LocationNamesTheDriveAndTheFolderBelowIt)
{
    const QString home = QDir::homePath();
    // The part after the mount point names the drive, with a user folder skipped under /media and
    // /run/media but not under /Volumes. Only the last folder follows it, so Drive/Old/Backups
    // drops "Old", and a trailing slash adds no empty name. A folder in the home directory has no
    // drive to name and shows alone.
    struct Case {
        std::optional<QString> location;
        const char *text;
    } const cases[] = {
        {std::nullopt, "Stored on this Mac"},
        {QStringLiteral("/media/u/Drive/Backups"), "Stored in Drive › Backups"},
        {QStringLiteral("/media/u/Drive"), "Stored in Drive"},
        {QStringLiteral("/run/media/u/Drive"), "Stored in Drive"},
        {QStringLiteral("/run/media/u/Drive/Old/Backups"), "Stored in Drive › Backups"},
        {QStringLiteral("/Volumes/Drive"), "Stored in Drive"},
        {QStringLiteral("/Volumes/Drive/Backups"), "Stored in Drive › Backups"},
        {QStringLiteral("/media/u/Drive/"), "Stored in Drive"},
        {home + QStringLiteral("/Backups"), "Stored in Backups"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BackupSettingsTexts::locationText(c.location), QString::fromUtf8(c.text))
            << c.location.value_or(QStringLiteral("none")).toStdString();

    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // A total of 0 means the amount is not known yet or there is none, so the count is left out
    // instead of reading "0 of 0".
    EXPECT_EQ(BackupSettingsTexts::movingText({0, 0}, english), QStringLiteral("Moving backups…"));
    EXPECT_EQ(BackupSettingsTexts::movingText({3, 10}, english), QStringLiteral("Moving backups… 3 of 10"));
    EXPECT_EQ(BackupSettingsTexts::missingDriveText(QStringLiteral("/media/u/Drive/Backups")),
              QStringLiteral("Drive isn’t connected. Backups are paused until it is; updates still install."));
}

TEST_F(BackupSettingsTest, LocationRowFollowsTheChosenFolderAndTheMove)
{
    const auto presenter = makePresenter();
    // A drive that is not there: the warning, and both buttons stay.
    chooseLocation(test::testRoot() + QStringLiteral("/media/u/Gone"));
    EXPECT_EQ(presenter->locationText(), QStringLiteral("Stored in Gone"));
    EXPECT_TRUE(presenter->noteAlerts());
    EXPECT_EQ(presenter->noteText(),
              QStringLiteral("Gone isn’t connected. Backups are paused until it is; updates still install."));
    EXPECT_TRUE(presenter->showsUseThisMac());

    // Present, with room: the free space on its volume.
    const QString folder = test::testRoot() + QStringLiteral("/Kept");
    ASSERT_TRUE(QDir().mkpath(folder));
    chooseLocation(folder);
    VolumeInfo::Facts facts;
    facts.availableBytes = 250 * megabyte;
    // No bump follows, so the note has to pick up new facts on the next read. Without facts it is
    // empty rather than showing a made-up size.
    volumes.setFacts(facts);
    EXPECT_FALSE(presenter->noteAlerts());
    EXPECT_EQ(presenter->noteText(), QStringLiteral("250 MB free there"));
    volumes.setFacts(std::nullopt);
    EXPECT_TRUE(presenter->noteText().isEmpty());

    // Moving: no buttons and the count.
    model->setBackupMove(ProgressPair{3, 10});
    EXPECT_TRUE(presenter->moving());
    EXPECT_FALSE(presenter->showsUseThisMac());
    EXPECT_EQ(presenter->noteText(), QStringLiteral("Moving backups… 3 of 10"));
    // Called directly, as if a click had slipped in after the buttons went away; the presenter
    // itself has to refuse during a move.
    presenter->useThisMac();
    presenter->chooseLocation();
    // Both counters only go up, so a sum of 0 proves that neither callback ran.
    EXPECT_EQ(usesOfThisMac + choices, 0);

    // The same two calls go through once the move is cleared, which shows that the move was what
    // held them back.
    model->setBackupMove(std::nullopt);
    presenter->useThisMac();
    presenter->chooseLocation();
    EXPECT_EQ(usesOfThisMac, 1);
    EXPECT_EQ(choices, 1);
}

TEST_F(BackupSettingsTest, SummaryListsTheStoreAgainAfterEachChange)
{
    const auto presenter = makePresenter();
    // The first listing arrives some time after the presenter is made, so the text is polled for.
    ASSERT_TRUE(test::eventually([&] { return presenter->summaryText() == u"No backups are stored."; }));
    EXPECT_FALSE(presenter->showsOpenBackups());

    // Data backed up for one app shows the way to the Backups page before anything is stored.
    candidates = {makeRecord(QStringLiteral("com.a"))};
    EXPECT_TRUE(presenter->showsOpenBackups());
    // Emptied again so that the button shown at the end can only come from the stored backup.
    candidates.clear();

    // Writes into the very folder the store lists but tells nobody, which is how the old text can
    // be seen to stand.
    test::BackupStoreBuilder builder(store.backupsRoot(), QDateTime::currentDateTimeUtc());
    builder.kept(QStringLiteral("com.a"), QStringLiteral("1.0"), 60min);
    ASSERT_TRUE(builder.ok());
    // The text stands until the store says it changed.
    EXPECT_EQ(presenter->summaryText(), QStringLiteral("No backups are stored."));
    state.bump();
    ASSERT_TRUE(test::eventually([&] { return presenter->summary().hasBackups; }));
    EXPECT_TRUE(presenter->summaryText().startsWith(QStringLiteral("Backups use ")));
    EXPECT_TRUE(presenter->summaryText().endsWith(QStringLiteral(" for 1 apps")));
    EXPECT_TRUE(presenter->showsOpenBackups());

    // A focus left from an earlier visit has to be cleared, so that the page opens on the whole
    // list and not on com.a.
    model->setBackupsFocusID(QStringLiteral("com.a"));
    presenter->openBackups();
    EXPECT_FALSE(model->backupsFocusID().has_value());
    EXPECT_EQ(model->pendingPage(), SheetTab::Backups);
}

TEST_F(BackupSettingsTest, DataChoiceWaitsForTheReviewBeforeAllApps)
{
    // The names differ in case on purpose: a plain comparison puts "Zeta" before "alpha", while
    // the caption expects alpha first.
    listRecords(*model,
                {makeRecord(QStringLiteral("com.z"), std::nullopt, UpdateSource::sparkle, QStringLiteral("Zeta")),
                 makeRecord(QStringLiteral("com.a"), std::nullopt, UpdateSource::sparkle, QStringLiteral("alpha"))});
    const auto presenter = makePresenter();
    EXPECT_EQ(presenter->dataCaption(), QStringLiteral("No apps chosen yet."));
    // An ID without a listed record has no name to show, so com.gone alone reads the same as no
    // choice, and beside others it is left out.
    model->setDataBackupIDs({QStringLiteral("com.gone")});
    EXPECT_EQ(presenter->dataCaption(), QStringLiteral("No apps chosen yet."));
    model->setDataBackupIDs({QStringLiteral("com.z"), QStringLiteral("com.a"), QStringLiteral("com.gone")});
    EXPECT_EQ(presenter->dataCaption(), QStringLiteral("Chosen: alpha and Zeta"));
    EXPECT_EQ(presenter->dataButtonTitle(), QStringLiteral("Choose apps…"));

    // Asking for all apps only opens the review; scope and model stay on the chosen apps until the
    // review confirms.
    presenter->chooseDataScope(QStringLiteral("all"));
    EXPECT_TRUE(presenter->reviewing());
    EXPECT_EQ(presenter->dataScope(), QStringLiteral("chosen"));
    EXPECT_FALSE(model->dataBackupAll());

    // What the review's "Turn on" does.
    model->setDataBackupAll(true);
    presenter->endReview();
    EXPECT_EQ(presenter->dataScope(), QStringLiteral("all"));
    EXPECT_EQ(presenter->dataCaption(),
              QStringLiteral("Every app Quillmoss updates, except ones you turn off in their details."));
    EXPECT_EQ(presenter->dataButtonTitle(), QStringLiteral("Show sizes…"));

    // Narrowing the scope needs no review and takes effect at once.
    presenter->chooseDataScope(QStringLiteral("chosen"));
    EXPECT_FALSE(model->dataBackupAll());
    EXPECT_FALSE(presenter->reviewing());
}

// The page passes its choices as texts and the model holds enum values, so each choice is checked
// on both sides of that conversion.
TEST_F(BackupSettingsTest, ScheduleInfoFollowsTheSchedule)
{
    const auto presenter = makePresenter();
    EXPECT_EQ(presenter->scheduleInfo(), QStringLiteral("Only before updates, and when you choose Back up now."));
    presenter->chooseSchedule(QStringLiteral("daily"));
    EXPECT_EQ(model->dataSnapshotSchedule(), DataBackup::Schedule::daily);
    EXPECT_EQ(
        presenter->scheduleInfo(),
        QStringLiteral("Copied while each app is closed, only when its data changed. The newest copy is always kept."));
    presenter->chooseRetention(QStringLiteral("twoWeeks"));
    EXPECT_EQ(model->dataRetention(), DataBackup::Retention::twoWeeks);
    EXPECT_EQ(presenter->retention(), QStringLiteral("twoWeeks"));
    EXPECT_EQ(presenter->retentionInfo(), QStringLiteral("Older ones go first once all data backups pass 20 GB."));
}
