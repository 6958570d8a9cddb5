/*
 * Checks how an app's data folders are copied into a dated snapshot, and which outcome is given
 * when that is not done. A snapshot measures and fingerprints the folders, copies them file by
 * file through a cloner, writes a manifest and then removes older snapshots. The fixture supplies
 * a fake cloner and clock, so tests can see whether files were cloned or copied and can control
 * time. Most tests look at both the outcome and the names left in the snapshot folder, because an
 * attempt that does not succeed must leave the previous snapshot alone and nothing of its own. The
 * last test covers the separate store of outcomes kept for each app.
 */
#include "backups/DataSnapshot.h"
#include "backups/BeforeUpdateOutcomes.h"
#include "backups/DataCopy.h"
#include "backups/DataSnapshots.h"

#include "DataFixture.h"
#include "platform/FileCloner.h"
#include "platform/PrivateSize.h"
#include "support/FakeClock.h"
#include "support/FakeFileCloner.h"
#include "support/Printers.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <functional>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quillmoss;
using DataBackup::Outcome;

namespace quillmoss::DataBackup {
// Lives in the namespace of Outcome because GoogleTest finds PrintTo by argument-dependent lookup.
// The size and the date are added only for the two cases where they explain a mismatch.
inline void PrintTo(const Outcome &outcome, std::ostream *out)
{
    *out << rawValue(outcome.value).toStdString();
    if (outcome.value == Outcome::Case::tooLarge)
        *out << "(" << outcome.bytes << ")";
    if (outcome.value == Outcome::Case::unchanged)
        *out << "(" << outcome.date.toIso8601().toStdString() << ")";
}
} // namespace quillmoss::DataBackup

namespace {

// Snapshot folder names are built from this time: 10:20:30 on that day becomes 20260105T102030Z,
// and an hour later becomes 20260105T112030Z.
const Timestamp firstDate = *Timestamp::fromWrittenIso8601(u"2026-01-05T10:20:30Z");

// Moves a millisecond each time it is read, as a copy of many small files would see time pass.
class TickingClock final : public Clock
{
public:
    QDateTime now() const override { return QDateTime::fromMSecsSinceEpoch(m_ticks, Qt::UTC); }
    // Only this reading moves time on; now() reports the ticks without adding one. The counter is
    // mutable because the interface is const, and atomic so that reads from several threads stay
    // well defined.
    std::chrono::nanoseconds monotonicNow() const override { return std::chrono::milliseconds(++m_ticks); }
    QCoro::Task<bool> sleepFor(std::chrono::milliseconds, CancelToken) override { co_return true; }

private:
    mutable std::atomic<qint64> m_ticks{0};
};

// Until destroyed, this thread meets the file system as an ordinary user, which a file's mode
// keeps out even where the test runs as root.
class OrdinaryFileUser
{
public:
    OrdinaryFileUser()
    {
        if (::geteuid() != 0)
            return;
        ::setfsgid(65534);
        ::setfsuid(65534);
        // setfsuid returns the previous id and never reports an error, so success has to be asked
        // for separately. Passing -1 changes nothing and returns the id now in force.
        m_changed = ::setfsuid(uid_t(-1)) == 65534;
    }
    ~OrdinaryFileUser()
    {
        // setfsuid leaves the effective user id alone, so this still recognises a process running
        // as root and gives the thread its file rights back.
        if (::geteuid() == 0) {
            ::setfsuid(0);
            ::setfsgid(0);
        }
    }
    // True for a process that was not root to begin with, or once the change took hold. Callers
    // must ask, since a sandbox may refuse the change and root would then read the file anyway.
    bool acting() const { return ::geteuid() != 0 || m_changed; }

private:
    bool m_changed = false;
};

class DataSnapshotTest : public ::testing::Test
{
protected:
    QString data() const { return test::testRoot() + "/Application Support/com.acme.editor"; }
    QString directory() const { return test::testRoot() + "/store/com.acme.editor/Snapshot"; }

