/*
 * Tests how the Settings window's state is read from stored defaults and written back to them. The
 * first tests cover the plain readers, which turn a stored tab name into a tab and stored flags
 * into a set of collapsed blocks. The rest build a SettingsState over an in-memory store and check
 * its defaults, its treatment of unusable values and its change signals. Most values follow the
 * store as it changes, whoever writes to it, while the collapsed blocks are taken once at
 * construction.
 */
#include "ui/settings/SettingsState.h"
#include "FoundationHarness.h"
#include "records/SettingsEnums.h"
#include "support/InMemoryUserDefaults.h"
#include "ui/settings/CollapsedSettingsSections.h"
#include "ui/settings/SettingsTab.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace quillmoss;

namespace {
const QString tabKey = QStringLiteral("settings.tab");
} // namespace

// The match is exact in case and spacing: `Sources` and ` updates` both fall back to General,
// although `sources` and `updates` are tabs. A missing value falls back in the same way.
TEST(SettingsTab, OnlyATabsExactRawValueNamesIt)
{
    const struct {
        std::optional<QString> stored;
        SettingsTab tab;
    } cases[] = {
        {std::nullopt, SettingsTab::general},
        {QStringLiteral("sources"), SettingsTab::sources},
        {QStringLiteral("about"), SettingsTab::about},
        {QStringLiteral("Sources"), SettingsTab::general},
        {QStringLiteral("x"), SettingsTab::general},
        {QStringLiteral(""), SettingsTab::general},
        {QStringLiteral(" updates"), SettingsTab::general},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored.value_or(QStringLiteral("(none)")).toStdString());
        EXPECT_EQ(SettingsTabs::fromStored(c.stored), c.tab);
    }

    // Joins raw value, title and symbol for each tab, so one comparison pins all three along with
    // the order of the cases. The raw values are also what is stored under `settings.tab`, so
    // changing one would make a stored choice read as General.
    QStringList bar;
    for (const SettingsTab tab : allCases<SettingsTab>())
        bar.append(rawValue(tab) + u':' + title(tab) + u':' + symbol(tab));
    EXPECT_EQ(bar, QStringList({"general:General:gearshape", "updates:Updates:arrow.down.circle",
                                "sources:Sources:tray.2", "appearance:Appearance:paintbrush",
                                "shortcuts:Shortcuts:command", "about:About:info.circle"}));
}

TEST(CollapsedSettingsSections, OnlyAStoredBooleanTrueUnderTheExactPrefixCounts)
{
    // Only the first two entries qualify. History is a boolean but false, Move holds a text and
    // Startup a number, Appearance has a capital in its prefix, and Shortcuts lacks the dot. The
    // remainder after the prefix is the block's id, spaces included, as `Ignored apps` shows.
    const test::InMemoryUserDefaults defaults({
        {QStringLiteral("settingsSectionCollapsed.Backups"), true},
        {QStringLiteral("settingsSectionCollapsed.Ignored apps"), true},
        {QStringLiteral("settingsSectionCollapsed.History"), false},
        {QStringLiteral("settingsSectionCollapsed.Move"), QStringLiteral("true")},
        {QStringLiteral("settingsSectionCollapsed.Startup"), std::int64_t(1)},
        {QStringLiteral("SettingsSectionCollapsed.Appearance"), true},
        {QStringLiteral("settingsSectionCollapsedShortcuts"), true},
        {QStringLiteral("showInventoryBehind"), true},
    });
    EXPECT_EQ(collapsedSettingsSections(defaults), QSet<QString>({"Backups", "Ignored apps"}));
    EXPECT_TRUE(collapsedSettingsSections(test::InMemoryUserDefaults()).isEmpty());
}

TEST(SettingsState, AMacThatNeverOpenedSettingsGetsEveryDefault)
{
    // Starts empty, so each value below is the state's own fallback. The store must still be empty
    // at the end: a default written back would look like a choice the user had made.
    test::InMemoryUserDefaults defaults;
    const SettingsState state(defaults);
    EXPECT_EQ(state.tab(), QStringLiteral("general"));
    EXPECT_EQ(state.theme(), QStringLiteral("grey"));
    EXPECT_EQ(state.concurrentUpdates(), QStringLiteral("automatic"));
    EXPECT_TRUE(state.showInventoryBehind() && state.showInventoryManual() && state.showInventoryUpToDate()
                && state.showInventorySelfUpdating());
    EXPECT_FALSE(state.appManagementAcknowledged() || state.appManagementSettingsOpened());
    EXPECT_EQ(state.focusSection(), QString());
    EXPECT_TRUE(state.collapsedSections().isEmpty());
    EXPECT_EQ(state.notificationState(), NotificationPermissionState::notDetermined);
    EXPECT_FALSE(state.confirmingTool() || state.macUpdaterPlan());
    EXPECT_TRUE(state.query().isEmpty() && state.searchText().isEmpty());
    // Reading wrote nothing.
    EXPECT_TRUE(defaults.keys().isEmpty());
}

