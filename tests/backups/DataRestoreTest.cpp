/*
 * Checks a restore from its refusals to its finished swap, along with the journal and the folder
 * move it relies on. A restore first checks the request, then claims the journal, sets each
 * current folder aside, copies or moves the saved one into place, and finally sends the replaced
 * folders to the asides folder or the trash. The tests compare file contents, the trash list and
 * the cloner's record after each run. The journal must be claimed before the first folder moves
 * and be gone after success or an immediate undo, since a journal already there makes a restore
 * refuse to start.
 */
#include "backups/DataRestore.h"
#include "backups/DataCopy.h"
#include "backups/DataJournal.h"

#include "FolderEvents.h"
#include "RestoreFixture.h"
#include "platform/FileCloner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

#include <sys/stat.h>

using namespace quillmoss;
using namespace quillmoss::test;
using DataBackup::RestoreError;

namespace {

// Turns a refusal into text for failure messages and comparisons. The switch has no default, so a
// compiler that warns about unhandled enumerators can point out a new one; a value outside the
// enumeration gives "?".
const char *nameOf(RestoreError error)
{
    switch (error) {
    case RestoreError::missingSource:
        return "missingSource";
    case RestoreError::asideInTheWay:
        return "asideInTheWay";
    case RestoreError::unexpectedPath:
        return "unexpectedPath";
    case RestoreError::restoreInProgress:
        return "restoreInProgress";
    }
    return "?";
}

// Flattens the three possible results into one string: success, a refusal made up front, or a file
// error met while working. The error is a variant, so get_if tries the refusal first and std::get
// then takes the file error.
std::string describe(const Result<QStringList, DataBackup::RestoreFailure> &result)
{
    if (result)
        return "restored";
    if (const auto *refusal = std::get_if<RestoreError>(&result.error()))
        return nameOf(*refusal);
    return std::get<FileError>(result.error()).message().toStdString();
}

} // namespace

class DataRestore : public RestoreFixture
{};

TEST_F(DataRestore, RefusesBeforeWritingAnything)
{
    const QString one = QStringLiteral("com.acme.one");
    // Each case spoils one thing in a request that is otherwise valid, so the expected error can
    // only come from that change. The lambdas capture nothing, so the path helpers they call must
    // work without a fixture object.
    struct Case {
        const char *name;
        std::function<void(DataBackup::RestoreRequest &)> arrange;
        RestoreError expected;
    };
    const Case cases[] = {
        {"a journal is there", [](auto &) { writeFile(journal(), "{}"); }, RestoreError::restoreInProgress},
        {"two levels below Application Support", [](auto &r) { r.pairs[0].folder = support() + "/Group/com.acme.one"; },
         RestoreError::unexpectedPath},
        {"a source named .x", [](auto &r) { r.pairs[0].source = snapshot() + "/.x"; }, RestoreError::unexpectedPath},
        {"a source outside the store",
         [](auto &r) {
             // The source is moved and also filled with a file. Without the file, the case could
             // end in missingSource and prove nothing about the location.
             r.pairs[0].source = testRoot() + "/elsewhere/com.acme.one";
             writeFile(r.pairs[0].source + "/data.txt", "elsewhere");
         },
         RestoreError::unexpectedPath},
        {"a data folder holding the store", [](auto &r) { r.pairs[0].folder = support() + "/Quillmoss"; },
         RestoreError::unexpectedPath},
        {"set-aside data sent outside the store", [](auto &r) { r.asides = testRoot() + "/asides"; },
         RestoreError::unexpectedPath},
        {"a folder named twice", [](auto &r) { r.pairs.append(r.pairs[0]); }, RestoreError::unexpectedPath},
        {"an aside left over", [](auto &) { writeFile(aside("com.acme.one") + "/data.txt", "old"); },
         RestoreError::asideInTheWay},
        {"a missing source", [](auto &r) { r.pairs[0].source = snapshot() + "/com.acme.gone"; },
         RestoreError::missingSource},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from an empty folder keeps a leftover of one case, such as the journal of the
        // first, from causing the refusal in the next.
        QDir(testRoot()).removeRecursively();
        makeData(one);
        makeCopy(one);
        DataBackup::RestoreRequest r = request({one});
        c.arrange(r);
        // Taken after arrange, so the files a case plants belong to the expected state and only
        // writes by restore show up as a difference.
        const auto before = tree();

        const auto result = DataBackup::restore(r, cloner, clock);
        EXPECT_EQ(describe(result), nameOf(c.expected));
        EXPECT_EQ(tree(), before);
    }
    EXPECT_TRUE(trash.trashed().isEmpty());
}