    // A request that succeeds as it stands; tests change single fields. The label and the date
    // together name the snapshot folder, so a second snapshot in the same test sets a later date.
    DataBackup::SnapshotRequest request(QStringList folders) const
    {
        DataBackup::SnapshotRequest made;
        made.bundleID = "com.acme.editor";
        made.label = "2.1";
        made.kind = DataBackup::SnapshotKind::scheduled;
        made.folders = std::move(folders);
        made.directory = directory();
        made.date = firstDate;
        return made;
    }

    Outcome take(const DataBackup::SnapshotRequest &made) const { return takeSnapshot(made, cloner, clock); }

    QStringList snapshotNames() const
    {
        // Lists hidden entries and plain files too, so a temporary folder left by a failed attempt
        // shows up. Sorting by name keeps the comparisons stable.
        return QDir(directory()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    test::FakeFileCloner cloner;
    test::FakeClock clock;
};

} // namespace

TEST_F(DataSnapshotTest, NoFoldersIsNothingAndMakesNoFolder)
{
    // The store folder must be missing as well: its parents may not be created before it is known
    // that there is something to save.
    EXPECT_EQ(take(request({})), Outcome::nothing());
    EXPECT_FALSE(QFileInfo::exists(directory()));
    EXPECT_FALSE(QFileInfo::exists(test::testRoot() + "/store"));
}

TEST_F(DataSnapshotTest, CopiesUpToTheLimitAndNoByteMore)
{
    // Sparse files have the full length but take up almost no disk. The two add up to
    // 5,000,000,000 bytes, exactly the limit, and a sum that does not fit in 32 bits.
    test::writeSparseFile(data() + "/disk.img", 4'000'000'000);
    test::writeSparseFile(data() + "/more/swap.img", 1'000'000'000);
    const Outcome saved = take(request({data()}));
    ASSERT_EQ(saved.value, Outcome::Case::saved);
    EXPECT_EQ(saved.manifest->locations.at(0).logicalBytes, 5'000'000'000);
    const QString copy = directory() + "/2.1 20260105T102030Z.data/com.acme.editor";
    EXPECT_EQ(QFileInfo(copy + "/disk.img").size(), 4'000'000'000);
    EXPECT_EQ(QFileInfo(copy + "/more/swap.img").size(), 1'000'000'000);

    // One byte over the limit is enough to refuse, and the outcome carries the measured size. The
    // later date gives this attempt a folder name of its own, so anything it left behind would be
    // listed beside the first snapshot.
    test::writeDataFile(data() + "/one more byte", "1");
    DataBackup::SnapshotRequest later = request({data()});
    later.date = Timestamp{firstDate.secondsSinceReferenceDate + 60};
    EXPECT_EQ(take(later), Outcome::tooLarge(5'000'000'001));
    EXPECT_EQ(snapshotNames(), QStringList{"2.1 20260105T102030Z.data"});
}

TEST_F(DataSnapshotTest, UntouchedDataIsUnchangedAndNothingIsWritten)
{
    test::writeDataFile(data() + "/data.db", "rows");
    const Outcome first = take(request({data()}));
    ASSERT_EQ(first.value, Outcome::Case::saved);
    const QByteArray manifestBytes = test::readFile(directory() + "/2.1 20260105T102030Z.data/manifest.json");

    // Two of the three earlier manifests match the data: one from an hour before and the first
    // snapshot. The newest of all has another fingerprint and must be passed over, so the date
    // reported is that of the later match.
    DataBackup::Manifest unrelated = *first.manifest;
    unrelated.fingerprint = QString(64, u'0');
    unrelated.date = Timestamp{firstDate.secondsSinceReferenceDate + 3600};
    DataBackup::Manifest older = *first.manifest;
    older.date = Timestamp{firstDate.secondsSinceReferenceDate - 3600};
    DataBackup::SnapshotRequest second = request({data()});
    // A new label or date alone is no reason for a new snapshot; what decides is the fingerprint
    // of the data.
    second.label = "2.2";
    second.date = Timestamp{firstDate.secondsSinceReferenceDate + 7200};
    second.existing = {older, *first.manifest, unrelated};
    EXPECT_EQ(take(second), Outcome::unchanged(firstDate));
    EXPECT_EQ(snapshotNames(), QStringList{"2.1 20260105T102030Z.data"});
    EXPECT_EQ(test::readFile(directory() + "/2.1 20260105T102030Z.data/manifest.json"), manifestBytes);
}

TEST_F(DataSnapshotTest, SkippedNamesAreRecordedAndNotCopied)
{
    test::writeDataFile(data() + "/data.db", "rows");
    test::writeDataFile(data() + "/Caches/cache.db", "cache");
    test::writeDataFile(data() + "/Logs/today.log", "log");
    // A skipped name counts at any depth: Crashpad lies two folders down and is left out, while
    // prefs.json beside it is kept.
    test::writeDataFile(data() + "/Profiles/default/Crashpad/report.dmp", "crash");
    test::writeDataFile(data() + "/Profiles/default/prefs.json", "{}");
    test::makeLink("nowhere/at all", data() + "/dangling");
    const Outcome saved = take(request({data()}));
    ASSERT_EQ(saved.value, Outcome::Case::saved);

    const DataBackup::Location location = saved.manifest->locations.at(0);
    // The 6 bytes are the four of "rows" and the two of "{}", and the 2 counts those two files;
    // the link adds to neither. Skipped folders are recorded by bare name and in sorted order.
    EXPECT_EQ(location, (DataBackup::Location{data(), "com.acme.editor", 6, 2, {"Caches", "Crashpad", "Logs"}}));
    const QString copy = directory() + "/2.1 20260105T102030Z.data/com.acme.editor";
    EXPECT_EQ(test::readFile(copy + "/data.db"), "rows");
    EXPECT_EQ(test::readFile(copy + "/Profiles/default/prefs.json"), "{}");
    EXPECT_FALSE(QFileInfo::exists(copy + "/Caches"));
    EXPECT_FALSE(QFileInfo::exists(copy + "/Logs"));
    EXPECT_FALSE(QFileInfo::exists(copy + "/Profiles/default/Crashpad"));
    // exists() follows links and would be false for this one, so the link itself is tested. Qt
    // resolves its target against the folder it lies in, so the expected path begins at the copy
    // although the stored text is relative.
    EXPECT_TRUE(QFileInfo(copy + "/dangling").isSymLink());
    EXPECT_EQ(QFile::symLinkTarget(copy + "/dangling"), copy + "/nowhere/at all");
    // Reading the manifest back shows that what was returned is also what is on disk.
    EXPECT_EQ(DataBackup::readCompleteManifest(directory() + "/2.1 20260105T102030Z.data"), saved.manifest);
    EXPECT_EQ(saved.manifest->kind, "scheduled");
    EXPECT_EQ(saved.manifest->fingerprint.value_or("").size(), 64);
}

TEST_F(DataSnapshotTest, AnUnreadableFileFailsAndLeavesNoFolder)
{
    // Outside the private test folder, so that an ordinary user may walk to it.
    QTemporaryDir shared(QDir::tempPath() + "/quillmoss-shared-XXXXXX");
    ASSERT_TRUE(shared.isValid());
    const QString root = shared.path();
    const QString folder = root + "/App";
    test::writeDataFile(folder + "/a.db", "a");
    test::writeDataFile(folder + "/secret.db", "s");
    const QString snapshots = root + "/Snapshot";
    ASSERT_TRUE(QDir().mkpath(snapshots));
    // A temporary folder is private to its owner. The ordinary user must be able to enter it and
    // write into the snapshot folder, or the attempt would fail for that reason and not because of
    // secret.db.
    for (const QString &path : {root, snapshots})
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0777), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder + "/secret.db").constData(), 0), 0);

    DataBackup::SnapshotRequest made = request({folder});
    made.directory = snapshots;
    Outcome outcome;
    {
        // The narrow scope matters: root's rights are back before the checks and before the folder
        // is cleaned up, also when the skip returns early.
        const OrdinaryFileUser ordinary;
        if (!ordinary.acting())
            GTEST_SKIP() << "cannot act as an ordinary user here";
        outcome = take(made);
    }
    EXPECT_EQ(outcome, Outcome::failed());
    // a.db can be read, so some of the copy may exist by the time secret.db fails. None of it may
    // remain, not even under a hidden name.
    EXPECT_EQ(QDir(snapshots).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

TEST_F(DataSnapshotTest, AnAppThatStartsDuringTheCopyLeavesThePreviousSnapshot)
{
    test::writeDataFile(data() + "/data.db", "rows");
    ASSERT_EQ(take(request({data()})).value, Outcome::Case::saved);
    test::writeDataFile(data() + "/data.db", "more rows");
    const QString target = directory() + "/2.2 20260105T112030Z.data";

    // Seen running when the copy is done, or only once the manifest is written.
    for (int runningFrom : {1, 2}) {
        DataBackup::SnapshotRequest second = request({data()});
        second.label = "2.2";
        second.date = Timestamp{firstDate.secondsSinceReferenceDate + 3600};
        QList<bool> manifestWhenAsked;
        // Answers yes until the given call. With 1 the first answer is already no; with 2 the
        // first is 1 < 2, so yes, and the second is 2 < 2, so no. Each call also notes whether the
        // manifest exists yet.
        second.appStillClosed = [&] {
            manifestWhenAsked.append(QFileInfo::exists(target + "/manifest.json"));
            return manifestWhenAsked.size() < runningFrom;
        };
        EXPECT_EQ(take(second), Outcome::appOpen()) << runningFrom;
        // Asked before the manifest exists, so a crash in between leaves no complete snapshot.
        const QList<bool> expected = runningFrom == 1 ? QList<bool>{false} : QList<bool>{false, true};
        EXPECT_EQ(manifestWhenAsked, expected);
        // In the second round the new snapshot was already complete on disk and still has to go,
        // because the app may have written to its data during the copy.
        EXPECT_EQ(snapshotNames(), QStringList{"2.1 20260105T102030Z.data"});
    }
}

TEST_F(DataSnapshotTest, SuccessLeavesExactlyOneDataEntry)
{
    test::writeDataFile(data() + "/data.db", "rows");
    ASSERT_EQ(take(request({data()})).value, Outcome::Case::saved);
    // Three kinds of entry that must go: a folder without a manifest, as an interrupted copy
    // leaves it, a plain file ending in .data, and the older complete snapshot. The text file
    // lacks that ending and is left alone.
    test::writeDataFile(directory() + "/2.0 20251201T000000Z.data/com.acme.editor/half.db", "interrupted");
    test::writeDataFile(directory() + "/stray.data", "a file");
    test::writeDataFile(directory() + "/notes.txt", "not a snapshot");
    test::writeDataFile(data() + "/data.db", "more rows");

    DataBackup::SnapshotRequest second = request({data()});
    second.label = "2.2";
    // The fraction of 0.4 seconds must be dropped. Otherwise the manifest's date would not match
    // the time in the folder name, which has no room for it.
    second.date = Timestamp{firstDate.secondsSinceReferenceDate + 3600.4};
    const Outcome saved = take(second);
    ASSERT_EQ(saved.value, Outcome::Case::saved);
    // The manifest keeps whole seconds, as the folder name does.
    EXPECT_EQ(saved.manifest->date, Timestamp{firstDate.secondsSinceReferenceDate + 3600});
    EXPECT_EQ(snapshotNames(), (QStringList{"2.2 20260105T112030Z.data", "notes.txt"}));
    EXPECT_EQ(DataBackup::snapshots(directory()).value(0).manifest, saved.manifest);
}

TEST_F(DataSnapshotTest, FoldersThatCannotBeNamedFail)
{
    const QString other = test::testRoot() + "/Other/com.acme.editor";
    test::writeDataFile(data() + "/data.db", "rows");
    test::writeDataFile(other + "/other.db", "rows");
    // Both folders end in com.acme.editor, the name their copies would take inside the snapshot,
    // so the second would land on the first.
    DataBackup::SnapshotRequest twoAlike = request({data(), other});
    EXPECT_EQ(take(twoAlike), Outcome::failed());
    DataBackup::SnapshotRequest hidden = request({data()});
    // A label with a leading dot would make the snapshot folder's own name begin with one and so
    // hide it.
    hidden.label = ".2.1";
    EXPECT_EQ(take(hidden), Outcome::failed());
    EXPECT_EQ(snapshotNames(), QStringList());
}

TEST_F(DataSnapshotTest, ProgressReportsAboutTenTimesASecond)
{
    // A thousand files of 10 bytes make 10,000 bytes. At one clock reading per file the copy seems
    // to last about 1000 ms, which at one report every 100 ms gives about ten.
    for (int i = 0; i < 1000; ++i)
        test::writeDataFile(data() + QStringLiteral("/files/%1.txt").arg(i), "0123456789");
    const TickingClock ticking;
    QList<std::pair<qint64, qint64>> reports;
    DataBackup::SnapshotRequest made = request({data()});
    made.progress = [&reports](qint64 done, qint64 total) { reports.append({done, total}); };
    ASSERT_EQ(takeSnapshot(made, cloner, ticking).value, Outcome::Case::saved);

    ASSERT_FALSE(reports.isEmpty());
    EXPECT_EQ(reports.first().first, 0);
    EXPECT_EQ(reports.first().second, 10'000);
    // The opening report at zero is left out of the count. The range of 9 to 12 leaves room for a
    // few extra clock readings and for a closing report.
    EXPECT_GE(reports.size() - 1, 9);
    EXPECT_LE(reports.size() - 1, 12);
    for (qsizetype i = 1; i < reports.size(); ++i) {
        // Strictly rising: a repeated value would mean a report without progress. The total must
        // stay what it was at the start.
        EXPECT_GT(reports.at(i).first, reports.at(i - 1).first);
        EXPECT_LE(reports.at(i).first, 10'000);
        EXPECT_EQ(reports.at(i).second, 10'000);
    }
}

TEST_F(DataSnapshotTest, AFullCopyKeepsModesTimesAttributesAndTheAccessList)
{
    const QString file = data() + "/Library/data.db";
    test::writeDataFile(file, "rows", 1'600'000'000'123'456'789);
    ASSERT_TRUE(test::setAttribute(file, "user.origin", "sync"));
    // Not every file system stores access lists, so the result decides what is checked. The list
    // brings its own mode bits, and a chmod afterwards would rewrite its mask, so the mode is set
    // by hand only where there is no list.
    const bool hasAcl = test::setAttribute(file, "system.posix_acl_access", test::aclGrantingRead(65534));
    ASSERT_EQ(::chmod(QFile::encodeName(data() + "/Library").constData(), 0750), 0);
    if (!hasAcl) {
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0640), 0);
    }
    // Set last, so that the earlier steps cannot disturb the times. The final digits are single
    // nanoseconds, which a copy that rounds to microseconds would lose.
    ASSERT_TRUE(test::setFileTimes(file, 1'500'000'000'000'000'001, 1'600'000'000'123'456'789));
    const std::optional<test::FileMetadata> original = test::fileMetadata(file);

    ASSERT_EQ(take(request({data()})).value, Outcome::Case::saved);
    const QString copy = directory() + "/2.1 20260105T102030Z.data/com.acme.editor/Library/data.db";
    // The same file is in both lists: a clone was tried first, the fake refused it, and the full
    // copy followed. That is the path on which metadata could get lost.
    EXPECT_EQ(cloner.cloned(), QStringList{file});
    EXPECT_EQ(cloner.copied(), QStringList{file});
    const std::optional<test::FileMetadata> kept = test::fileMetadata(copy);
    // Two empty values would compare equal, so the copy's metadata must first be known to exist.
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept, original);
    EXPECT_EQ(kept->mode, 0640u);
    EXPECT_EQ(kept->attributes.value("user.origin"), "sync");
    if (hasAcl) {
        EXPECT_EQ(kept->attributes.value("system.posix_acl_access"), test::aclGrantingRead(65534));
    }
    EXPECT_EQ(test::readFile(copy), "rows");
}

TEST_F(DataSnapshotTest, ClonesWhereTheTemporaryFileSystemClones)
{
    ASSERT_TRUE(QDir().mkpath(test::testRoot() + "/store"));
    if (!PrivateSize::system()->clonesFiles(test::testRoot() + "/store"))
        GTEST_SKIP() << "the temporary folder's file system cannot clone files";
    test::writeDataFile(data() + "/data.db", QByteArray(1 << 20, 'd'));
    // True makes this fake clone for real, which needs a file system that can, hence the skip
    // above.
    const test::FakeFileCloner sharing(true);
    ASSERT_EQ(takeSnapshot(request({data()}), sharing, clock).value, Outcome::Case::saved);
    EXPECT_EQ(sharing.cloned(), QStringList{data() + "/data.db"});
    EXPECT_EQ(sharing.copied(), QStringList());
    // Private bytes are those not shared with another file. A clone of this 1,048,576 byte file
    // should have fewer than 65,536 of them; if the size cannot be read, the fallback is the full
    // size and the check fails.
    EXPECT_LT(PrivateSize::system()
                  ->privateBytes(directory() + "/2.1 20260105T102030Z.data/com.acme.editor/data.db")
                  .value_or(1 << 20),
              64 * 1024);
}

TEST_F(DataSnapshotTest, AFileCopyReplacesWhateverIsAtTheTarget)
{
    const QString source = data() + "/data.db";
    test::writeDataFile(source, "fresh");
    const QString kept = test::testRoot() + "/kept.txt";
    test::writeDataFile(kept, "kept");
    // What stands at the target before the copy. The link is the delicate case: writing through it
    // would change the file it points to, which the check on kept after the loop would notice.
    const struct {
        const char *name;
        std::function<void(const QString &)> place;
    } cases[] = {
        {"nothing", [](const QString &) {}},
        {"a file", [](const QString &at) { test::writeDataFile(at, "stale"); }},
        {"a link", [&](const QString &at) { test::makeLink(kept, at); }},
        {"a folder", [](const QString &at) { test::writeDataFile(at + "/inner.txt", "stale"); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = test::testRoot() + "/copies/" + c.name;
        ASSERT_TRUE(QDir().mkpath(test::testRoot() + "/copies"));
        c.place(target);
        ASSERT_TRUE(DataBackup::cloneOrCopyFile(source, target, cloner));
        EXPECT_FALSE(QFileInfo(target).isSymLink());
        EXPECT_EQ(test::readFile(target), "fresh");
    }
    EXPECT_EQ(test::readFile(kept), "kept");

    // A missing source must fail without leaving an empty file where the copy would have gone.
    const QString nowhere = test::testRoot() + "/copies/of nothing";
    EXPECT_FALSE(DataBackup::cloneOrCopyFile(data() + "/missing.db", nowhere, cloner));
    EXPECT_FALSE(QFileInfo::exists(nowhere));
}

TEST(BeforeUpdateOutcomes, KeepsOnlyProblemsUntilTaken)
{
    // The outcomes are not held by a fixture, so they outlast a test. An app name used only here
    // keeps other tests from mixing with it.
    const QString app = QStringLiteral("com.acme.outcomes");
    // A later problem replaces the earlier one for the same app, so only appOpen is left. Looking
    // at the outcomes keeps them; taking one removes it, which is why the second take finds
    // nothing.
    DataBackup::noteBeforeUpdateOutcome(Outcome::tooLarge(7), app);
    DataBackup::noteBeforeUpdateOutcome(Outcome::appOpen(), app);
    EXPECT_EQ(DataBackup::beforeUpdateOutcomes().value(app), Outcome::appOpen());
    EXPECT_EQ(DataBackup::takeBeforeUpdateOutcome(app), Outcome::appOpen());
    EXPECT_EQ(DataBackup::takeBeforeUpdateOutcome(app), std::nullopt);

    // A failure is noted first in each round, so an empty result proves that the good outcome
    // cleared it and was not merely ignored.
    for (const Outcome &fine : {Outcome::saved({}), Outcome::unchanged(firstDate), Outcome::nothing()}) {
        DataBackup::noteBeforeUpdateOutcome(Outcome::failed(), app);
        DataBackup::noteBeforeUpdateOutcome(fine, app);
        EXPECT_FALSE(DataBackup::beforeUpdateOutcomes().contains(app));
    }
    for (const Outcome &problem : {Outcome::lowSpace(), Outcome::driveMissing(), Outcome::failed()}) {
        DataBackup::noteBeforeUpdateOutcome(problem, app);
        EXPECT_EQ(DataBackup::takeBeforeUpdateOutcome(app), problem);
    }
}
