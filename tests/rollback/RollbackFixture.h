#pragma once

#include "DataBackupFixture.h"

#include "backups/BundleInfo.h"
#include "backups/DataUpkeep.h"
#include "platform/TrustStore.h"
#include "records/VersionDisplay.h"
#include "support/ArchiveBuilder.h"
#include "support/CodeSigner.h"
#include "support/FakeTrash.h"
#include "support/FakeWindowList.h"
#include "support/Printers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <list>

#include <signal.h>

namespace quillmoss::test {

// The real rollback: sealed Example.app bundles in the test's /Applications, the real backup
// store kept through the real archive steps of an update, the model asking the real store for
// its forward copy, the real process table for the running app and a Trash of the test's own.
// The preferences tool is a script that notes its arguments, as no Mac's can run here.
class RollbackFixture : public DataBackupTest
{
protected:
    static constexpr const char *team = "TEAM1";

    void SetUp() override
    {
        DataBackupTest::SetUp();
        m_previousTrash = DataBackup::trashItem();
        DataBackup::setTrashItem([this](const QString &path) { return trash.moveToTrash(path); });
        ModelServices services = makeServices();
        services.forwardArchive = [this](const QString &id) -> std::optional<QUrl> {
            const std::optional<QString> archive = archives.forwardArchive(id);
            return archive ? std::optional(QUrl::fromLocalFile(*archive)) : std::nullopt;
        };
        center.reset();
        model.reset();
        history = std::make_unique<HistoryStore>(folders, defaults, clock);
        model = std::make_unique<QuillmossModel>(environment(defaults, activities), services);
        model->setKeepPreviousVersion(true);
        center = std::make_unique<RollbackCenter>(
            *model, RollbackCenter::Store{store, data, previousVersions, archives, space, backupApps, housekeeping},
            RollbackCenter::Services{defaults, *runningApps, committed, clock, cloner, picker});
        center->setRollbackParts({*history, scanner, windows, paths});
        placeDefaultsTool();
        QDir().mkpath(applications());
    }

    void TearDown() override
    {
        for (QProcess &process : m_apps) {
            process.kill();
            process.waitForFinished();
        }
        // A relaunched app is no child of the test's.
        SparkleInstall::killLeftoverProcesses(QUrl::fromLocalFile(bundle()), *runningApps);
        DataBackup::setTrashItem(m_previousTrash);
        DataBackupTest::TearDown();
    }

    static QString id() { return QStringLiteral("com.example.notes"); }
    static QString bundle() { return applications() + QStringLiteral("/Example.app"); }
    static QString appFolder() { return storeRoot() + u'/' + id(); }
    static QString dataFolder() { return support() + u'/' + id(); }
    static QString dataFile() { return dataFolder() + QStringLiteral("/data.db"); }
    static QString forwardFolder() { return appFolder() + QStringLiteral("/Forward"); }

    // A sealed Example.app of `version` (and `build`) in `folder`, sealed for `sealTeam`.
    QString sealed(const QString &folder, const QString &version, const std::optional<QString> &build = {},
                   const QString &sealTeam = QString::fromLatin1(team)) const
    {
        AppBundleBuilder builder(QStringLiteral("Example"));
        builder.identifier(id()).shortVersion(version);
        if (build)
            builder.version(*build);
        const QString app = builder.build(folder);
        const QString signer = QStringLiteral("Developer ID Application: Example Maker (%1)").arg(sealTeam);
        const auto key = CodeSigner::keyFor(trust, SealAnchor::developer, sealTeam);
        EXPECT_TRUE(key && CodeSigner::sign(app, {id(), sealTeam, signer}, trust, *key));
        return app;
    }

    // What an update from `kept` to `installed` leaves: `kept` is the app's newest kept version
    // with its data ("rows of <kept>") and settings beside it, `installed` is in /Applications
    // with data "rows of <installed>", and the app is listed with its data backed up.
    void updatedFrom(const QString &kept, const QString &installed, const QString &keptTeam = QString::fromLatin1(team))
    {
        QDir(bundle()).removeRecursively();
        sealed(applications(), kept, std::nullopt, keptTeam);
        ASSERT_TRUE(writeFile(dataFile(), "rows of " + kept.toUtf8()));
        listAndChoose({installedRecord()});
        const std::optional<QString> staged =
            QCoro::waitFor(previousVersions.archivePreviousVersion(bundle(), id(), 0));
        ASSERT_TRUE(staged);
        QCoro::waitFor(previousVersions.snapshotDataBeforeUpdate(staged, bundle(), id()));
        QDir(bundle()).removeRecursively();
        sealed(applications(), installed);
        QCoro::waitFor(previousVersions.commitArchivedVersion(staged, id()));
        ASSERT_TRUE(writeFile(appFolder() + u'/' + kept + QStringLiteral(".settings/preferences.plist"), "<plist/>"));
        ASSERT_TRUE(writeFile(dataFile(), "rows of " + installed.toUtf8()));
        listAndChoose({installedRecord()});
    }