TEST_F(DataRestore, CopiesIntoPlaceAndKeepsTheReplacedFoldersWhole)
{
    // com.acme.two has no data folder yet: nothing is set aside for it.
    for (const QString name : {"com.acme.one", "com.acme.two"})
        makeCopy(name);
    makeData(QStringLiteral("com.acme.one"));
    // This file exists only in the current folder. It shows later that the folder was set aside as
    // a whole and not filtered by name, as a snapshot would be.
    writeFile(data("com.acme.one") + "/Caches/big.bin", "cache");
    DataBackup::RestoreRequest r = request({"com.acme.one", "com.acme.two"});
    // With an asides folder the replaced data is kept there; left unset, it goes to the trash, as
    // the moving test below shows.
    r.asides = asides();
    QList<std::pair<qint64, qint64>> reports;
    r.progress = [&](qint64 done, qint64 total) { reports.append({done, total}); };

    const auto result = DataBackup::restore(r, cloner, clock);
    ASSERT_TRUE(result) << describe(result);
    EXPECT_TRUE(result->isEmpty());
    EXPECT_EQ(said(data("com.acme.one")), "saved com.acme.one");
    EXPECT_EQ(said(data("com.acme.two")), "saved com.acme.two");
    // The folder it replaced went aside whole, caches included.
    EXPECT_EQ(said(asides() + "/com.acme.one"), "current com.acme.one");
    EXPECT_TRUE(QFile::exists(asides() + "/com.acme.one/Caches/big.bin"));
    EXPECT_FALSE(QFile::exists(asides() + "/com.acme.two"));
    EXPECT_FALSE(QFile::exists(aside("com.acme.one")));
    EXPECT_FALSE(QFile::exists(journal()));
    EXPECT_TRUE(trash.trashed().isEmpty());
    ASSERT_FALSE(reports.isEmpty());
    // The total counts the saved bytes to copy and leaves out the replaced data. "saved
    // com.acme.one" is 18 bytes and the text for com.acme.two is as long, so two folders give 36,
    // and the first report comes before any of them is done.
    EXPECT_EQ(reports.first(), (std::pair<qint64, qint64>(0, 36)));
    // The snapshot is copied, not used up.
    EXPECT_EQ(said(copy("com.acme.one")), "saved com.acme.one");
}

TEST_F(DataRestore, MovingPutsTheSourcesThemselvesInPlaceAndTrashesWhatTheyReplaced)
{
    for (const QString name : {"com.acme.one", "com.acme.two"}) {
        makeData(name);
        makeCopy(name);
    }
    // The second argument asks for moving. No asides folder is set, so the replaced folders must
    // end in the trash, listed under their aside paths and in request order.
    DataBackup::RestoreRequest r = request({"com.acme.one", "com.acme.two"}, true);
    int reports = 0;
    r.progress = [&](qint64, qint64) { ++reports; };

    const auto result = DataBackup::restore(r, cloner, clock);
    ASSERT_TRUE(result) << describe(result);
    EXPECT_EQ(said(data("com.acme.one")), "saved com.acme.one");
    EXPECT_FALSE(QFile::exists(copy("com.acme.one")));
    EXPECT_EQ(trash.trashed(), QStringList({aside("com.acme.one"), aside("com.acme.two")}));
    // Moving within one volume copies no bytes, so there is no progress to report and the cloner
    // has nothing recorded.
    EXPECT_EQ(reports, 0);
    EXPECT_TRUE(cloner.copied().isEmpty());
    EXPECT_FALSE(QFile::exists(journal()));
}

