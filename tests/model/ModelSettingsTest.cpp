#include "platform/PlatformLog.h"
#include "support/LogCapture.h"
#include "support/ModelFixture.h"

#include <QSignalSpy>

namespace quillmoss::test {
namespace {

using Dict = PropertyValue::Dictionary;
using Arr = PropertyValue::Array;

class ModelSettings : public ModelFixture
{};

template <typename T>
QVariant v(T value)
{
    return QVariant::fromValue(std::move(value));
}

// What a fresh install reads: every setting at its default.
TEST_F(ModelSettings, AbsentKeysReadTheirDefaults)
{
    const auto model = makeModel();
    const std::vector<std::pair<const char *, QVariant>> expected = {
        {"askBeforeQuitting", true},
        {"quitChoices", v(TextMap{})},
        {"autonomy", v(AutonomyLevel::securityOnly)},
        {"autoPausedUntil", v(QuillmossModel::OptionalDate{})},
        {"scanInterval", v(ScanInterval::sixHours)},
        {"keepPreviousVersion", true},
        {"rollbackDays", 7},
        {"rollbackKeep", 1},
        {"notifySecurity", true},
        {"updateOnQuit", true},
        {"notifyUpdates", true},
        {"weeklySummary", false},
        {"shareUpdateResults", false},
        {"resultSharingAsked", false},
        {"summaryWeekday", 2},
        {"carefulAutoInstalls", true},
        {"quietHoursEnabled", false},
        {"quietStartHour", 23},
        {"quietEndHour", 7},
        {"checkHomebrew", true},
        {"showAppStore", true},
        {"launchAtLogin", false},
        {"quitOnClose", false},
        {"quitOnCommandQ", false},
        {"showInDock", true},
        {"followBetaChannels", true},
        {"includeBetas", false},
        {"appearance", v(Appearance::system)},
        {"ignoredIDs", v(IdSet{})},
        {"manualOnlyIDs", v(IdSet{})},
        {"dataBackupIDs", v(IdSet{})},
        {"dataBackupAll", false},
        {"dataBackupExcludedIDs", v(IdSet{})},
        {"dataSnapshotSchedule", v(DataBackup::Schedule::never)},
        {"dataRetention", v(DataBackup::Retention::threeDays)},
        {"skippedVersions", v(TextMap{})},
        {"rollbackHeldIDs", v(IdSet{})},
    };
    for (const auto &[property, value] : expected)
        EXPECT_EQ(model->property(property), value) << property;
}

struct ReadCase {
    const char *key;
    PropertyValue stored;
    const char *property;
    QVariant expected;
};

TEST_F(ModelSettings, StoredValuesReadWithTheirFormClampAndFallback)
{
    const QDateTime now = clock.now();
    const ReadCase cases[] = {
        // Read as an object: another kind falls back to the default.
        {"askBeforeQuitting", false, "askBeforeQuitting", false},
        {"askBeforeQuitting", "NO", "askBeforeQuitting", true},
        {"keepPrevious", 0, "keepPreviousVersion", true},
        {"checkHomebrew", false, "checkHomebrew", false},
        // Read leniently: a text or number says yes or no by itself.
        {"weeklySummary", "YES", "weeklySummary", true},
        {"weeklySummary", 1, "weeklySummary", true},
        {"includeBetas", " +0012", "includeBetas", true},
        {"includeBetas", "no", "includeBetas", false},
        {"dataBackupAll", true, "dataBackupAll", true},
        {"showInDock", false, "showInDock", false},
        {"showInDock", "NO", "showInDock", false},
        {"showInDock", 2, "showInDock", true},
        // Integers, clamps and ranges.
        {"rollbackKeep", 0, "rollbackKeep", 1},
        {"rollbackKeep", 7, "rollbackKeep", 3},
        {"rollbackKeep", 2, "rollbackKeep", 2},
        {"rollbackKeep", "2", "rollbackKeep", 1},
        {"rollbackDays", -3, "rollbackDays", -3},
        {"rollbackDays", 1.5, "rollbackDays", 7},
        {"summaryWeekday", 7, "summaryWeekday", 7},
        {"summaryWeekday", 0, "summaryWeekday", 2},
        {"summaryWeekday", 9, "summaryWeekday", 2},
        {"quietStart", 0, "quietStartHour", 0},
        {"quietStart", 24, "quietStartHour", 23},
        {"quietEnd", -1, "quietEndHour", 7},
        {"quietEnd", 6, "quietEndHour", 6},
        // Enumerations by their exact raw texts.
        {"autonomy", "Everything", "autonomy", v(AutonomyLevel::securityOnly)},
        {"autonomy", "Everything, quietly", "autonomy", v(AutonomyLevel::everything)},
        {"scanInterval", "Daily", "scanInterval", v(ScanInterval::daily)},
        {"scanInterval", "daily", "scanInterval", v(ScanInterval::sixHours)},
        {"appearance", "Dark", "appearance", v(Appearance::dark)},
        {"dataBackupSchedule", "Weekly", "dataSnapshotSchedule", v(DataBackup::Schedule::never)},
        {"dataBackupSchedule", "weekly", "dataSnapshotSchedule", v(DataBackup::Schedule::weekly)},
        {"dataBackupRetentionDays", 5, "dataRetention", v(DataBackup::Retention::threeDays)},
        {"dataBackupRetentionDays", 0, "dataRetention", v(DataBackup::Retention::untilDeleted)},
        {"dataBackupRetentionDays", 14, "dataRetention", v(DataBackup::Retention::twoWeeks)},
        // Sets and dictionaries: one element of another kind empties the whole value.
        {"ignored", Arr{"a", "b", "a"}, "ignoredIDs", v(IdSet{"a", "b"})},
        {"ignored", Arr{"a", 1}, "ignoredIDs", v(IdSet{})},
        {"rollbackHeld", "a", "rollbackHeldIDs", v(IdSet{})},
        {"quitChoices", Dict{{"a", "quit"}}, "quitChoices", v(TextMap{{"a", "quit"}})},
        {"quitChoices", Dict{{"a", "quit"}, {"b", 1}}, "quitChoices", v(TextMap{})},
        {"skippedVersions", Dict{{"a", "2.0|7"}}, "skippedVersions", v(TextMap{{"a", "2.0|7"}})},
        // A pause that has run out is no pause.
        {"autoPausedUntil", now.addDays(-1), "autoPausedUntil", v(QuillmossModel::OptionalDate{})},
        {"autoPausedUntil", now, "autoPausedUntil", v(QuillmossModel::OptionalDate{})},
        {"autoPausedUntil", now.addDays(1), "autoPausedUntil", v(QuillmossModel::OptionalDate{now.addDays(1)})},
    };
    for (const ReadCase &c : cases) {
        defaults = InMemoryUserDefaults(Dict{{QString::fromLatin1(c.key), c.stored}});
        const auto model = makeModel();
        EXPECT_EQ(model->property(c.property), c.expected) << c.key;
    }
}

// A stored value the model cannot take reads as its default, which hides it: the log names
// the key and why, and a value it takes leaves no such line.
TEST_F(ModelSettings, ARefusedStoredValueIsLoggedWithItsKeyAndWhy)
{
    const struct {
        const char *key;
        PropertyValue stored;
        const char *logged;
    } cases[] = {
        {"askBeforeQuitting", "NO", "askBeforeQuitting is refused: not a Boolean"},
        {"rollbackDays", 1.5, "rollbackDays is refused: not an integer"},
        {"rollbackDays", qint64(1) << 40, "rollbackDays is refused: 1099511627776 is out of range"},
        {"rollbackKeep", 7, "rollbackKeep is refused: 7 is outside 1 to 3, read as 3"},
        {"summaryWeekday", 9, "summaryWeekday is refused: 9 is outside 1 to 7"},
        {"autonomy", "Everything", "autonomy is refused: no choice is named \"Everything\""},
        {"scanInterval", 3, "scanInterval is refused: not a text"},
        {"autoPausedUntil", "tomorrow", "autoPausedUntil is refused: not a date"},
        {"showInDock", Arr{}, "showInDock is refused: not a Boolean, number or text"},
        {"rollbackHeld", "a", "rollbackHeld is refused: not a list"},
        {"ignored", Arr{"a", 1}, "ignored is refused: an element is not a text"},
        {"quitChoices", Dict{{"a", "quit"}, {"b", 1}}, "quitChoices is refused: a value is not a text"},
        {"rollbackKeep", 2, nullptr},
        {"autonomy", "Everything, quietly", nullptr},
        {"weeklySummary", "YES", nullptr},
        {"ignored", Arr{"a"}, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        defaults = InMemoryUserDefaults(Dict{{QString::fromLatin1(c.key), c.stored}});
        LogCapture log;
        const auto model = makeModel();
        if (c.logged)
            EXPECT_TRUE(log.contains(lcPlatform(), QtWarningMsg, QString::fromUtf8(c.logged)));
        else
            EXPECT_FALSE(log.contains(lcPlatform(), QtWarningMsg, u"is refused"));
    }
}

// A store that refuses changes keeps what it held; each kind of write says so with its key.
TEST_F(ModelSettings, AWriteTheStoreRefusesIsLoggedWithItsKey)
{
    InMemoryUserDefaults readOnly(Dict{}, UserDefaults::Access::ReadOnly);
    history = std::make_unique<HistoryStore>(folders, defaults, clock);
    LogCapture log;
    QuillmossModel model(environment(readOnly, activities), makeServices());
    model.setAskBeforeQuitting(false);
    model.addIgnored({QStringLiteral("com.example.app")});
    model.editFailed([](FailedReleases &failed) { failed.entries.clear(); });
    for (const char *key : {"firstUseDate", "askBeforeQuitting", "ignored", "failedReleases"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(
            log.contains(lcPlatform(), QtWarningMsg,
                         QStringLiteral("could not save %1 (the settings are read-only)").arg(QLatin1String(key))));
    }
    EXPECT_TRUE(readOnly.keys().isEmpty());
}

struct WriteCase {
    const char *property;
    QVariant value;
    const char *key;
    PropertyValue written;
};

// Every setter writes its key in the stored form, also when the value does not change.
TEST_F(ModelSettings, EveryAssignmentWritesTheKeyInItsStoredForm)
{
    const WriteCase cases[] = {
        {"askBeforeQuitting", true, "askBeforeQuitting", true},
        {"quitChoices", v(TextMap{{"a", "quit"}}), "quitChoices", Dict{{"a", "quit"}}},
        {"autonomy", v(AutonomyLevel::securityOnly), "autonomy", "Security fixes only"},
        {"scanInterval", v(ScanInterval::sixHours), "scanInterval", "6 hours"},
        {"keepPreviousVersion", true, "keepPrevious", true},
        {"rollbackDays", 7, "rollbackDays", 7},
        {"rollbackKeep", 5, "rollbackKeep", 5},
        {"notifySecurity", true, "notifySecurity", true},
        {"updateOnQuit", false, "updateOnQuit", false},
        {"notifyUpdates", true, "notifyUpdates", true},
        {"weeklySummary", false, "weeklySummary", false},
        {"shareUpdateResults", true, "shareUpdateResults", true},
        {"resultSharingAsked", true, "resultSharingAsked", true},
        {"summaryWeekday", 9, "summaryWeekday", 9},
        {"carefulAutoInstalls", true, "carefulInstalls", true},
        {"quietHoursEnabled", true, "quietHours", true},
        {"quietStartHour", 22, "quietStart", 22},
        {"quietEndHour", 6, "quietEnd", 6},
        {"checkHomebrew", true, "checkHomebrew", true},
        {"showAppStore", true, "showAppStore", true},
        {"launchAtLogin", false, "launchAtLogin", false},
        {"quitOnClose", true, "quitOnClose", true},
        {"quitOnCommandQ", true, "quitOnCommandQ", true},
        {"showInDock", true, "showInDock", true},
        {"followBetaChannels", true, "followBetaChannels", true},
        {"includeBetas", false, "includeBetas", false},
        {"appearance", v(Appearance::light), "appearance", "Light"},
        {"ignoredIDs", v(IdSet{"a"}), "ignored", Arr{"a"}},
        {"manualOnlyIDs", v(IdSet{"a"}), "manualOnlyApps", Arr{"a"}},
        {"dataBackupIDs", v(IdSet{"a"}), "dataBackupApps", Arr{"a"}},
        {"dataBackupAll", true, "dataBackupAll", true},
        {"dataBackupExcludedIDs", v(IdSet{"a"}), "dataBackupExcluded", Arr{"a"}},
        {"dataSnapshotSchedule", v(DataBackup::Schedule::daily), "dataBackupSchedule", "daily"},
        {"dataRetention", v(DataBackup::Retention::month), "dataBackupRetentionDays", 30},
        {"skippedVersions", v(TextMap{{"a", "2.0"}}), "skippedVersions", Dict{{"a", "2.0"}}},
        {"rollbackHeldIDs", v(IdSet{"a"}), "rollbackHeld", Arr{"a"}},
    };
    const auto model = makeModel();
    QSignalSpy assigned(model.get(), &QuillmossModel::settingAssigned);
    for (const WriteCase &c : cases) {
        const QString key = QString::fromLatin1(c.key);
        for (int round = 0; round < 2; ++round) {
            defaults.remove(key);
            ASSERT_TRUE(model->setProperty(c.property, c.value)) << c.property;
            EXPECT_EQ(defaults.value(key), c.written) << c.property << " round " << round;
            EXPECT_EQ(model->property(c.property), c.value) << c.property;
            ASSERT_FALSE(assigned.isEmpty());
            EXPECT_EQ(assigned.takeLast().at(0).toString(), key);
        }
    }
}

TEST_F(ModelSettings, StartSeedsFiltersOnceWritesFirstUseAndDropsAcknowledgedVersions)
{
    defaults.setData(QStringLiteral("acknowledgedUpdateVersions"), QByteArray("x"));
    makeModel();
    EXPECT_EQ(defaults.boolValue(QStringLiteral("showInventoryUpToDate")), true);
    EXPECT_EQ(defaults.integerValue(QStringLiteral("inventoryFilterDefaultsVersion")), 1);
    EXPECT_EQ(defaults.dateValue(QStringLiteral("firstUseDate")), clock.now());
    EXPECT_FALSE(defaults.value(QStringLiteral("acknowledgedUpdateVersions")));

    // Seeded once: the user's choices and the first use stay as they are.
    defaults.setBool(QStringLiteral("showInventoryUpToDate"), false);
    clock.advance(std::chrono::hours(24));
    makeModel();
    EXPECT_EQ(defaults.boolValue(QStringLiteral("showInventoryUpToDate")), false);
    EXPECT_EQ(defaults.dateValue(QStringLiteral("firstUseDate")), clock.now().addDays(-1));
}

TEST_F(ModelSettings, SideEffectsFollowTheirRules)
{
    const auto model = makeModel();
    QSignalSpy lowered(model.get(), &QuillmossModel::keptVersionsLowered);

    model->setRollbackKeep(3);
    model->setRollbackKeep(2);
    model->setRollbackKeep(2);
    EXPECT_EQ(lowered.size(), 1);
    EXPECT_EQ(lowered.at(0).at(0).toInt(), 2);
    model->setRollbackKeep(1);
    model->setRollbackKeep(2);
    EXPECT_EQ(lowered.size(), 2);

    // The scan settings ask for a fresh scan only when they change.
    model->setFollowBetaChannels(true);
    model->setIncludeBetas(false);
    drainEvents();
    EXPECT_TRUE(checks.empty());
    EXPECT_EQ(defaults.boolValue(QStringLiteral("followBetaChannels")), true);
    model->setFollowBetaChannels(false);
    drainEvents();
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_TRUE(checks[0].freshCatalog);
    EXPECT_FALSE(checks[0].checker.followBetaChannels);

    // During an install run the run's final scan takes the request over.
    model->setInstallTask(TaskHandle::start([](CancelToken) -> QCoro::Task<void> { co_return; }));
    model->setCheckHomebrew(false);
    drainEvents();
    EXPECT_EQ(checks.size(), 1u);
    EXPECT_TRUE(model->scanRequested());
    EXPECT_TRUE(model->scanRequestedFreshCatalog());

    model->setAppearance(Appearance::dark);
    model->setAppearance(Appearance::dark);
    EXPECT_EQ(appearances, (std::vector<Appearance>{Appearance::dark, Appearance::dark}));

    const std::size_t before = activities.scheduled().size();
    model->setScanInterval(ScanInterval::hourly);
    ASSERT_EQ(activities.scheduled().size(), before + 1);
    EXPECT_EQ(activities.live()->parameters.interval, std::chrono::seconds(3600));
    model->setScanInterval(ScanInterval::manually);
    EXPECT_EQ(activities.live(), nullptr);
}

TEST_F(ModelSettings, LaunchAtLoginCallsTheLoginItemOnlyWhenItsStatusDiffers)
{
    const auto model = makeModel();
    loginItem.current = LoginItem::Status::enabled;
    model->setLaunchAtLogin(true);
    EXPECT_EQ(loginItem.registerCalls, 0);

    loginItem.current = LoginItem::Status::requiresApproval;
    model->setLaunchAtLogin(false);
    EXPECT_EQ(loginItem.unregisterCalls, 0);
    model->setLaunchAtLogin(true);
    EXPECT_EQ(loginItem.registerCalls, 1);

    // A refusal is dropped: the setting keeps the user's choice.
    loginItem.refuses = true;
    model->setLaunchAtLogin(false);
    EXPECT_EQ(loginItem.unregisterCalls, 1);
    EXPECT_FALSE(model->launchAtLogin());
    EXPECT_EQ(defaults.boolValue(QStringLiteral("launchAtLogin")), false);
}

} // namespace
} // namespace quillmoss::test
