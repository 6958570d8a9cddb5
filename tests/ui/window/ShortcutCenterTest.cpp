/*
 * Checks the store behind the shortcuts: loading and saving bindings, refusing combinations in
 * use, timing toasts and announcing requested actions. The fixture supplies in-memory defaults and
 * a clock that moves only when told. Load tests write the stored bytes before they build a store,
 * and a second store over the same defaults shows what the first one saved. Toast tests move time
 * through the fixture, which also runs the event loop.
 */
#include "ui/window/ShortcutCenter.h"

#include "support/FakeClock.h"
#include "support/InMemoryUserDefaults.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace quillmoss::test {
namespace {

using namespace std::chrono_literals;

// Must match the key the store itself uses, or the load tests would see nothing but defaults.
const QString storageKey = QStringLiteral("customShortcuts");

ShortcutBinding binding(const char *key, qint64 modifiers)
{
    return {QString::fromUtf8(key), {modifiers}};
}

class ShortcutStore : public ::testing::Test
{
protected:
    // Writes bytes, not a string: the store ignores the same JSON when it is saved as a string.
    void save(const char *json) { defaults.setData(storageKey, QByteArray(json)); }
    void advance(std::chrono::milliseconds total)
    {
        // Time moves in 100 ms steps with events handled after each, so work woken by one step can
        // run before the next. A total between steps rounds up: 250 ms takes three steps.
        for (auto passed = 0ms; passed < total; passed += 100ms) {
            clock.advance(100ms);
            QCoreApplication::processEvents();
        }
    }

