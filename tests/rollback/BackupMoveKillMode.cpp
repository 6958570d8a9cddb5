#include "backups/RollbackStore.h"
#include "platform/PlistUserDefaults.h"
#include "platform/UserFolders.h"
#include "rollback/BackupStoreMove.h"
#include "support/ChildMode.h"
#include "support/FakeTreeCopier.h"
#include "support/FakeVolumeInfo.h"

#include <QCoreApplication>
#include <QString>
#include <QThread>

#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace {

using namespace quillmoss;

[[noreturn]] void waitToBeKilled()
{
    for (;;)
        QThread::sleep(1);
}

// The move tests run this program as a store move that the test kills part-way:
//   --quillmoss-store-move-kill copied|committed PREFERENCES SOURCE TARGET FOLDER
// It moves the store from SOURCE to TARGET with the commit that makes FOLDER the chosen
// location, and stops for good at the commit: before it ("copied") or after it ("committed"),
// saying so on a line of its own. Status 64 for wrong arguments, 65 when the move ended.
[[noreturn]] void runKilledMove(int argc, char **argv)
{
    if (argc != 7)
        ::_exit(64);
    QCoreApplication application(argc, argv);
    const QString when = QString::fromLocal8Bit(argv[2]);
    const auto defaults =
        PlistUserDefaults::open(QString::fromLocal8Bit(argv[3]), QStringLiteral("com.tidalsparrow.quillmoss"));
    if (!defaults || (when != u"copied" && when != u"committed"))
        ::_exit(64);
    UserFolders folders;
    test::FakeVolumeInfo volumes;
    test::FakeTreeCopier copier;
    RollbackStore store(*defaults, folders, volumes, copier);
    const RollbackStore::MoveCommit commit =
        BackupStoreMove::commitLocation(*defaults, QString::fromLocal8Bit(argv[6]));
    RollbackStore::MoveCommit stopping = [&] {
        if (when == u"committed")
            commit();
        std::printf("%s\n", qPrintable(when));
        std::fflush(stdout);
        waitToBeKilled();
    };
    QString source = QString::fromLocal8Bit(argv[4]);
    QString target = QString::fromLocal8Bit(argv[5]);
    QCoro::waitFor(store.copyBackupStore(std::move(source), std::move(target), {}, std::move(stopping)));
    ::_exit(65);
}

const quillmoss::test::ChildModeRegistration killedMove([](int argc, char **argv) {
    if (argc > 1 && std::strcmp(argv[1], "--quillmoss-store-move-kill") == 0)
        runKilledMove(argc, argv);
});

} // namespace
