#include "app/AppWiring.h"
#include "backups/BundleInfo.h"
#include "core/Clock.h"
#include "history/HistoryStore.h"
#include "platform/Platform.h"
#include "platform/UserFolders.h"
#include "support/ChildMode.h"
#include "support/InMemoryUserDefaults.h"
#include "support/RecordingNotificationCenter.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <memory>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;

namespace {

const QString notekeeper = u"com.example.notekeeper"_s;

// The history as the next start of the program finds it on the sample Mac under `folder`.
QList<HistoryEntry> historyAtStart(const QString &folder)
{
    RecordingNotificationCenter center;
    auto wiring = std::make_unique<AppWiring>(
        AppWiring::Setup{.home = folder + u"/home"_s, .services = {}, .notifications = &center},
        Platform::createDefault(SystemPaths(folder + u"/root"_s)));
    const QList<HistoryEntry> entries = wiring->history().entries();
    // What the start left running off the main thread answers before the wiring goes.
    for (int round = 0; round < 20; ++round) {
        QThreadPool::globalInstance()->waitForDone(100);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    wiring.reset();
    return entries;
}

QList<HistoryEntry> notekeeperEntries(const QList<HistoryEntry> &entries)
{
    QList<HistoryEntry> found;
    for (const HistoryEntry &entry : entries)
        if (entry.itemID == notekeeper)
            found.append(entry);
    return found;
}

} // namespace

// A run killed after Notekeeper 2.1 replaced 1.0 and before the history saved the update's
// entry: the next start records the update, and only once however often the program starts.
TEST(InstallKill, AnUpdateThatLandedBeforeTheKillIsRecordedOnceAtTheNextStart)
{
    const QString folder = testRoot() + u"/sample"_s;
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(ownExecutable(), {u"--quillmoss-install-kill"_s, folder});
    ASSERT_TRUE(child.waitForStarted());
    EXPECT_EQ(nextLineOf(child), QByteArray("listed"));
    child.kill();
    ASSERT_TRUE(child.waitForFinished());

    const QString app = folder + u"/root/Applications/Notekeeper.app"_s;
    ASSERT_EQ(readVersionAndBuild(app).version, u"2.1"_s) << "the swap happened before the kill";
    {
        const UserFolders folders;
        InMemoryUserDefaults defaults;
        const HistoryStore onDisk(folders, defaults, Clock::system());
        ASSERT_TRUE(notekeeperEntries(onDisk.entries()).isEmpty()) << "the kill came before the entry was saved";
    }

    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        const QList<HistoryEntry> entries = notekeeperEntries(historyAtStart(folder));
        ASSERT_EQ(entries.size(), 1);
        const HistoryEntry &entry = entries.first();
        EXPECT_EQ(entry.from, u"1.0"_s);
        EXPECT_EQ(entry.to, u"2.1"_s);
        EXPECT_EQ(entry.source, u"Sparkle"_s);
        EXPECT_EQ(entry.kind, HistoryEntry::Kind::app);
        EXPECT_TRUE(std::holds_alternative<HistoryEntry::Outcome::Updated>(entry.outcome.value));
        EXPECT_EQ(entry.appPath, QUrl::fromLocalFile(app));
    }
}