    // The fixture owns the defaults and the clock, so they outlive the stores that the tests
    // create as locals.
    InMemoryUserDefaults defaults;
    FakeClock clock;
};

TEST_F(ShortcutStore, SavedBindingsLieOverTheDefaults)
{
    // The unknown action carries a well-formed binding, so it is dropped without spoiling the
    // entry beside it.
    save(R"({"checkUpdates":{"key":"k","modifiers":1},"noSuchAction":{"key":"z","modifiers":1}})");
    ShortcutCenter store(defaults, clock);
    ShortcutCenter::Bindings expected = ShortcutCenter::defaultBindings();
    expected[ShortcutAction::checkUpdates] = binding("k", 1);
    EXPECT_EQ(store.bindings(), expected);
}

TEST_F(ShortcutStore, AnythingUnreadableGivesAllDefaultsAndStaysStored)
{
    // Loading is all or nothing: in the first case the good checkUpdates entry is lost because
    // showApps lacks its modifiers. An unknown action must decode too, as the second case shows.
    const char *stored[] = {
        R"({"checkUpdates":{"key":"k","modifiers":1},"showApps":{"key":"q"}})",
        R"({"checkUpdates":{"key":"k","modifiers":1},"noSuchAction":{"key":"q"}})",
        R"({"checkUpdates":{"key":"k","modifiers":"1"}})",
        R"({"checkUpdates":7})",
        R"([{"key":"k","modifiers":1}])",
        "not json",
        "{}",
    };
    for (const char *json : stored) {
        save(json);
        ShortcutCenter store(defaults, clock);
        EXPECT_EQ(store.bindings(), ShortcutCenter::defaultBindings()) << json;
        // A failed load must not write the defaults back over what was stored.
        EXPECT_EQ(defaults.dataValue(storageKey), QByteArray(json));
    }
    defaults.setString(storageKey, QStringLiteral(R"({"checkUpdates":{"key":"k","modifiers":1}})"));
    EXPECT_EQ(ShortcutCenter(defaults, clock).binding(ShortcutAction::checkUpdates), binding("u", 1)) << "not data";
}

TEST_F(ShortcutStore, ALoadKeepsSharedCombinations)
{
    save(R"({"showApps":{"key":"k","modifiers":1},"showTools":{"key":"k","modifiers":1}})");
    ShortcutCenter store(defaults, clock);
    EXPECT_EQ(store.binding(ShortcutAction::showApps), binding("k", 1));
    EXPECT_EQ(store.binding(ShortcutAction::showTools), binding("k", 1));
    // A load lets two actions share Ctrl+K, but setting a binding still checks for holders; with
    // two of them, showApps is the one named.
    EXPECT_EQ(store.setBinding(binding("k", 1), ShortcutAction::clearSelection), ShortcutAction::showApps);
}

TEST_F(ShortcutStore, ACombinationInUseIsRefusedAndNamed)
{
    ShortcutCenter store(defaults, clock);
    const struct {
        const char *key;
        qint64 modifiers;
        ShortcutAction action;
        std::optional<ShortcutAction> conflict;
    } cases[] = {
        {"u", 1, ShortcutAction::refreshInventory, ShortcutAction::checkUpdates},
        {"u", 3, ShortcutAction::checkUpdates, ShortcutAction::updateSelected},
        {"U", 1, ShortcutAction::refreshInventory, std::nullopt},
    };
    // The cases share one store, so the accepted one comes last: it saves, and a refusal after it
    // would find stored data where none is expected. It is accepted because keys compare by case,
    // and "U" is not "u".
    for (const auto &c : cases) {
        const ShortcutCenter::Bindings before = store.bindings();
        EXPECT_EQ(store.setBinding(binding(c.key, c.modifiers), c.action), c.conflict) << c.key << c.modifiers;
        if (c.conflict) {
            EXPECT_EQ(store.bindings(), before);
            EXPECT_FALSE(defaults.dataValue(storageKey));
        }
    }
}

TEST_F(ShortcutStore, AnAcceptedBindingIsSavedWithAllActions)
{
    ShortcutCenter store(defaults, clock);
    QSignalSpy changed(&store, &ShortcutCenter::bindingsChanged);
    // 5 is 4+1, so Ctrl+Alt+U, which no action holds by default.
    EXPECT_EQ(store.setBinding(binding("u", 5), ShortcutAction::checkUpdates), std::nullopt);
    EXPECT_EQ(changed.count(), 1);
    // The old combination is free now.
    EXPECT_EQ(store.setBinding(binding("u", 1), ShortcutAction::refreshInventory), std::nullopt);

    const QJsonObject saved = QJsonDocument::fromJson(*defaults.dataValue(storageKey)).object();
    // Saving writes the full table, not just the two actions changed here.
    EXPECT_EQ(saved.size(), 16);
    EXPECT_EQ(saved.value(QStringLiteral("checkUpdates")).toObject(),
              (QJsonObject{{QStringLiteral("key"), QStringLiteral("u")}, {QStringLiteral("modifiers"), 5}}));
    EXPECT_EQ(ShortcutCenter(defaults, clock).bindings(), store.bindings());
}

TEST_F(ShortcutStore, AnActionsOwnBindingIsNoConflictAndSaves)
{
    ShortcutCenter store(defaults, clock);
    EXPECT_EQ(store.setBinding(binding("r", 1), ShortcutAction::refreshInventory), std::nullopt);
    // Setting Ctrl+R where it already is the default still writes, so an accepted binding is
    // stored even if nothing differs.
    EXPECT_TRUE(defaults.dataValue(storageKey));
}

TEST_F(ShortcutStore, ANewerToastReplacesTheOldAndHidesAfterItsOwnTime)
{
    ShortcutCenter store(defaults, clock);
    store.showToast(QStringLiteral("First"));
    EXPECT_EQ(store.toastMessage(), QStringLiteral("First"));
    advance(1000ms);
    store.showToast(QStringLiteral("Second"));
    EXPECT_EQ(store.toastMessage(), QStringLiteral("Second"));
    // The clock now stands at 3100 ms: the first toast would be long overdue, but the second is
    // only 2100 ms old. The next 200 ms take the second past its own time.
    advance(2100ms);
    EXPECT_TRUE(store.showsToast()) << "the first toast's time must not hide the second";
    advance(200ms);
    EXPECT_FALSE(store.showsToast());
    EXPECT_EQ(store.toastID(), 3);
}

TEST_F(ShortcutStore, AToastTaskOutlivingItsStoreDoesNothing)
{
    auto store = std::make_unique<ShortcutCenter>(defaults, clock);
    store->showToast(QStringLiteral("Gone"));
    // Destroys the store while the toast's wait is still pending. Moving past the hide time must
    // then neither touch the dead store nor leave a sleeper on the clock.
    store.reset();
    advance(2500ms);
    EXPECT_EQ(clock.sleepers(), 0);
}

TEST_F(ShortcutStore, EveryRequestCountsEvenForTheSameAction)
{
    ShortcutCenter store(defaults, clock);
    QSignalSpy pending(&store, &ShortcutCenter::pendingActionChanged);
    QSignalSpy counted(&store, &ShortcutCenter::actionIDChanged);
    for (int i = 0; i < 2; ++i) {
        store.setPendingAction(ShortcutAction::showApps);
        store.announceAction();
    }
    // Setting the same pending action again changes nothing and sends no signal. The id rises on
    // each announcement, so a listener that must catch repeats has to watch the id.
    EXPECT_EQ(pending.count(), 1);
    EXPECT_EQ(counted.count(), 2);
    EXPECT_EQ(store.actionID(), 2);
}

} // namespace
} // namespace quillmoss::test
