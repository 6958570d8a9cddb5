#include "app/OnboardingState.h"
#include "support/InMemoryUserDefaults.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace quillmoss;

namespace {

PropertyValue::Dictionary stored(const test::InMemoryUserDefaults &defaults)
{
    PropertyValue::Dictionary values;
    for (const QString &key : defaults.keys())
        values.insert(key, *defaults.value(key));
    return values;
}

} // namespace

// What the start finds, what it writes and what it shows.
TEST(OnboardingState, TheStartMigratesAFinishedFlowAndWritesNothingForANewUser)
{
    const struct {
        const char *name;
        PropertyValue::Dictionary before;
        bool showsOnboarding;
        PropertyValue::Dictionary after;
    } cases[] = {
        {"new user", {}, true, {}},
        {"finished the numbered flow",
         {{"completedOnboardingVersion", PropertyValue(std::int64_t(1))}},
         false,
         {{"completedOnboardingVersion", PropertyValue(std::int64_t(1))},
          {"hasCompletedOnboarding", PropertyValue(true)},
          {"appManagementAcknowledged", PropertyValue(true)}}},
        {"finished the first flow",
         {{"hasCompletedOnboarding", PropertyValue(true)}},
         false,
         {{"hasCompletedOnboarding", PropertyValue(true)}, {"appManagementAcknowledged", PropertyValue(true)}}},
        {"marked not finished",
         {{"hasCompletedOnboarding", PropertyValue(false)},
          {"completedOnboardingVersion", PropertyValue(std::int64_t(0))}},
         true,
         {{"hasCompletedOnboarding", PropertyValue(false)},
          {"completedOnboardingVersion", PropertyValue(std::int64_t(0))}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        test::InMemoryUserDefaults defaults(c.before);
        OnboardingState::migrateKeys(defaults);
        EXPECT_EQ(stored(defaults), c.after);
        EXPECT_EQ(OnboardingState(defaults).showsOnboarding(), c.showsOnboarding);
    }
}

TEST(OnboardingState, FinishingWritesTheMarksInOrderThenRunsOnePass)
{
    test::InMemoryUserDefaults defaults;
    OnboardingState state(defaults);
    QStringList written;
    QObject::connect(&defaults, &UserDefaults::changed, [&](const QString &key) { written.append(key); });
    int passes = 0;
    bool markedBeforePass = false;
    state.setAutoUpdatePass([&] {
        ++passes;
        markedBeforePass = defaults.boolValue(QStringLiteral("hasCompletedOnboarding")) == true;
    });
    QSignalSpy switched(&state, &OnboardingState::showsOnboardingChanged);

    state.finish();

    EXPECT_EQ(written, QStringList({"hasCompletedOnboarding", "completedOnboardingVersion", "whatsNewSeenVersion"}));
    EXPECT_EQ(defaults.boolValue(QStringLiteral("hasCompletedOnboarding")), true);
    EXPECT_EQ(defaults.integerValue(QStringLiteral("completedOnboardingVersion")), 1);
    EXPECT_EQ(defaults.stringValue(QStringLiteral("whatsNewSeenVersion")), QStringLiteral("1.5.2"));
    EXPECT_EQ(passes, 1);
    EXPECT_TRUE(markedBeforePass);
    EXPECT_FALSE(state.showsOnboarding());
    EXPECT_EQ(switched.count(), 1);
}
