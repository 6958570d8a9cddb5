#include "queue/AutoPassFixture.h"

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace quillmoss::test;

namespace {

class AutoNoteTest : public AutoPassTest
{
protected:
    void SetUp() override
    {
        AutoPassTest::SetUp();
        model->setAutonomy(AutonomyLevel::everything);
        setQuietHours(true);
        clock.setNow(local(2026, 1, 14, 15, 0));
    }

    std::optional<QString> noteOf(const QString &id) { return queue->autoUpdateNote(model->recordsByID().value(id)); }
};

const std::optional<QString> none;

} // namespace

TEST_F(AutoNoteTest, AWaitingCandidateTellsWhenQuietHoursBegin)
{
    list({update(QStringLiteral("plain")), update(QStringLiteral("fix"), true)});
    queue->autoUpdatePass();

    EXPECT_EQ(noteOf(QStringLiteral("com.example.plain")), QStringLiteral("installs at 11:00 PM"));
    EXPECT_EQ(noteOf(QStringLiteral("com.example.fix")), none) << "security fixes do not wait";

    clock.setNow(local(2026, 1, 14, 23, 30));
    EXPECT_EQ(noteOf(QStringLiteral("com.example.plain")), none);
}

TEST_F(AutoNoteTest, AnAppOutsideTheCandidatesHasNoNoteEvenWhilePowerHoldsInstalls)
{
    AppRecord major = update(QStringLiteral("major"), false, QStringLiteral("2.0"));
    list({update(QStringLiteral("plain")), update(QStringLiteral("manual")), major, update(QStringLiteral("asked"))});
    model->setManualOnlyIDs({QStringLiteral("com.example.manual")});
    model->setInstallOnQuitIDs({QStringLiteral("com.example.asked")});
    model->setCarefulAutoInstalls(true);
    powerSource.info = FakePowerSource::battery(true, 15);
    powerSource.change();
    ASSERT_EQ(model->conditionWait(), InstallConditions::Wait::power);

    EXPECT_EQ(noteOf(QStringLiteral("com.example.plain")), QStringLiteral("waits for power"));
    EXPECT_EQ(noteOf(QStringLiteral("com.example.manual")), none);
    EXPECT_EQ(noteOf(QStringLiteral("com.example.major")), none);
    // The user's own request to update on quit is told whatever the pass thinks.
    EXPECT_EQ(noteOf(QStringLiteral("com.example.asked")), QStringLiteral("installs when you quit it"));

    model->setConditionWait(InstallConditions::Wait::network);
    EXPECT_EQ(noteOf(QStringLiteral("com.example.plain")), QStringLiteral("waits for Wi-Fi"));
    model->setConditionWait(std::nullopt);
    model->setWaitingForQuitIDs({QStringLiteral("com.example.plain")});
    EXPECT_EQ(noteOf(QStringLiteral("com.example.plain")), QStringLiteral("installs when you quit it"));
}

TEST_F(AutoNoteTest, TheRowsShareOneCandidateListThatFollowsItsInputs)
{
    AppRecord store = storeUpdate(QStringLiteral("store"));
    const QList<AppRecord> records = {update(QStringLiteral("a")), update(QStringLiteral("b"), true),
                                      update(QStringLiteral("c")), store};
    list(records);
    queue->autoUpdatePass();
    const int asks = helperAsks;

    // What every row shows must be what a fresh candidate list says, after each change.
    const auto sameAsRecomputed = [&](const char *step) {
        const QStringList candidates = recordIDs(queue->autoCandidates());
        for (const AppRecord &record : records) {
            const bool noted = queue->autoUpdateNote(model->recordsByID().value(record.id())).has_value();
            const bool expected = candidates.contains(record.id()) && !record.update->isSecurityFix;
            EXPECT_EQ(noted, expected) << step << ": " << record.id().toStdString();
        }
    };
    const struct {
        const char *step;
        std::function<void()> change;
    } steps[] = {
        {"as the pass left it", [] {}},
        {"manual only", [&] { model->setManualOnlyIDs({QStringLiteral("com.example.a")}); }},
        {"held after a rollback", [&] { model->setRollbackHeldIDs({QStringLiteral("com.example.c")}); }},
        {"security only", [&] { model->setAutonomy(AutonomyLevel::securityOnly); }},
        {"everything again", [&] { model->setAutonomy(AutonomyLevel::everything); }},
        {"ignored", [&] { model->setIgnoredIDs({QStringLiteral("com.example.c")}); }},
        {"failed", [&] { rememberFailure(QStringLiteral("com.example.a")); }},
        // The helper's files say nothing when they change; the next pass reads them.
        {"helper installed, then a pass",
         [&] {
             helperCurrent = [] { return true; };
             queue->autoUpdatePass();
         }},
        {"store fallback",
         [&] {
             model->editStoreFallbacks(
                 [&](StoreFallbacks &fallbacks) { fallbacks.entries.insert(store.id(), QString()); });
         }},
    };
    for (const auto &step : steps) {
        step.change();
        const int before = helperAsks;
        for (const AppRecord &record : records)
            queue->autoUpdateNote(model->recordsByID().value(record.id()));
        EXPECT_LE(helperAsks - before, 1) << step.step << ": one list for all the rows";
        sameAsRecomputed(step.step);
    }
    EXPECT_GT(helperAsks, asks);
}
