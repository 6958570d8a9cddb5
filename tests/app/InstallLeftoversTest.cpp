/*
 * Plants what an interrupted install could leave in the applications folder, the temporary folder
 * and the backup store, runs one sweep and checks what remains. Work folders and staged copies
 * carry an owner record, which the helpers rewrite to name a live child process or one that has
 * ended. The first test covers bundle copies and work folders; the second stages previous versions
 * through the archive, then changes the installed version to see whether each staged copy is
 * committed, dropped or left alone.
 */
#include "app/InstallLeftovers.h"

#include "backups/AppDataBackups.h"
#include "backups/PreviousVersionArchive.h"
#include "backups/StoreFixture.h"
#include "checker/CheckerLog.h"
#include "download/SparkleInstallWorkFolder.h"
#include "download/UpdateSpace.h"
#include "platform/FolderOwner.h"
#include "platform/PendingItems.h"
#include "platform/ProcessTable.h"
#include "support/AppBundleBuilder.h"
#include "support/Await.h"
#include "support/FakeArchiver.h"
#include "support/FakeClock.h"
#include "support/FakeFileCloner.h"
#include "support/FakePrivateSize.h"
#include "support/FakeProcessTable.h"
#include "support/LogCapture.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QUuid>

#include <gtest/gtest.h>

#include <vector>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;

namespace {

QString applications()
{
    return systemRoot() + u"/Applications"_s;
}

// Upper case matters: the sweep takes a name with this form as ours, while the same kind of name
// in lower case is left alone.
QString uuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// Rewrites the owner record of `folder` to name `pid`, as another process would have written it.
void setOwner(const QString &folder, qint64 pid)
{
    const QString record = QDir(folder).filePath(FolderOwner::recordName.toString());
    // The other facts are read back and kept, so the process number is all that changes.
    QJsonObject facts = QJsonDocument::fromJson(readFile(record)).object();
    facts.insert(u"pid"_s, pid);
    writeFile(record, QJsonDocument(facts).toJson());
}

// A process that ran and has been reaped: its number names no process now.
qint64 endedProcess()
{
    QProcess done;
    done.start(u"true"_s, {});
    EXPECT_TRUE(done.waitForStarted());
    // Read before the wait for the end, because QProcess reports 0 once the process has finished.
    const qint64 pid = done.processId();
    EXPECT_TRUE(done.waitForFinished());
    return pid;
}

} // namespace

class InstallLeftoversTest : public StoreFixture
{
protected:
    void SetUp() override
    {
        // Gives the tests a process other than this one that is still running while the sweep
        // looks at owners.
        m_live.start(u"sleep"_s, {u"60"_s});
        ASSERT_TRUE(m_live.waitForStarted());
    }
    void TearDown() override
    {
        m_live.kill();
        m_live.waitForFinished();
    }

    qint64 livePid() const { return m_live.processId(); }

    // A work folder made as an install makes one, then handed to `owner` (0: this process).
    QString workFolder(const QString &prefix, qint64 owner)
    {
        // Kept by the fixture, so that each is gone when the test ends.
        const auto keep = [this](QString folder, QString name) -> QCoro::Task<QString> {
            // The coroutine takes its strings by value, so it owns them across the suspension
            // here.
            Result<SparkleInstall::WorkFolder, FileError> made =
                co_await SparkleInstall::WorkFolder::make(std::move(folder), std::move(name));
            if (!made)
                co_return QString();
            // Copied out before the folder object is moved into the fixture's list; a failed make
            // returns an empty path instead, which the caller's check reports.
            QString path = made->path();
            m_workFolders.push_back(std::move(made).value());
            co_return path;
        };
        const QString path = QCoro::waitFor(keep(temporary, prefix));
        EXPECT_FALSE(path.isEmpty());
        writeFile(path + u"/Example.zip"_s, "download");
        if (owner != 0)
            setOwner(path, owner);
        return path;
    }

    // The app's previous version staged by this process, as an install stages it.
    QString stage(const QString &id, const QString &version)
    {
        // The last part of the identifier names the bundle, so "com.example.Landed" is built as
        // Landed.app, where appPath() looks for it.
        AppBundleBuilder(id.section(u'.', -1)).identifier(id).shortVersion(version).build(applications());
        const std::optional<QString> staged = settle(archive.archivePreviousVersion(appPath(id), id, 0));
        EXPECT_TRUE(staged) << id.toStdString();
        return staged.value_or(QString());
    }
    static QString appPath(const QString &id) { return applications() + u'/' + id.section(u'.', -1) + u".app"_s; }
    static void installVersion(const QString &id, const QString &version)
    {
        // The old bundle goes first, so no file of the staged version is mixed into the new one.
        QDir(appPath(id)).removeRecursively();
        AppBundleBuilder(id.section(u'.', -1)).identifier(id).shortVersion(version).build(applications());
    }

    // Blocks until the sweep's task has finished, so the disk can be checked right after the call.
    void sweep() { QCoro::waitFor(leftovers.sweep({applications()}, temporary)); }

