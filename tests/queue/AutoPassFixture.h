#pragma once

#include "download/DownloadLedger.h"
#include "download/SparkleInstallRunningApps.h"
#include "download/UpdateSpace.h"
#include "queue/JobOutcome.h"
#include "queue/JobResultApply.h"
#include "queue/UpdateQueue.h"
#include "support/AppBundleBuilder.h"
#include "support/Eventually.h"
#include "support/ModelFixture.h"
#include "support/ScriptedInstaller.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace quillmoss::test {

// The process table as it is, counting how often the applications are listed.
class CountingRunningApps final : public RunningApps
{
public:
    bool isRunning(const QString &id) const override { return m_apps->isRunning(id); }
    QList<RunningApplication> runningApplications() const override
    {
        ++listings;
        return m_apps->runningApplications();
    }
    std::optional<QString> openApplication(const QString &path) override { return m_apps->openApplication(path); }
    ProcessTable &processes() const override { return m_apps->processes(); }

    mutable int listings = 0;

private:
    std::unique_ptr<RunningApps> m_apps = RunningApps::processTable();
};

// A real model and queue in a zone with summer time (Berlin), the clock at noon there on a
// winter day, the first-run flow done and installs paused, so what the pass queues stays in the
// queue for the test to read. The model's hooks reach the queue as src/app wires them; the
// model hears apps quit from FakeRunningApps, while the pass sees the real process table.
class AutoPassTest : public ModelFixture
{
protected:
    void SetUp() override
    {
        defaults.setString(QStringLiteral("appLanguage"), QStringLiteral("en_US"));
        defaults.setBool(QStringLiteral("hasCompletedOnboarding"), true);
        clock.setNow(local(2026, 1, 14, 12, 0));
        history = std::make_unique<HistoryStore>(folders, defaults, clock);
        ModelServices services = makeServices();
        services.autoUpdatePass = [this] {
            ++autoUpdatePasses;
            if (queue)
                queue->autoUpdatePass();
        };
        services.enqueueIfEligible = [this](const QString &id) {
            if (queue)
                queue->enqueueIfEligible(id);
        };
        model = std::make_unique<QuillmossModel>(environment(defaults, activities), std::move(services));
        model->setInstallsPaused(true);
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
        queue->setAutoParts({.defaults = defaults,
                             .runningApps = apps,
                             .conditions = installConditions,
                             .isHelperCurrent =
                                 [this] {
                                     ++helperAsks;
                                     return helperCurrent ? helperCurrent() : false;
                                 },
                             .zone = zone,
                             .storeTool = true});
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

    QDateTime local(int year, int month, int day, int hour, int minute = 0) const
    {
        return QDateTime(QDate(year, month, day), QTime(hour, minute), zone);
    }

    // Lists the records as the last scan found them.
    void list(const QList<AppRecord> &records) { listRecords(*model, records); }

    static AppRecord update(const QString &name, bool security = false, const QString &offered = QStringLiteral("1.1"))
    {
        AppRecord record = makeRecord(QStringLiteral("com.example.") + name, offered);
        record.update->isSecurityFix = security;
        return record;
    }

    // An App Store update that installs in place through the helper.
    static AppRecord storeUpdate(const QString &name)
    {
        AppRecord record =
            makeRecord(QStringLiteral("com.example.") + name, QStringLiteral("1.1"), UpdateSource::macAppStore);
        record.update->appStoreID = 409183694;
        record.update->storeInPlace = true;
        return record;
    }

    // The app's last update failed, so it waits for the user.
    void rememberFailure(const QString &id)
    {
        model->editFailed([&](FailedReleases &failed) {
            FailedReleases::Entry entry;
            entry.at = Timestamp::fromDateTime(clock.now());
            failed.entries.insert(id, entry);
        });
    }

    void setQuietHours(bool enabled, int start = 23, int end = 7)
    {
        model->setQuietHoursEnabled(enabled);
        model->setQuietStartHour(start);
        model->setQuietEndHour(end);
    }

    QStringList jobIDs() const { return jobIDsOf(*model); }

    std::optional<HistoryEntry::Trigger> triggerOf(const QString &id) const
    {
        const auto found = model->triggers().constFind(id);
        return found == model->triggers().constEnd() ? std::nullopt : std::optional(*found);
    }

    // Starts a copy of `sleep` as the executable of a bundle in /Applications of the test's system
    // root; answers the record of that app, installed 1.0, offering 1.1.
    AppRecord openApp(const QString &name, bool security = false)
    {
        AppRecord record = update(name, security);
        const QString bundle = AppBundleBuilder(name)
                                   .identifier(record.id())
                                   .shortVersion(QStringLiteral("1.0"))
                                   .build(systemRoot() + QStringLiteral("/Applications"));
        const QString executable = bundle + QStringLiteral("/Contents/MacOS/") + name;
        QFile::remove(executable);
        const QString sleep = QFileInfo(QStandardPaths::findExecutable(QStringLiteral("sleep"))).canonicalFilePath();
        EXPECT_TRUE(QFile::copy(sleep, executable));
        auto process = std::make_unique<QProcess>();
        process->start(executable, {QStringLiteral("60")});
        EXPECT_TRUE(process->waitForStarted());
        record.app.path = QUrl::fromLocalFile(bundle);
        EXPECT_TRUE(eventually([&] { return SparkleInstall::isAppRunning(record.app.path, apps); }));
        processes.push_back(std::move(process));
        return record;
    }

    void quitApp(const AppRecord &record)
    {
        for (const std::unique_ptr<QProcess> &process : processes) {
            if (process->program().startsWith(record.app.path.toLocalFile())) {
                process->kill();
                process->waitForFinished();
            }
        }
        EXPECT_TRUE(eventually([&] { return !SparkleInstall::isAppRunning(record.app.path, apps); }));
        runningApps.quit(record.id());
    }

    const QTimeZone zone{"Europe/Berlin"};
    CountingRunningApps apps;
    ScriptedInstaller installer{clock, scanner};
    UpdateSpace space;
    DownloadLedger ledger;
    std::unique_ptr<QuillmossModel> model;
    std::unique_ptr<JobOutcome> outcome;
    std::unique_ptr<JobResultApply> apply;
    std::unique_ptr<UpdateQueue> queue;
    std::vector<std::unique_ptr<QProcess>> processes;
    std::function<bool()> helperCurrent;
    int helperAsks = 0;
};

} // namespace quillmoss::test
