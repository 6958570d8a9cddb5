#include "model/ModelLog.h"
#include "support/LogCapture.h"
#include "support/ModelFixture.h"

namespace quillmoss::test {
namespace {

// The warnings of the model's category that name `hook`.
qsizetype warningsNaming(const LogCapture &log, const char *hook)
{
    const QString category = QString::fromUtf8(lcModel().categoryName());
    const QString name = QString::fromLatin1(hook);
    qsizetype count = 0;
    for (const LogLine &line : log.lines()) {
        if (line.category == category && line.level == QtWarningMsg && line.text.contains(name))
            ++count;
    }
    return count;
}

TEST(ModelServices, AnUnsetHookAnswersAsAMissingCollaboratorAndLogsItsNameOnce)
{
    LogCapture log;
    ModelServices services;
    // A task that captured the hook holds a copy of it: still the same hook.
    const ModelServices copy = services;
    const QString id = QStringLiteral("com.example.app");
    EXPECT_FALSE(services.canCancel(id));
    EXPECT_FALSE(copy.canCancel(id));
    EXPECT_FALSE(services.readRestoreJournal());
    EXPECT_FALSE(services.forwardArchive(id));
    EXPECT_TRUE(services.planMacUpdaterImport({}, {}, QDateTime()).ignore.isEmpty());
    EXPECT_FALSE(QCoro::waitFor(services.isNetworkUp(std::chrono::seconds(0))));
    EXPECT_TRUE(QCoro::waitFor(services.refreshKeptApps({})).isEmpty());
    QCoro::waitFor(services.recoverRestoreAtLaunch());
    services.autoUpdatePass();
    copy.autoUpdatePass();

    for (const char *hook : {"canCancel", "readRestoreJournal", "forwardArchive", "planMacUpdaterImport", "isNetworkUp",
                             "refreshKeptApps", "recoverRestoreAtLaunch", "autoUpdatePass"}) {
        SCOPED_TRACE(hook);
        EXPECT_EQ(warningsNaming(log, hook), 1);
    }
    EXPECT_EQ(warningsNaming(log, "cancelUpdate"), 0) << "a hook nobody called";
}

TEST(ModelServices, ASetHookIsCalledAndLogsNothing)
{
    LogCapture log;
    ModelServices services;
    QStringList asked;
    services.canCancel = [&](const QString &id) {
        asked.append(id);
        return true;
    };
    EXPECT_TRUE(services.canCancel(QStringLiteral("com.example.app")));
    EXPECT_EQ(asked, QStringList{QStringLiteral("com.example.app")});
    EXPECT_EQ(warningsNaming(log, "canCancel"), 0);
}

class ModelWithoutHooks : public ModelFixture
{};

// Every scan ends with the automatic pass and the snapshot pass: a model whose hooks src/app
// never filled names each once, however often it calls it.
TEST_F(ModelWithoutHooks, EachHookItCallsIsNamedOnce)
{
    history = std::make_unique<HistoryStore>(folders, defaults, clock);
    LogCapture log;
    QuillmossModel model(environment(defaults, activities), ModelServices{});
    for (int scan = 0; scan < 3; ++scan) {
        QCoro::waitFor(model.scan(true, false, false));
        drainEvents();
    }
    for (const char *hook :
         {"pruneBackupStore", "sweepInstallLeftovers", "readRestoreJournal", "autoUpdatePass", "runSnapshotPass"}) {
        SCOPED_TRACE(hook);
        EXPECT_EQ(warningsNaming(log, hook), 1);
    }
}

} // namespace
} // namespace quillmoss::test