    QString temporary = testRoot() + u"/tmp"_s;
    FakePrivateSize sizes;
    FakeFileCloner cloner;
    FakeProcessTable fakeProcesses;
    FakeClock clock;
    UpdateSpace space;
    FakeArchiver zip;
    AppDataBackups data{store, folders, volumes, sizes, cloner, fakeProcesses, clock};
    PreviousVersionArchive archive{{store, data, defaults, space, zip, testRoot() + u"/no-such-defaults"_s, volumes,
                                    sizes, cloner, fakeProcesses, clock}};
    // The sweep gets the system's process table, unlike the archive and data backups, because the
    // owner records here name real processes.
    std::unique_ptr<ProcessTable> processes = ProcessTable::system();
    InstallLeftovers leftovers{store, archive, *processes};

private:
    QProcess m_live;
    // Holding these keeps this process's work folders in place during the sweep; letting go of one
    // early would remove the folder without the sweep's doing.
    std::vector<SparkleInstall::WorkFolder> m_workFolders;
};

TEST_F(InstallLeftoversTest, RemovesOnlyOurItemsThatNoRunningProcessHolds)
{
    // The links and plain folders below are placed straight into this folder, so it has to exist
    // first.
    makeFolder(temporary);
    const QString outside = testRoot() + u"/outside"_s;
    writeFile(outside + u"/keep"_s, "not ours");
    const QString staleCopy = applications() + u"/.quillmoss-new-"_s + uuid();
    writeFile(staleCopy + u"/Contents/Info.plist"_s, "<plist/>");
    const QString linkedCopy = applications() + u"/.quillmoss-new-"_s + uuid();
    // The link's target holds a file, which shows whether the sweep removed the link itself or
    // followed it.
    makeLink(outside, linkedCopy);
    const QString makingCopy = applications() + u"/.quillmoss-new-"_s + uuid();
    writeFile(makingCopy + u"/Contents/Info.plist"_s, "<plist/>");
    const QString lowerCase = applications() + u"/.quillmoss-new-"_s + uuid().toLower();
    makeFolder(lowerCase);
    const QString unrelated = applications() + u"/.quillmoss-new-copy"_s;
    makeFolder(unrelated);
    const QString linkedWork = temporary + u"/quillmoss-"_s + uuid();
    makeLink(outside, linkedWork);
    const QString restoreWork = temporary + u"/quillmoss-rb-"_s + uuid();
    makeFolder(restoreWork);
    const QString unrecorded = temporary + u"/quillmoss-"_s + uuid();
    makeFolder(unrecorded);

    const struct {
        const char *what;
        QString path;
        bool remains;
    } cases[] = {
        {"a copy a killed install left", staleCopy, false},
        {"a link named as a copy goes as a link", linkedCopy, false},
        {"a copy being made", makingCopy, true},
        {"a copy whose UUID is not ours", lowerCase, true},
        {"an item whose name is not ours", unrelated, true},
        {"a work folder of this process", workFolder(u"quillmoss-"_s, 0), true},
        {"a work folder of a live process", workFolder(u"quillmoss-"_s, livePid()), true},
        {"a work folder of an ended process", workFolder(u"quillmoss-"_s, endedProcess()), false},
        {"a peek folder of an ended process", workFolder(u"qm-peek-"_s, endedProcess()), false},
        {"a work folder with no owner", unrecorded, false},
        {"a link named as a work folder", linkedWork, true},
        {"a restore's work folder", restoreWork, true},
        {"what a link pointed to", outside + u"/keep"_s, true},
    };
    {
        // The mark must live through the sweep: it is what sets this copy apart from the stale
        // one, which has the same name form and content.
        const PendingItems::Mark making(makingCopy);
        const LogCapture log;
        sweep();
        for (const auto &c : cases) {
            // Each removal must also be logged with its path; for items that stay, the log is not
            // checked.
            if (!c.remains) {
                EXPECT_TRUE(log.contains(lcUpdater(), QtInfoMsg, c.path)) << c.what;
            }
        }
    }
    // A plain existence check follows links, so the link test is added to count a link even if its
    // target were gone.
    for (const auto &c : cases)
        EXPECT_EQ(QFileInfo::exists(c.path) || QFileInfo(c.path).isSymLink(), c.remains) << c.what;
}

TEST_F(InstallLeftoversTest, SettlesAStagedCopyByTheVersionOnDisk)
{
    enum class End { committed, dropped, staged };
    const struct {
        const char *id;
        const char *onDisk;
        bool ownerEnded;
        End end;
    } cases[] = {
        {"com.example.Landed", "2.0", true, End::committed},
        {"com.example.Same", "1.0", true, End::dropped},
        {"com.example.Older", "0.9", true, End::dropped},
        {"com.example.Running", "2.0", false, End::staged},
    };
    QStringList staged;
    for (const auto &c : cases) {
        const QString id = QString::fromLatin1(c.id);
        staged.append(stage(id, u"1.0"_s));
        // The owner record lies in the folder around the staged file, not beside the app; without
        // this change the owner is this running process.
        if (c.ownerEnded)
            setOwner(QFileInfo(staged.last()).path(), endedProcess());
        installVersion(id, QString::fromLatin1(c.onDisk));
    }
    sweep();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto &c = cases[i];
        SCOPED_TRACE(c.id);
        const QString kept = defaultRoot() + u'/' + QString::fromLatin1(c.id) + u"/1.0.zip"_s;
        // The two checks together tell the ends apart: committed has the zip and no staging
        // folder, dropped has neither, and staged has the folder alone.
        EXPECT_EQ(QFileInfo::exists(kept), c.end == End::committed);
        EXPECT_EQ(QFileInfo::exists(QFileInfo(staged[qsizetype(i)]).path()), c.end == End::staged);
    }
}
