#pragma once

#include "download/DownloadLedger.h"
#include "download/SparkleInstallRunningApps.h"
#include "download/UpdateSpace.h"
#include "queue/JobOutcome.h"
#include "queue/JobResultApply.h"
#include "queue/UpdateQueue.h"
#include "records/QueueRows.h"
#include "scan/NotificationHandler.h"
#include "support/AppBundleBuilder.h"
#include "support/Eventually.h"
#include "support/FakeWindowList.h"
#include "support/ModelFixture.h"
#include "support/ScriptedInstaller.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace quillmoss::test {

// A real model, settings and scanner behind the queue; the installer is scripted and the
// desktop is the real process table with a window list of the test's. Requests are checked as
// they leave the queue, before the install run they start gets its turn.
class UpdateRequestTest : public ModelFixture
{
protected:
    void SetUp() override
    {
        defaults.setString(QStringLiteral("appLanguage"), QStringLiteral("en_US"));
        model = makeModel();
        outcome = std::make_unique<JobOutcome>(*model, scanner, ledger);
        apply = std::make_unique<JobResultApply>(*model, JobResultApply::Services{.history = *history,
                                                                                  .space = space,
                                                                                  .clock = clock,
                                                                                  .reportResult = {},
                                                                                  .requestPermissionRecovery = {}});
        queue = std::make_unique<UpdateQueue>(
            *model, installer, scanner, clock,
            UpdateQueue::RunParts{
                .defaults = defaults, .physicalMemory = 0, .outcome = *outcome, .apply = *apply, .ledger = ledger});
        queue->setDesktop({*apps, windows, urlOpener, notificationHandler});
        notificationHandler.setOnShow([this] { ++windowShown; });
    }

    void TearDown() override
    {
        queue.reset();
        drainEvents();
        for (const std::unique_ptr<QProcess> &process : processes) {
            process->kill();
            process->waitForFinished();
        }
    }

    // Lists the records as the last scan found them.
    void list(const QList<AppRecord> &records) { listRecords(*model, records); }

    QStringList jobIDs() const { return jobIDsOf(*model); }

    // An App Store update this program cannot install here (the store tool is not in its bundle).
    static AppRecord storeApp(const QString &id, qint64 storeID)
    {
        AppRecord record = makeRecord(id, QStringLiteral("2.0"), UpdateSource::macAppStore);
        record.update->appStoreID = storeID;
        record.update->storeInPlace = true;
        return record;
    }

    bool runStarted() const { return bool(model->installTask()) || bool(model->askpassSession()); }

    void failWith(const QString &id, bool refused, bool held)
    {
        model->editFailed([&](FailedReleases &failed) {
            FailedReleases::Entry entry;
            entry.key = QStringLiteral("2.0|");
            entry.at = Timestamp::fromDateTime(clock.now());
            if (refused)
                entry.refused = true;
            if (held)
                entry.held = true;
            failed.entries.insert(id, entry);
        });
    }

    // Starts app `name` from a bundle in /Applications of the test's system root, showing a
    // window unless told otherwise; answers its record, offering 2.0.
    AppRecord openApp(const QString &name, bool withWindow = true)
    {
        const QString id = QStringLiteral("com.example.") + name;
        const QString bundle =
            AppBundleBuilder(name).identifier(id).build(systemRoot() + QStringLiteral("/Applications"));
        const QString executable = bundle + QStringLiteral("/Contents/MacOS/") + name;
        QFile::remove(executable);
        const QString sleep = QFileInfo(QStandardPaths::findExecutable(QStringLiteral("sleep"))).canonicalFilePath();
        EXPECT_TRUE(QFile::copy(sleep, executable));
        auto process = std::make_unique<QProcess>();
        process->start(executable, {QStringLiteral("60")});
        EXPECT_TRUE(process->waitForStarted());
        const QUrl url = QUrl::fromLocalFile(bundle);
        EXPECT_TRUE(eventually([&] { return SparkleInstall::isAppRunning(url, *apps); }));
        if (withWindow)
            windows.windows.append({pid_t(process->processId()), 0, 800, 600});
        processes.push_back(std::move(process));
        AppRecord record = makeRecord(id, QStringLiteral("2.0"));
        record.app.name = name;
        record.app.path = url;
        return record;
    }

    std::unique_ptr<RunningApps> apps = RunningApps::processTable();
    FakeWindowList windows;
    ScriptedInstaller installer{clock, scanner};
    UpdateSpace space;
    DownloadLedger ledger;
    std::unique_ptr<QuillmossModel> model;
    std::unique_ptr<JobOutcome> outcome;
    std::unique_ptr<JobResultApply> apply;
    std::unique_ptr<UpdateQueue> queue;
    std::vector<std::unique_ptr<QProcess>> processes;
    int windowShown = 0;
};

} // namespace quillmoss::test