TEST_F(DataRestore, AFailureWhileSwappingIsUndoneAtOnce)
{
    const QStringList names{"com.acme.one", "com.acme.two", "com.acme.three"};
    for (const QString &name : names) {
        makeData(name);
        makeCopy(name);
    }
    // The second file copied, the one of the second folder, fails.
    cloner.failCopyAt = 1;
    const auto result = DataBackup::restore(request(names), cloner, clock);
    ASSERT_FALSE(result);
    // A file error and not a refusal: the request passed its checks, and the failure came while
    // folders were being swapped.
    ASSERT_TRUE(std::holds_alternative<FileError>(result.error())) << describe(result);
    // All three read the same, though they got there differently: one and two were put back from
    // their asides, while three never moved. The undo happens inside restore itself, with no call
    // to recovery.
    for (const QString &name : names) {
        EXPECT_EQ(said(data(name)), "current " + name.toUtf8()) << name.toStdString();
        EXPECT_FALSE(QFile::exists(aside(name))) << name.toStdString();
    }
    // The restored copy of the first and the partial one of the second, newest first.
    EXPECT_EQ(trash.trashed(), QStringList({data("com.acme.two"), data("com.acme.one")}));
    EXPECT_FALSE(QFile::exists(journal()));
}

TEST_F(DataRestore, ItsJournalIsOnDiskBeforeAnyFolderMoves)
{
    // A crash between a folder's move and the journal's claim would leave that folder aside
    // with nothing to tell the next launch where it went.
    const QStringList names{"com.acme.one", "com.acme.two"};
    for (const bool moving : {false, true}) {
        SCOPED_TRACE(moving ? "moving" : "copying");
        QDir(testRoot()).removeRecursively();
        for (const QString &name : names) {
            makeData(name);
            makeCopy(name);
        }
        // Watching starts only after the folders are filled, so the recorded changes come from the
        // restore and not from the setup.
        FolderEvents events({support(), snapshot(), root()});

        const auto result = DataBackup::restore(request(names, moving), cloner, clock);
        ASSERT_TRUE(result) << describe(result);
        const QList<FolderEvents::Change> changes = events.changes();
        // Built only to make a failure readable: each line shows an arrival or a departure in the
        // order it was seen.
        QStringList seen;
        for (const FolderEvents::Change &change : changes)
            seen.append((change.arrived ? "+ " : "- ") + change.folder + u'/' + change.name);
        const auto claimed = std::find_if(changes.begin(), changes.end(), [](const FolderEvents::Change &change) {
            return change.arrived && change.folder + u'/' + change.name == journal();
        });
        // Whichever comes first counts as the move: a data folder leaving its place or a source
        // leaving the snapshot. Changes in the store's root are left out because the journal
        // itself appears there.
        const auto firstMove = std::find_if(changes.begin(), changes.end(), [](const FolderEvents::Change &change) {
            return change.folder == support() || change.folder == snapshot();
        });
        // This check also guards the next one. If the journal was never seen, claimed equals the
        // end, which is larger than any real position, so the comparison fails as it should.
        ASSERT_NE(firstMove, changes.end()) << seen.join(u'\n').toStdString();
        EXPECT_LT(claimed - changes.begin(), firstMove - changes.begin()) << seen.join(u'\n').toStdString();
    }
}

TEST_F(DataRestore, AClaimedJournalIsNotTakenOverAndAnUnreadableOneIsSetAsideByNumber)
{
    DataBackup::Journal journal;
    journal.bundleID = QStringLiteral("com.acme.one");
    // The fallback is the opposite of the expected value in both claims. An error here reads as
    // false and one in the second claim as true, so neither can pass for the right answer.
    ASSERT_EQ(DataBackup::claimJournal(journal, RestoreFixture::journal()).valueOr(false), true);
    DataBackup::Journal other = journal;
    other.bundleID = QStringLiteral("com.acme.two");
    EXPECT_EQ(DataBackup::claimJournal(other, RestoreFixture::journal()).valueOr(true), false);
    // Losing the claim must not alter the file: it still holds the first journal, with
    // com.acme.one and not com.acme.two.
    EXPECT_EQ(DataBackup::readJournal(RestoreFixture::journal()).valueOr(std::nullopt), journal);
    // The claim's own temporary file is gone either way.
    EXPECT_EQ(QDir(root()).entryList(QDir::Files | QDir::Hidden), QStringList({"restore.journal"}));

    // The broken journal is written again for each round because setting it aside moves it away.
    // The earlier copies stay, so the name grows from .unreadable to -1 and then -2 instead of
    // overwriting one.
    for (const char *suffix : {".unreadable", ".unreadable-1", ".unreadable-2"}) {
        writeFile(RestoreFixture::journal(), "{\"phase\":\"swapping\"");
        ASSERT_FALSE(DataBackup::readJournal(RestoreFixture::journal()));
        EXPECT_TRUE(DataBackup::setAsideUnreadableJournal(RestoreFixture::journal(), "broken"));
        EXPECT_EQ(readFile(RestoreFixture::journal() + suffix), "{\"phase\":\"swapping\"");
    }
    EXPECT_FALSE(QFile::exists(RestoreFixture::journal()));
}