    // The app as a scan reads it from its bundle now.
    AppRecord installedRecord() const
    {
        AppRecord record;
        const std::optional<InstalledApp> app = scanner.readApp(QUrl::fromLocalFile(bundle()), false);
        EXPECT_TRUE(app);
        if (app)
            record.app = *app;
        return record;
    }
    // The version on disk, as the history writes it.
    static QString versionOnDisk()
    {
        const VersionAndBuild texts = readVersionAndBuild(bundle());
        return displayVersion(texts.version.value_or(QString()), texts.build);
    }
    static QByteArray dataOnDisk() { return readFile(dataFile()); }

    // Starts the rollback and waits for it, and the scan it ends with, to end; the running app's
    // quit is polled on the test's clock, which moves on meanwhile.
    void rollBack(bool withSettings, bool withData)
    {
        const AppRecord record = model->recordsByID().value(id());
        center->rollBack(record, withSettings, withData);
        settle();
    }
    void undo()
    {
        center->undoRollback(id());
        settle();
    }
    void settle()
    {
        // Moved only while something sleeps on it: the file work off the main thread reads it.
        QElapsedTimer waited;
        waited.start();
        while (model->rollbackJob() && waited.elapsed() < 60'000) {
            if (clock.waiting() > 0)
                clock.advance(std::chrono::milliseconds(50));
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        ASSERT_TRUE(eventually([this] { return !model->rollbackJob(); }));
        drainEvents();
    }

    // Runs the installed app's executable as a copy of `sleep`, which breaks its seal: for the
    // tests of quitting, where the seal plays no part. `ignoresQuit` makes it ignore SIGTERM.
    void launch(bool ignoresQuit = false)
    {
        const QString executable = bundle() + QStringLiteral("/Contents/MacOS/Example");
        QFile::remove(executable);
        ASSERT_TRUE(QFile::copy(QFileInfo(QStandardPaths::findExecutable("sleep")).canonicalFilePath(), executable));
        QProcess &process = m_apps.emplace_back();
        process.setProgram(executable);
        process.setArguments({QStringLiteral("60")});
        if (ignoresQuit)
            process.setChildProcessModifier([] { ::signal(SIGTERM, SIG_IGN); });
        process.start();
        ASSERT_TRUE(process.waitForStarted());
        ASSERT_TRUE(eventually([this] { return isRunning(); }));
    }
    bool isRunning() const { return SparkleInstall::isAppRunning(QUrl::fromLocalFile(bundle()), *runningApps); }

    // The hold as the settings keep it.
    QStringList heldInDefaults() const
    {
        QStringList ids;
        for (const PropertyValue &value :
             defaults.arrayValue(QStringLiteral("rollbackHeld")).value_or(PropertyValue::Array{})) {
            if (const std::optional<QString> text = value.asString())
                ids.append(*text);
        }
        return ids;
    }

    // What the preferences tool was asked, one argument a line.
    static QStringList defaultsCalls()
    {
        return QString::fromUtf8(readFile(testRoot() + QStringLiteral("/defaults.log")))
            .split(u'\n', Qt::SkipEmptyParts);
    }

    const TrustStore trust{TrustStore::defaultFolder()};
    FakeWindowList windows;
    FakeTrash trash{testRoot() + QStringLiteral("/Trash")};

private:
    void placeDefaultsTool()
    {
        const QString tool = paths.toolPath(Tool::Defaults);
        ASSERT_TRUE(
            writeFile(tool, "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + testRoot().toUtf8() + "/defaults.log'\n"));
        QFile::setPermissions(tool, QFile::permissions(tool) | QFileDevice::ExeOwner);
    }

    DataBackup::TrashItem m_previousTrash;
    std::list<QProcess> m_apps;
};

} // namespace quillmoss::test
