/*
 * Runs one table of update records through the three eligibility functions and compares their
 * answers. Each row is judged alone first, then all the records go together through the two list
 * functions, whose results must match in table order.
 */
#include "ui/window/UpdateEligibility.h"

#include "support/ModelFixture.h"

#include <gtest/gtest.h>

namespace quillmoss::test {
namespace {

class Eligibility : public ModelFixture
{};

// One row per kind of update, each with what the three answers make of it; jobs decide only
// whether the installable list keeps a selectable update.
TEST_F(Eligibility, ThreeAnswersShareOneTest)
{
    // `shape` edits a fresh record in place. The record is made with a version, so it has the
    // update that the shapes reach into.
    struct Case {
        const char *id;
        std::function<void(AppRecord &)> shape;
        bool selectable;
    };
    const std::vector<Case> cases = {
        {"sparkle", [](AppRecord &) {}, true},
        {"setapp", [](AppRecord &r) { r.app.updatedBy = QStringLiteral("Setapp"); }, false},
        {"manual", [](AppRecord &r) { r.update->manualReason = ManualReason::newMajorApp; }, false},
        {"takes-over", [](AppRecord &r) { r.update->takesOverCopy = true; }, false},
        {"takes-over-no", [](AppRecord &r) { r.update->takesOverCopy = false; }, true},
        {"github-no-url",
         [](AppRecord &r) {
             // Without a download URL a GitHub update cannot be picked; the Homebrew row also
             // lacks one, but its token is enough.
             r.update->via = UpdateSource::github;
             r.update->downloadURL.reset();
         },
         false},
        {"brew-token",
         [](AppRecord &r) {
             r.update->via = UpdateSource::homebrew;
             r.update->downloadURL.reset();
             r.update->homebrewToken = QStringLiteral("brew-token");
         },
         true},
        {"store-not-in-place", [](AppRecord &r) { r.update->via = UpdateSource::macAppStore; }, false},
        {"self-updating", [](AppRecord &r) { r.update->via = UpdateSource::selfUpdating; }, false},
        {"running", [](AppRecord &) {}, true},
        {"done", [](AppRecord &) {}, true},
    };
    QList<AppRecord> pending;
    QStringList selectable;
    for (const Case &c : cases) {
        AppRecord record = makeRecord(QString::fromUtf8(c.id), QStringLiteral("2.0"));
        c.shape(record);
        EXPECT_EQ(UpdateEligibility::isSelectable(record), c.selectable) << c.id;
        pending.append(record);
        if (c.selectable)
            selectable.append(record.id());
    }
    // Only the job still downloading removes its update. The installed one keeps its place, and
    // the queued one belongs to a record that is not selectable anyway.
    const QList<UpdateJob> jobs = {
        {QStringLiteral("running"), QStringLiteral("R"), 10, 1, LoaderCellState::downloading},
        {QStringLiteral("done"), QStringLiteral("D"), 0, 0, LoaderCellState::installed},
        {QStringLiteral("manual"), QStringLiteral("M"), 0, 0, LoaderCellState::queued}};
    // Five rows are selectable; without the running one, four remain.
    QStringList installable = selectable;
    installable.removeAll(QStringLiteral("running"));
    EXPECT_EQ(recordIDs(UpdateEligibility::installableUpdates(pending, jobs)), installable);
    // This list takes no jobs, so the running update stays in.
    EXPECT_EQ(recordIDs(UpdateEligibility::selectAllUpdates(pending)), selectable);
    EXPECT_TRUE(UpdateEligibility::installableUpdates({}, jobs).isEmpty());
}

} // namespace
} // namespace quillmoss::test
