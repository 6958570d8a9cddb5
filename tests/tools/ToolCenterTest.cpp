#include "ToolCenterHarness.h"
#include "core/RawEnum.h"
#include "support/Printers.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace quillmoss;
using test::ToolCenterHarness;

namespace {

using Kind = ToolCenter::ManagerState::Kind;

ToolUpdate row(ToolManagerID manager, const char *name)
{
    ToolUpdate update;
    update.manager = manager;
    update.name = QString::fromLatin1(name);
    update.installed = QStringLiteral("1.0");
    update.latest = QStringLiteral("1.1");
    return update;
}

QStringList idsOf(const QList<ToolUpdate> &rows)
{
    QStringList ids;
    for (const ToolUpdate &update : rows)
        ids.append(update.id());
    return ids;
}

std::optional<PropertyValue::Array> stored(const ToolCenterHarness &h)
{
    return h.defaults.arrayValue(QString::fromLatin1(ToolCenter::enabledKey));
}

PropertyValue::Array texts(std::initializer_list<const char *> names)
{
    PropertyValue::Array array;
    for (const char *name : names)
        array.append(PropertyValue(QString::fromLatin1(name)));
    return array;
}

} // namespace

TEST(ToolCenter, ReadsTheEnabledManagersAtCreationAndSavesThemSorted)
{
    struct Case {
        const char *what;
        std::optional<PropertyValue> value;
        ToolCenter::ManagerSet enabled;
    };
    const Case cases[] = {
        {"no key", std::nullopt, {}},
        {"names of managers and others",
         PropertyValue(texts({"uv", "brew", "npm", "uv"})),
         {ToolManagerID::npm, ToolManagerID::uv}},
        {"a text, not an array", PropertyValue(QStringLiteral("npm")), {}},
        {"an array holding a number",
         PropertyValue(PropertyValue::Array{PropertyValue(QStringLiteral("npm")), PropertyValue(std::int64_t(1))}),
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PropertyValue::Dictionary contents;
        if (c.value)
            contents.insert(QString::fromLatin1(ToolCenter::enabledKey), *c.value);
        ToolCenterHarness h(contents);
        EXPECT_EQ(h.center.enabledIDs(), c.enabled);
        for (const ToolManagerID manager : allCases<ToolManagerID>()) {
            EXPECT_EQ(h.center.states().value(manager).kind, c.enabled.contains(manager) ? Kind::unchecked : Kind::off)
                << rawValue(manager).toStdString();
        }
        EXPECT_TRUE(h.center.pendingUpdates().isEmpty());
        // Creation writes nothing and checks nothing.
        EXPECT_EQ(h.defaults.contents(), contents);
        EXPECT_FALSE(h.center.isChecking());

        // The same set again signals nothing but is saved, sorted, without unknown names.
        QSignalSpy changed(&h.center, &ToolCenter::enabledIDsChanged);
        h.center.setEnabledIDs(h.center.enabledIDs());
        EXPECT_EQ(changed.count(), 0);
        PropertyValue::Array expected;
        for (const ToolManagerID manager : allCases<ToolManagerID>()) {
            if (c.enabled.contains(manager))
                expected.append(PropertyValue(rawValue(manager)));
        }
        EXPECT_EQ(stored(h), expected);
    }

    ToolCenterHarness h;
    QSignalSpy changed(&h.center, &ToolCenter::enabledIDsChanged);
    h.center.setEnabledIDs({ToolManagerID::uv, ToolManagerID::homebrew});
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(stored(h), texts({"homebrew", "uv"}));
}

TEST(ToolCenter, TurningAManagerOffForgetsItsRowsTheirTicksAndTheirPlacesInTheQueue)
{
    ToolCenterHarness h(test::enabledManagers({"homebrew", "npm"}));
    const ToolUpdate wget = row(ToolManagerID::homebrew, "wget");
    const ToolUpdate git = row(ToolManagerID::homebrew, "git");
    const ToolUpdate eslint = row(ToolManagerID::npm, "eslint");
    const ToolUpdate prettier = row(ToolManagerID::npm, "prettier");
    h.center.setUpdates({{ToolManagerID::homebrew, {wget, git}}, {ToolManagerID::npm, {eslint, prettier}}});
    h.center.setSelection({wget.id(), git.id(), eslint.id()});
    h.center.setQueue({prettier, git, eslint});
    const ToolCenter::RowStates rowStates{{git.id(), {ToolCenter::RowState::Kind::queued}}};
    h.center.setRowStates(rowStates);
    h.center.setCheckSteps({{ToolManagerID::homebrew, {1, 4}}});

    QSignalSpy enabled(&h.center, &ToolCenter::enabledIDsChanged);
    QSignalSpy states(&h.center, &ToolCenter::statesChanged);
    QSignalSpy updates(&h.center, &ToolCenter::updatesChanged);
    QSignalSpy selection(&h.center, &ToolCenter::selectionChanged);
    QSignalSpy queue(&h.center, &ToolCenter::queueChanged);
    QSignalSpy pending(&h.center, &ToolCenter::pendingUpdatesChanged);
    h.center.disable(ToolManagerID::homebrew);

    EXPECT_EQ(h.center.enabledIDs(), ToolCenter::ManagerSet{ToolManagerID::npm});
    EXPECT_EQ(stored(h), texts({"npm"}));
    EXPECT_EQ(h.center.states().value(ToolManagerID::homebrew).kind, Kind::off);
    EXPECT_EQ(h.center.states().value(ToolManagerID::npm).kind, Kind::unchecked);
    EXPECT_FALSE(h.center.updates().contains(ToolManagerID::homebrew));
    EXPECT_EQ(h.center.selection(), ToolCenter::Selection{eslint.id()});
    EXPECT_EQ(idsOf(h.center.queue()), (QStringList{prettier.id(), eslint.id()}));
    EXPECT_EQ(idsOf(h.center.pendingUpdates()), (QStringList{eslint.id(), prettier.id()}));
    // What an update run and a check keep is not touched.
    EXPECT_EQ(h.center.rowStates(), rowStates);
    EXPECT_EQ(h.center.checkSteps().value(ToolManagerID::homebrew), (ToolCenter::StepCount{1, 4}));

    // Every call signals every field it touches, a call that changes nothing included.
    h.center.disable(ToolManagerID::homebrew);
    for (const QSignalSpy *spy : {&enabled, &states, &updates, &selection, &queue})
        EXPECT_EQ(spy->count(), 2);
    EXPECT_GE(pending.count(), 2);
}

TEST(ToolCenter, PendingUpdatesFollowTheManagerOrderWithoutUpdatedRows)
{
    ToolCenterHarness h(test::enabledManagers({"npm", "homebrew"}));
    const ToolUpdate wget = row(ToolManagerID::homebrew, "wget");
    const ToolUpdate git = row(ToolManagerID::homebrew, "git");
    const ToolUpdate eslint = row(ToolManagerID::npm, "eslint");
    const ToolUpdate black = row(ToolManagerID::uv, "black"); // uv is off
    h.center.setUpdates(
        {{ToolManagerID::uv, {black}}, {ToolManagerID::npm, {eslint}}, {ToolManagerID::homebrew, {wget, git}}});
    h.center.setRowStates({{wget.id(), {ToolCenter::RowState::Kind::updated}},
                           {git.id(), ToolCenter::RowState::failed(QStringLiteral("no"))},
                           {eslint.id(), {ToolCenter::RowState::Kind::queued}}});
    EXPECT_EQ(idsOf(h.center.pendingUpdates()), (QStringList{git.id(), eslint.id()}));
}

TEST(ToolCenter, CheckProgressIsTheShareOfFinishedStepsOfTheBatch)
{
    ToolCenterHarness h;
    EXPECT_EQ(h.center.checkProgress(), std::nullopt);

    QSignalSpy progress(&h.center, &ToolCenter::checkProgressChanged);
    h.center.setCheckSteps({{ToolManagerID::homebrew, {2, 4}}, {ToolManagerID::npm, {2, 2}}});
    EXPECT_EQ(h.center.checkProgress(), 4.0 / 6.0);
    EXPECT_EQ(progress.count(), 1);

    // No entry: nothing to count. At its total: it stays there.
    h.center.advanceCheck(ToolManagerID::uv);
    h.center.advanceCheck(ToolManagerID::npm);
    EXPECT_EQ(progress.count(), 1);
    h.center.advanceCheck(ToolManagerID::homebrew);
    EXPECT_EQ(h.center.checkSteps(),
              (ToolCenter::Steps{{ToolManagerID::homebrew, {3, 4}}, {ToolManagerID::npm, {2, 2}}}));
    EXPECT_EQ(progress.count(), 2);

    h.center.setCheckSteps({{ToolManagerID::uv, {0, 0}}});
    EXPECT_EQ(h.center.checkProgress(), std::nullopt);
}

TEST(ToolCenter, AFieldSignalsOnlyWhenItsValueDiffers)
{
    ToolCenterHarness h;
    QSignalSpy selection(&h.center, &ToolCenter::selectionChanged);
    QSignalSpy states(&h.center, &ToolCenter::statesChanged);
    QSignalSpy checking(&h.center, &ToolCenter::isCheckingChanged);
    QSignalSpy worker(&h.center, &ToolCenter::workerChanged);

    h.center.setSelection({QStringLiteral("npm:a")});
    h.center.setSelection({QStringLiteral("npm:a")});
    EXPECT_EQ(selection.count(), 1);

    ToolCenter::States failed = h.center.states();
    failed[ToolManagerID::uv] = ToolCenter::ManagerState::failed(QStringLiteral("one"));
    h.center.setStates(failed);
    h.center.setStates(failed);
    failed[ToolManagerID::uv] = ToolCenter::ManagerState::failed(QStringLiteral("two"));
    h.center.setStates(failed);
    EXPECT_EQ(states.count(), 2);
    EXPECT_EQ(checking.count(), 2);
    EXPECT_FALSE(h.center.isChecking());

    // Handles are the same only when they name the same task.
    const TaskHandle running = TaskHandle::start([](CancelToken) -> QCoro::Task<void> { co_return; });
    h.center.setWorker(running);
    h.center.setWorker(running);
    h.center.setWorker(TaskHandle::start([](CancelToken) -> QCoro::Task<void> { co_return; }));
    EXPECT_EQ(worker.count(), 2);
}
