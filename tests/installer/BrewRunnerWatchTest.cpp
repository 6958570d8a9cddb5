/*
 * Checks what a run does on its own while brew prints nothing: it watches the partial download on
 * disk and stops a brew that has gone silent. Time comes from the fake clock while the files are
 * real, so a step has two halves: first the file changes, then the clock moves and the watchers
 * look. The fixture's `advance()` returns once both watchers sleep again or the run has ended,
 * which makes each step one complete look. Brew is held until cued, so it can't finish in the
 * middle of a test.
 */
#include "BrewRunFixture.h"
#include "support/LogCapture.h"
#include "support/ScopedEnv.h"
#include "support/TestFiles.h"

#include "download/DownloadLog.h"
#include "installer/BrewProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

const QStringList upgrade = {u"upgrade"_s, u"--cask"_s, u"example"_s};
// The file that `grow()` waits on. The `.incomplete` ending is what marks a download as partial.
const QString partialName = u"example--2.0.zip.incomplete"_s;

class BrewRunnerWatch : public BrewRunFixture
{
protected:
    QString downloads() const { return testHome() + u"/Library/Caches/Homebrew/downloads"_s; }

    // Lets the fake brew take its next step and waits until its partial download has `size`.
    void grow(qint64 size)
    {
        // Cue first, then wait for the size on disk. If the clock moved before the file had grown,
        // the watcher would see the old size and report nothing.
        brew.cue();
        const QString file = downloads() + u'/' + partialName;
        // A new QFileInfo on each try, because an existing one may answer from its cache.
        EXPECT_TRUE(eventually([&] { return QFileInfo(file).size() == size; })) << "brew did not grow its download";
    }
};

// Sets the modification time after writing, as the write itself would reset it to now.
void placeFile(const QString &path, qint64 size, const QDateTime &modified)
{
    writeFile(path, QByteArray(size, 'x'));
    // ReadWrite keeps the content just written; `setFileTime()` needs the file to be open.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

} // namespace

// The reported total has to stay ahead of the bytes received. Up to the 95 % ceiling it is the
// expected size; beyond that the expectation was too low, and the total becomes the received size
// plus a tenth.
TEST_F(BrewRunnerWatch, APartialDownloadReportsItsGrowthAgainstTheExpectedSizeThenItsOwn)
{
    struct Step {
        qint64 size;
        qint64 total;
    };
    // 1200 expected: 1140 is the 95 % ceiling.
    const Step steps[] = {{300, 1200}, {600, 1200}, {1100, 1200}, {1150, 1265}, {1300, 1430}};
    QList<qint64> sizes;
    for (const Step &step : steps)
        sizes << step.size;
    brew.answer({.replies = {{.arguments = upgrade, .downloadSizes = sizes, .holdUntilCued = true}}});
    auto run = start(upgrade, 1200);

    for (const Step &step : steps) {
        SCOPED_TRACE(step.size);
        grow(step.size);
        advance(500ms, *run);
        ASSERT_FALSE(run->progress.isEmpty());
        EXPECT_EQ(run->progress.last(), std::pair(step.size, step.total));
    }
    // One report for each growth, none doubled.
    EXPECT_EQ(run->progress.size(), qsizetype(std::size(steps)));

    // A download that stands still reports nothing more.
    for (int look = 0; look < 4; ++look)
        advance(500ms, *run);
    EXPECT_EQ(run->progress.size(), qsizetype(std::size(steps)));

    // The sizes are used up, so this cue lets brew finish.
    brew.cue();
    finish(*run);
    ASSERT_TRUE(run->ended() && *run->result);
    EXPECT_EQ((*run->result)->status, 0);
}

// A partial file left by an earlier run must not be shown as this run's progress. The limit lies
// two seconds before the start, so 3 s is too old and 1 s still counts.
TEST_F(BrewRunnerWatch, OnlyAPartialDownloadFromAroundThisRunsStartCounts)
{
    struct Case {
        const char *name;
        std::chrono::seconds beforeStart;
        bool counts;
    };
    const Case cases[] = {{"3 s before", 3s, false}, {"1 s before", 1s, true}};
    // Brew's cache is where brew's environment says.
    const QString cache = testRoot() + u"/brew cache"_s;
    const ScopedEnv location("HOMEBREW_CACHE", cache);
    QDir().mkpath(cache + u"/downloads"_s);
    brew.answer({.replies = {{.arguments = upgrade, .holdUntilCued = true}}});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Dated by the fake clock, which the run measures against and which has moved 500 ms by
        // the second case. The same file is overwritten each time.
        placeFile(cache + u"/downloads/other--1.0.dmg.incomplete"_s, 700, clock.now().addSecs(-c.beforeStart.count()));
        auto run = start(upgrade, 1200);
        advance(500ms, *run);
        using Reports = QList<std::pair<qint64, qint64>>;
        const Reports expected = c.counts ? Reports{{700, 1200}} : Reports();
        EXPECT_EQ(run->progress, expected);
        // Ends the held brew before the next case starts one.
        brew.cue();
        finish(*run);
    }
}

