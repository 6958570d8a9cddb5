#include "backups/RollbackStore.h"
#include "platform/PlistUserDefaults.h"
#include "platform/UserFolders.h"
#include "support/ChildMode.h"
#include "support/FakeTreeCopier.h"
#include "support/FakeVolumeInfo.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace quillmoss::test;

namespace {

QString defaultRoot()
{
    return testHome() + "/.local/share/Quillmoss/Rollback.noindex";
}

QString drive()
{
    return testRoot() + "/drive";
}

QString preferences()
{
    return testRoot() + "/Preferences";
}

} // namespace

// Whenever the program stops during a move, the location setting names a store that holds
// every item: the old one until the commit, the new one from it on.
TEST(BackupMoveKill, TheSettingNamesAWholeStoreWhereverTheMoveStops)
{
    const struct Row {
        const char *when;
        QString expectedRoot;
    } rows[] = {{"copied", defaultRoot()}, {"committed", drive() + "/Quillmoss Backups.noindex"}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.when);
        QDir(testRoot()).removeRecursively();
        for (const QString app : {"com.a", "com.b", "com.c"})
            ASSERT_TRUE(writeFile(defaultRoot() + "/" + app + "/1.0.zip", app.toUtf8()));
        ASSERT_TRUE(QDir().mkpath(drive()));
        ASSERT_TRUE(QDir().mkpath(preferences()));

        QProcess child;
        child.start(ownExecutable(), {"--quillmoss-store-move-kill", row.when, preferences(), defaultRoot(),
                                      drive() + "/Quillmoss Backups.noindex", drive()});
        ASSERT_TRUE(child.waitForStarted());
        EXPECT_EQ(nextLineOf(child), QByteArray(row.when));
        child.kill();
        ASSERT_TRUE(child.waitForFinished());

        const auto defaults = PlistUserDefaults::open(preferences(), QStringLiteral("com.tidalsparrow.quillmoss"));
        ASSERT_TRUE(defaults);
        FakeVolumeInfo volumes;
        FakeTreeCopier copier;
        const UserFolders folders;
        const RollbackStore store(*defaults, folders, volumes, copier);
        EXPECT_EQ(store.backupsRoot(), row.expectedRoot);
        for (const QString app : {"com.a", "com.b", "com.c"})
            EXPECT_EQ(readFile(store.backupsRoot() + "/" + app + "/1.0.zip"), app.toUtf8()) << app.toStdString();
    }
}