TEST(SettingsState, StoredValuesThatNameNoCaseReadAsTheirDefaults)
{
    // Each row stores one value under one key and reads it through a pointer to the matching
    // getter. Rejected values sit beside accepted ones for the same key, so a getter that returned
    // its default every time would fail too: `4` reads as `automatic`, but `2` reads as `2`.
    const struct {
        const char *key;
        PropertyValue stored;
        QString (SettingsState::*read)() const;
        const char *expected;
    } cases[] = {
        {"settings.tab", QStringLiteral("Sources"), &SettingsState::tab, "general"},
        {"settings.tab", QStringLiteral("x"), &SettingsState::tab, "general"},
        {"settings.tab", std::int64_t(2), &SettingsState::tab, "general"},
        {"settings.tab", QStringLiteral("shortcuts"), &SettingsState::tab, "shortcuts"},
        {"concurrentUpdates", QStringLiteral("4"), &SettingsState::concurrentUpdates, "automatic"},
        {"concurrentUpdates", QStringLiteral("2"), &SettingsState::concurrentUpdates, "2"},
        {"appTheme", QStringLiteral("Blue"), &SettingsState::theme, "grey"},
        {"appTheme", QStringLiteral("amber"), &SettingsState::theme, "amber"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        test::InMemoryUserDefaults defaults({{QString::fromLatin1(c.key), c.stored}});
        const SettingsState state(defaults);
        EXPECT_EQ((state.*c.read)(), QString::fromLatin1(c.expected));
    }
    // The flags need a real boolean. The text `false` is ignored and the default of true stands,
    // while the boolean false is honoured.
    test::InMemoryUserDefaults defaults({{QStringLiteral("showInventoryManual"), QStringLiteral("false")},
                                         {QStringLiteral("showInventoryBehind"), false}});
    const SettingsState state(defaults);
    EXPECT_TRUE(state.showInventoryManual());
    EXPECT_FALSE(state.showInventoryBehind());
}

// The state and the test share one store, and both write to it. The spies count how often the
// state announces a change, so the steps must stay in this order for the totals to hold.
TEST(SettingsState, FollowsWritesOfItsKeysWhoeverMakesThem)
{
    test::InMemoryUserDefaults defaults;
    SettingsState state(defaults);
    QSignalSpy tabChanged(&state, &SettingsState::tabChanged);

    // Selecting a tab stores its raw value.
    state.selectTab(QStringLiteral("appearance"));
    EXPECT_EQ(defaults.stringValue(tabKey), QStringLiteral("appearance"));
    EXPECT_EQ(state.selectedTab(), SettingsTab::appearance);
    EXPECT_TRUE(state.isSelected(QStringLiteral("appearance")));
    EXPECT_EQ(tabChanged.count(), 1);
    // A text that names no tab selects nothing.
    state.selectTab(QStringLiteral("Sources"));
    EXPECT_EQ(defaults.stringValue(tabKey), QStringLiteral("appearance"));

    // Another object's write shows at once; one that names no tab shows General.
    defaults.setString(tabKey, QStringLiteral("about"));
    EXPECT_EQ(state.tab(), QStringLiteral("about"));
    defaults.setString(tabKey, QStringLiteral("x"));
    EXPECT_EQ(state.tab(), QStringLiteral("general"));
    // One signal came from selecting Appearance, one from the stored `about`, and one from `x`,
    // which turned About into General. The refused `Sources` added none, or the count would be 4.
    EXPECT_EQ(tabChanged.count(), 3);

    // The install run reads the same key the view writes.
    QSignalSpy concurrencyChanged(&state, &SettingsState::concurrentUpdatesChanged);
    // Set through the state but read back through ConcurrentUpdatesSetting straight from the
    // store, which proves that both use the same key and the same raw value.
    state.setConcurrentUpdates(QStringLiteral("3"));
    EXPECT_EQ(ConcurrentUpdatesSetting::current(defaults), ConcurrentUpdates::three);
    EXPECT_EQ(concurrencyChanged.count(), 1);

    QSignalSpy behindChanged(&state, &SettingsState::showInventoryBehindChanged);
    defaults.setBool(QStringLiteral("showInventoryBehind"), false);
    EXPECT_FALSE(state.showInventoryBehind());
    // Removing a key counts as a change as well: the value returns from false to its default of
    // true, which gives the second signal.
    defaults.remove(QStringLiteral("showInventoryBehind"));
    EXPECT_TRUE(state.showInventoryBehind());
    EXPECT_EQ(behindChanged.count(), 2);
}

TEST(SettingsState, CollapsedSectionsAreReadOnceWhenTheWindowIsMade)
{
    test::InMemoryUserDefaults defaults({{QStringLiteral("settingsSectionCollapsed.Backups"), true}});
    const SettingsState state(defaults);
    defaults.setBool(QStringLiteral("settingsSectionCollapsed.History"), true);
    defaults.setBool(QStringLiteral("settingsSectionCollapsed.Backups"), false);
    // The state still holds only Backups, as stored when it was made. A state made now finds
    // History true and Backups false, so it holds only History.
    EXPECT_EQ(state.collapsedSections(), QSet<QString>({"Backups"}));
    EXPECT_EQ(SettingsState(defaults).collapsedSections(), QSet<QString>({"History"}));
}