// Pins the exact bytes that are written, while reading is held only to the meaning. Keys come out
// sorted and slashes escaped, and asidesInto and bundleID do not appear while they are unset.
TEST(RestoreJournal, IsCompactJsonWithTheOptionalKeysLeftOutWhenAbsent)
{
    DataBackup::Journal journal;
    journal.phase = DataBackup::Journal::Phase::swapped;
    journal.moving = true;
    journal.entries = {{"/a/com.x", "/s/com.x", true}};
    EXPECT_EQ(DataBackup::encodeJournal(journal),
              R"({"entries":[{"hadOriginal":true,"original":"\/a\/com.x","source":"\/s\/com.x"}],)"
              R"("moving":true,"phase":"swapped"})");
    EXPECT_EQ(DataBackup::decodeJournal(DataBackup::encodeJournal(journal)), journal);

    journal.asidesInto = QStringLiteral("/s/asides");
    journal.bundleID = QStringLiteral("com.x");
    EXPECT_EQ(DataBackup::decodeJournal(DataBackup::encodeJournal(journal)), journal);
    // Written by another encoder: key order and spacing mean nothing.
    EXPECT_EQ(DataBackup::decodeJournal(R"({ "bundleID": "com.x", "phase": "swapped", "moving": true,
        "asidesInto": "/s/asides", "entries": [ { "source": "/s/com.x", "original": "/a/com.x", "hadOriginal": true } ] })"),
              journal);

    // In order: an unknown phase, no moving flag, an entry without source and hadOriginal, an
    // array at the top, and empty input. Each must be refused whole, since a half-understood
    // journal could move the wrong folder.
    for (const char *bad : {R"({"phase":"done","moving":false,"entries":[]})", R"({"phase":"swapping","entries":[]})",
                            R"({"phase":"swapping","moving":false,"entries":[{"original":"/a"}]})", "[]", ""}) {
        EXPECT_FALSE(DataBackup::decodeJournal(bad)) << bad;
    }
}

TEST(MoveItem, AcrossVolumesCopiesEverythingThenRemovesTheOriginal)
{
    const QString from = testRoot() + "/com.acme.one";
    // A rename cannot cross file systems, so the test needs a folder on another one. Comparing
    // st_dev proves that the two differ; where they do not, the test would only exercise a plain
    // rename and is skipped.
    QTemporaryDir other(QStringLiteral("/dev/shm/quillmoss-test-XXXXXX"));
    struct stat here {};
    struct stat there {};
    if (!other.isValid() || ::stat(QFile::encodeName(testRoot()).constData(), &here) != 0
        || ::stat(QFile::encodeName(other.path()).constData(), &there) != 0 || here.st_dev == there.st_dev)
        GTEST_SKIP() << "no second volume to move to";
    writeFile(from + "/data.txt", "data");
    writeFile(from + "/Caches/cache.bin", "cache");
    // The link text is relative. Copied as a link with its text unchanged, it resolves inside the
    // new folder, which the check on its target confirms.
    ASSERT_TRUE(QFile::link("data.txt", from + "/link"));
    const auto systemCloner = FileCloner::system();

    const QString to = other.path() + "/com.acme.one";
    ASSERT_TRUE(DataBackup::moveItem(from, to, *systemCloner));
    EXPECT_EQ(readFile(to + "/data.txt"), "data");
    EXPECT_EQ(readFile(to + "/Caches/cache.bin"), "cache");
    EXPECT_EQ(QFileInfo(to + "/link").symLinkTarget(), to + "/data.txt");
    EXPECT_FALSE(QFile::exists(from));

    // Never over something that is there.
    writeFile(from + "/data.txt", "again");
    // The target from the first move is still there, so this one is refused. Both sides must keep
    // their contents: "again" at the source and "data" at the target.
    EXPECT_FALSE(DataBackup::moveItem(from, to, *systemCloner));
    EXPECT_EQ(readFile(from + "/data.txt"), "again");
    EXPECT_EQ(readFile(to + "/data.txt"), "data");
}
