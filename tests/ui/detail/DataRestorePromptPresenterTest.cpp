/*
 * Checks the question asked before an app's data is restored: its title, its message, and what
 * confirming or cancelling does. Snapshots are real folders with manifests in a temporary store,
 * which the presenter finds through the services it is given. Confirming goes to a restore
 * callback that only records the app and folder and returns a refusal set by the test, so no data
 * is moved. The clock, time zone and language are fixed, because the expected texts contain words
 * such as "today" and formatted times.
 */
#include "ui/detail/DataRestorePromptPresenter.h"
#include "backups/DataManifest.h"
#include "backups/DataSnapshots.h"
#include "support/ModelFixture.h"
#include "support/Printers.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace quillmoss;
using namespace Qt::StringLiterals;

namespace {

// Shared setup for the prompt tests. A test writes snapshots with keepSnapshot, opens a prompt
// built from services(), and then reads what reached the restore callback in `restores`.
class DataRestorePromptTest : public test::ModelFixture
{
protected:
    // The members are already initialised when this body runs, so the model exists before the
    // language and the time are set. Anything makeModel has to read must be set earlier than here.
    DataRestorePromptTest()
    {
        defaults.setString(QStringLiteral("appLanguage"), QStringLiteral("en_US"));
        clock.setNow(QDateTime(QDate(2026, 3, 10), QTime(15, 0), QTimeZone::utc()));
    }

    // The callbacks capture the fixture, so a presenter made from them must not outlive the test.
    // They read `refusal` and the store path when called, which lets a test change the refusal
    // after the prompt was built.
    DataRestorePromptPresenter::Services services()
    {
        return {.model = *model,
                .clock = clock,
                .backupsRoot = [this] { return store.path(); },
                .restoreData = [this](const AppRecord &record, const QString &snapshot) -> std::optional<QString> {
                    restores.append({record.id(), snapshot});
                    return refusal;
                },
                .zone = QTimeZone::utc()};
    }

    // A complete snapshot of Notes' data saved with `version` at `when`; its folder.
    QString keepSnapshot(const QString &version, const QDateTime &when)
    {
        DataBackup::Manifest manifest;
        manifest.bundleID = notes().id();
        manifest.version = version;
        manifest.date = Timestamp::fromDateTime(when);
        manifest.kind = QStringLiteral("manual");
        const QString folder = store.path() + QStringLiteral("/com.example.Notes/Snapshot/")
                               + DataBackup::folderName(version, manifest.date);
        // The folder has to exist before the manifest can be written into it. A failure here is
        // reported but doesn't stop the helper, so the test goes on with the path.
        EXPECT_TRUE(QDir().mkpath(folder));
        EXPECT_TRUE(writeManifest(manifest, folder).isOk());
        return folder;
    }

    // The installed app as the prompt sees it. Without a build the version is the short version
    // alone, as in the "stays on 2.4" message.
    static AppRecord notes(const QString &shortVersion = QStringLiteral("2.4"),
                           std::optional<QString> build = std::nullopt)
    {
        AppRecord record = makeRecord(QStringLiteral("com.example.Notes"), std::nullopt, UpdateSource::sparkle,
                                      QStringLiteral("Notes"));
        record.app.shortVersion = shortVersion;
        record.app.buildVersion = std::move(build);
        return record;
    }

    std::unique_ptr<QuillmossModel> model = makeModel();
    QTemporaryDir store;
    QList<std::pair<QString, QString>> restores;
    // What the restore callback answers; nullopt stands for a restore that started.
    std::optional<QString> refusal;
};

} // namespace

TEST_F(DataRestorePromptTest, NamesTheNewestSnapshotAndWarnsOnlyAcrossVersions)
{
    // The whole version label decides the warning, not the short version alone. Installed 2.4 with
    // build 310 matches a snapshot labelled "2.4 (310)", while 2.4 with no build doesn't, although
    // the warning then names 2.4 twice. A build equal to the short version adds nothing to the
    // label. "2024/1" matches "2024-1", so a slash in the installed version is no difference.
    struct Case {
        QString shortVersion;
        std::optional<QString> build;
        QString saved;
        QString warning; // empty: none
    } const cases[] = {
        {"2.4", "2.4", "2.4", {}},
        {"2.4", "310", "2.4 (310)", {}},
        {"2.4", "310", "2.3 (300)", "This data was saved with 2.3. Data from another version may not open in 2.4."},
        {"2024/1", std::nullopt, "2024-1", {}},
        {"2.4", std::nullopt, "2.4 (310)",
         "This data was saved with 2.4. Data from another version may not open in 2.4."},
    };
    for (const Case &c : cases) {
        // The cases share one store, so snapshots of the case before have to go or they could be
        // picked as the newest.
        QDir(store.path() + QStringLiteral("/com.example.Notes")).removeRecursively();
        // An older snapshot of another version lies beside the one under test. Picking it would
        // change both the date in the title and the warning.
        keepSnapshot(QStringLiteral("1.0"), QDateTime(QDate(2026, 3, 1), QTime(8, 0), QTimeZone::utc()));
        keepSnapshot(c.saved, QDateTime(QDate(2026, 3, 10), QTime(9, 30), QTimeZone::utc()));
        DataRestorePromptPresenter prompt(services());
        QSignalSpy changed(&prompt, &DataRestorePromptPresenter::changed);
        prompt.open(notes(c.shortVersion, c.build));
        EXPECT_TRUE(prompt.isOpen());
        EXPECT_EQ(changed.count(), 1);
        // The clock stands at 15:00 on March 10 and the newest snapshot is from 9:30 that day,
        // hence "today". The time has a narrow no-break space (U+202F) before AM, which an
        // ordinary space wouldn't match.
        EXPECT_EQ(prompt.title(), u"Restore Notes’s data from today, 9:30\u202FAM?"_s) << c.saved.toStdString();
        QString expected = "The data it has now goes to the Trash, so you can get it back. Notes stays on "
                           + DataRestorePromptPresenter::installedVersionText(notes(c.shortVersion, c.build).app)
                           + "; only its data changes.";
        if (!c.warning.isEmpty())
            expected += u' ' + c.warning;
        EXPECT_EQ(prompt.message(), expected) << c.saved.toStdString();
    }
}

