#include "backups/BackupState.h"
#include "backups/DataProgress.h"

#include "support/Eventually.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>

using namespace quillmoss;
using Kind = DataProgress::Kind;
using Entry = DataProgress::Entry;

namespace {

void drainEvents()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

} // namespace

TEST(BackupState, EveryBumpSignalsAndPostedBumpsArriveOnTheMainThread)
{
    BackupState state;
    QSignalSpy changed(&state, &BackupState::revisionChanged);
    state.bump();
    state.bump();
    EXPECT_EQ(state.revision(), 2);
    EXPECT_EQ(changed.count(), 2);

    QThread *seenOn = nullptr;
    QObject::connect(&state, &BackupState::revisionChanged, [&] { seenOn = QThread::currentThread(); });
    std::thread worker([&] { state.postBump(); });
    worker.join();
    EXPECT_EQ(state.revision(), 2);
    ASSERT_TRUE(test::eventually([&] { return state.revision() == 3; }));
    EXPECT_EQ(seenOn, QCoreApplication::instance()->thread());
}

TEST(BackupState, SharedInstancesLiveOnTheMainThreadWhoeverMakesThem)
{
    BackupState *state = nullptr;
    DataProgress *progress = nullptr;
    std::thread worker([&] {
        state = &BackupState::shared();
        progress = &DataProgress::shared();
    });
    worker.join();
    EXPECT_EQ(state, &BackupState::shared());
    EXPECT_EQ(progress, &DataProgress::shared());
    EXPECT_EQ(state->thread(), QCoreApplication::instance()->thread());
    EXPECT_EQ(progress->thread(), QCoreApplication::instance()->thread());
}

TEST(DataProgress, ReportsOnlyMoveAnEntryBetweenBeginAndClear)
{
    DataProgress progress;
    QSignalSpy changed(&progress, &DataProgress::entriesChanged);

    progress.report("com.a", 10, 100);
    drainEvents();
    EXPECT_TRUE(progress.entries().isEmpty());
    EXPECT_EQ(changed.count(), 0);

    progress.begin("com.a", Kind::backingUp);
    progress.report("com.a", 50, 100);
    progress.report("com.a", 40, 100);
    // Posted, not yet applied.
    EXPECT_EQ(progress.entry("com.a"), (Entry{Kind::backingUp, 0, 0}));
    drainEvents();
    EXPECT_EQ(progress.entry("com.a"), (Entry{Kind::backingUp, 50, 100}));

    progress.begin("com.a", Kind::restoring);
    EXPECT_EQ(progress.entry("com.a"), (Entry{Kind::restoring, 0, 0}));
    EXPECT_EQ(progress.entries().size(), 1);

    progress.report("com.a", 70, 200);
    progress.clear("com.a");
    drainEvents();
    EXPECT_EQ(progress.entry("com.a"), std::nullopt);
    EXPECT_TRUE(progress.entries().isEmpty());
}

TEST(DataProgress, SignalsOnlyWhenTheEntriesChange)
{
    DataProgress progress;
    QSignalSpy changed(&progress, &DataProgress::entriesChanged);
    progress.begin("com.a", Kind::backingUp);
    EXPECT_EQ(changed.count(), 1);
    progress.begin("com.a", Kind::backingUp);
    progress.setEntries({{"com.a", Entry{Kind::backingUp, 0, 0}}});
    progress.update("com.a", 0, 0);
    progress.clear("com.b");
    EXPECT_EQ(changed.count(), 1);
    progress.update("com.a", 0, 10);
    EXPECT_EQ(changed.count(), 2);
}

TEST(DataProgress, ReportsFromWorkerThreadsArrive)
{
    DataProgress progress;
    progress.begin("com.a", Kind::backingUp);
    std::thread worker([&] {
        for (qint64 done = 0; done <= 100; done += 10)
            progress.report("com.a", done, 100);
    });
    worker.join();
    ASSERT_TRUE(test::eventually([&] { return progress.entry("com.a")->done == 100; }));
    EXPECT_EQ(progress.entry("com.a"), (Entry{Kind::backingUp, 100, 100}));
}