// Calls the lookup directly to pin its rules: the name must end in `.incomplete`, the file may be
// at most two seconds older than the start, and the newest wins.
TEST_F(BrewRunnerWatch, NewestPartialDownloadSizeLooksAtThisRunsIncompleteFiles)
{
    const QDateTime start = QDateTime::currentDateTimeUtc();
    const QString folder = testRoot() + u"/downloads"_s;
    EXPECT_EQ(BrewProcess::newestPartialDownloadSize(folder, start), std::nullopt) << "no folder";
    QDir().mkpath(folder);
    EXPECT_EQ(BrewProcess::newestPartialDownloadSize(folder, start), std::nullopt) << "empty folder";

    struct File {
        const char *name;
        qint64 size;
        qint64 secondsFromStart;
    };
    // `newest` (40 bytes) must beat `older` (50 bytes), so time decides and not size.
    // `finished.zip` is the latest of all but has the wrong ending. Removing files then leaves
    // `edge`, exactly on the limit, and finally just `old`, which is outside it.
    const File files[] = {
        {"old.incomplete", 10, -3},   {"edge.incomplete", 20, -2}, {"finished.zip", 30, 9},
        {"newest.incomplete", 40, 5}, {"older.incomplete", 50, 1},
    };
    for (const File &file : files)
        placeFile(folder + u'/' + QString::fromUtf8(file.name), file.size, start.addSecs(file.secondsFromStart));
    EXPECT_EQ(BrewProcess::newestPartialDownloadSize(folder, start), 40);
    QFile::remove(folder + u"/newest.incomplete"_s);
    QFile::remove(folder + u"/older.incomplete"_s);
    EXPECT_EQ(BrewProcess::newestPartialDownloadSize(folder, start), 20) << "two seconds before still counts";
    QFile::remove(folder + u"/edge.incomplete"_s);
    EXPECT_EQ(BrewProcess::newestPartialDownloadSize(folder, start), std::nullopt);
}

// Growth of the download counts as a sign of life just as output does, so a slow download isn't
// cut off. Only when both are absent for longer than 1200 s is brew stopped.
TEST_F(BrewRunnerWatch, BrewIsStoppedOnlyAfterTwentyMinutesWithoutOutputOrGrowth)
{
    LogCapture log;
    // Forty growths, one every 30 s: twenty minutes without a line.
    QList<qint64> sizes;
    for (qint64 step = 1; step <= 40; ++step)
        sizes << step * 1000;
    brew.answer({.replies = {{.arguments = upgrade, .downloadSizes = sizes, .holdUntilCued = true}}});
    auto run = start(upgrade, 100'000);
    for (const qint64 size : sizes) {
        grow(size);
        // Forty steps of 30 s make 1200 s without a line. Without the growth in each step, the
        // next phase would reach the limit at once.
        advance(30s, *run);
        ASSERT_FALSE(run->ended()) << "brew was stopped while its download grew, at " << size;
    }

    // Then nothing: at 1200 s of silence brew still runs, the next look stops it.
    for (int look = 1; look <= 40; ++look) {
        // The fortieth look comes at exactly 1200 s, which isn't yet too long.
        advance(30s, *run);
        ASSERT_FALSE(run->ended()) << "stopped after only " << look * 30 << " s";
    }
    EXPECT_FALSE(log.contains(lcInstaller(), QtCriticalMsg, u"silent"));
    // The look at 1230 s is the first past the limit. It ends the run, so `finish()` follows
    // instead of a wait for watchers to go back to sleep.
    clock.advance(30s);
    finish(*run);
    ASSERT_TRUE(run->ended());
    ASSERT_TRUE(*run->result) << "a stopped brew is an answer, not an error";
    // The status of a brew ended by a signal is the signal's number.
    EXPECT_EQ((*run->result)->status, SIGTERM);
    EXPECT_TRUE(log.contains(lcInstaller(), QtCriticalMsg, u"brew upgrade silent for 1200s; stopping it"));
}