TEST_F(DataRestorePromptTest, RestoresTheSnapshotItNamedAndHandsBackTheRefusal)
{
    const QString named =
        keepSnapshot(QStringLiteral("2.4"), QDateTime(QDate(2026, 3, 9), QTime(9, 30), QTimeZone::utc()));
    DataRestorePromptPresenter prompt(services());
    QSignalSpy answered(&prompt, &DataRestorePromptPresenter::answered);
    prompt.open(notes());
    EXPECT_EQ(prompt.title(), u"Restore Notes’s data from yesterday, 9:30\u202FAM?"_s);

    // A snapshot taken while the question is open is not the one the user agreed to.
    keepSnapshot(QStringLiteral("2.4"), QDateTime(QDate(2026, 3, 10), QTime(14, 0), QTimeZone::utc()));
    refusal = QStringLiteral("Quit Notes to restore its data.");
    prompt.confirm();
    // The folder is fixed when the prompt opens: the restore gets the 9:30 snapshot of March 9,
    // not the newer one from 14:00 on March 10.
    EXPECT_EQ(restores, (QList<std::pair<QString, QString>>{{"com.example.Notes", named}}));
    EXPECT_FALSE(prompt.isOpen());
    ASSERT_EQ(answered.count(), 1);
    EXPECT_EQ(answered.first().first().toString(), "Quit Notes to restore its data.");

    // A restore that starts answers no refusal, which clears the host's line.
    refusal.reset();
    prompt.open(notes());
    prompt.confirm();
    EXPECT_EQ(restores.size(), 2);
    // A missing refusal is sent as an empty string, so the signal comes after each confirm and the
    // host can clear its line.
    EXPECT_EQ(answered.last().first().toString(), QString());
}

TEST_F(DataRestorePromptTest, CancelAndMissingSnapshotsRestoreNothing)
{
    DataRestorePromptPresenter prompt(services());
    QSignalSpy answered(&prompt, &DataRestorePromptPresenter::answered);

    // No snapshot: no title, the first two sentences, and nothing to restore.
    prompt.open(notes());
    EXPECT_TRUE(prompt.isOpen());
    EXPECT_EQ(prompt.title(), QString());
    EXPECT_EQ(
        prompt.message(),
        "The data it has now goes to the Trash, so you can get it back. Notes stays on 2.4; only its data changes.");
    prompt.confirm();
    EXPECT_TRUE(restores.isEmpty());
    // Confirming with nothing to restore still answers once. The count staying at 1 below shows
    // that cancelling doesn't answer.
    EXPECT_EQ(answered.count(), 1);

    // Cancelling leaves the host's refusal as it was.
    keepSnapshot(QStringLiteral("2.4"), QDateTime(QDate(2026, 3, 9), QTime(9, 30), QTimeZone::utc()));
    prompt.open(notes());
    prompt.cancel();
    EXPECT_FALSE(prompt.isOpen());
    EXPECT_TRUE(restores.isEmpty());
    EXPECT_EQ(answered.count(), 1);

    // A picked snapshot is the one named and restored.
    const QString picked =
        keepSnapshot(QStringLiteral("2.3"), QDateTime(QDate(2026, 1, 2), QTime(18, 5), QTimeZone::utc()));
    // The manifest is read back from disk, so the picked snapshot is passed as a folder with its
    // stored manifest. It is from January 2, older than the one kept for March 9, so the newest
    // snapshot can't be what the title names.
    const std::optional<DataBackup::Manifest> manifest = DataBackup::readCompleteManifest(picked);
    ASSERT_TRUE(manifest);
    prompt.open(notes(), DataBackup::Snapshot{picked, *manifest});
    EXPECT_EQ(prompt.title(), u"Restore Notes’s data from Jan 2, 6:05\u202FPM?"_s);
    prompt.confirm();
    EXPECT_EQ(restores, (QList<std::pair<QString, QString>>{{"com.example.Notes", picked}}));
}
