#pragma once

#include "core/Trigger.h"
#include "history/HistoryStore.h"
#include "model/QuillmossModel.h"
#include "platform/AppActivation.h"
#include "platform/NetworkUp.h"
#include "platform/UserFolders.h"
#include "records/AppScanner.h"
#include "records/ScanCache.h"
#include "scan/NotificationHandler.h"
#include "support/FakeActivityScheduler.h"
#include "support/FakeClock.h"
#include "support/FakeDesktop.h"
#include "support/FakeNetworkPath.h"
#include "support/FakePowerSource.h"
#include "support/FakeRunningApps.h"
#include "support/InMemoryUserDefaults.h"
#include "support/RecordingNotificationCenter.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <qcoro/qcorosignal.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace quillmoss::test {

// A model over in-memory defaults, a fake clock and recording doubles of the desktop; the
// services count the calls the model makes. Its scans run a scripted check that answers
// `checkRecords`; the real scanner reads bundles in the test's system root, and lastscan.json
// lives in the test's own folders.
class ModelFixture : public ::testing::Test
{
protected:
    // Delivers what the model's tasks posted (cancellations among them).
    static void drainEvents()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    // Lists the records in `model` as the last scan found them.
    static void listRecords(QuillmossModel &model, const QList<AppRecord> &records)
    {
        QuillmossModel::RecordMap byID;
        for (const AppRecord &record : records)
            byID.insert(record.id(), record);
        model.setRecords(records);
        model.setRecordsByID(byID);
    }

    static QStringList recordIDs(const QList<AppRecord> &records)
    {
        QStringList ids;
        for (const AppRecord &record : records)
            ids.append(record.id());
        return ids;
    }

    // The ids of `model`'s jobs, in queue order.
    static QStringList jobIDsOf(const QuillmossModel &model)
    {
        QStringList ids;
        for (const UpdateJob &job : model.jobs())
            ids.append(job.id);
        return ids;
    }

    // The history entries of one app, newest first.
    QList<HistoryEntry> entriesFor(const QString &id) const
    {
        QList<HistoryEntry> found;
        for (const HistoryEntry &entry : history->entries()) {
            if (entry.itemID == id)
                found.append(entry);
        }
        return found;
    }

    // App `id` (named `id` unless given) at version 1.0 in /Applications; with `offered`, an
    // update to that version through `via`.
    static AppRecord makeRecord(const QString &id, std::optional<QString> offered = std::nullopt,
                                UpdateSource via = UpdateSource::sparkle, const QString &name = {})
    {
        AppRecord r;
        r.app.bundleIdentifier = id;
        r.app.name = name.isEmpty() ? id : name;
        r.app.path = QUrl::fromLocalFile(QStringLiteral("/Applications/%1.app").arg(id));
        r.app.shortVersion = QStringLiteral("1.0");
        r.app.source = via;
        if (offered) {
            AvailableUpdate update;
            update.shortVersion = *offered;
            update.via = via;
            update.downloadURL = QUrl(QStringLiteral("https://example.com/%1.zip").arg(id));
            r.update = update;
        }
        return r;
    }

    // One run of the scripted check.
    struct CheckRun {
        bool freshCatalog = false;
        UpdateChecker checker;
    };

    // Reports (0, n), waits while `checkGate` is set, reports each app done and answers
    // `checkRecords` with their summary at the clock's time.
    ScanCheck scriptedCheck()
    {
        return [this](UpdateChecker checker, UpdateChecker::Progress progress,
                      bool freshCatalog) -> QCoro::Task<UpdateChecker::FullCheck> {
            checks.push_back({freshCatalog, std::move(checker)});
            const QList<AppRecord> records = checkRecords;
            const int total = static_cast<int>(records.size());
            progress(0, total);
            if (const std::shared_ptr<Trigger> gate = checkGate)
                co_await qCoro(gate.get(), &Trigger::fired);
            for (int done = 1; done <= total; ++done)
                progress(done, total);
            UpdateChecker::FullCheck check;
            check.records = records;
            check.summary = UpdateChecker::summarize(records, Timestamp::fromDateTime(clock.now()));
            co_return check;
        };
    }

    // Lets the checks waiting at the gate go on; later checks do not wait.
    void releaseChecks()
    {
        const std::shared_ptr<Trigger> gate = std::move(checkGate);
        if (gate)
            gate->fire();
        drainEvents();
    }

    ModelServices makeServices()
    {
        ModelServices services;
        services.applyAppearance = [this](Appearance appearance) { appearances.push_back(appearance); };
        services.canCancel = [this](const QString &id) { return cancellable.contains(id); };
        services.cancelUpdate = [this](const QString &id) { cancelled.append(id); };
        services.isNetworkUp = [this](std::chrono::seconds wait) {
            return SparkleInstall::isUp(networkPath, clock, wait);
        };
        services.sendDeferredResult = [this](const QString &id, const QString &source) {
            deferrals.emplace_back(id, source);
        };
        services.forwardArchive = [this](const QString &id) {
            return forwardArchives.contains(id) ? std::optional(forwardArchives.value(id)) : std::nullopt;
        };
        services.rollbackSettingsFolder = [this](const QString &id) {
            return settingsFolders.contains(id) ? std::optional(settingsFolders.value(id)) : std::nullopt;
        };
        services.loadMacUpdaterSettings = [this] { return macUpdaterSettings; };
        services.planMacUpdaterImport = [this](const PropertyValue::Dictionary &settings,
                                               const QList<MacUpdaterImport::InstalledApp> &apps,
                                               const QDateTime &now) {
            plannedFor.push_back({settings, apps, now});
            return macUpdaterPlan;
        };
        services.autoUpdatePass = [this] {
            ++autoUpdatePasses;
            if (onAutoUpdatePass)
                onAutoUpdatePass();
        };
        services.runSnapshotPass = [this] { ++snapshotPasses; };
        services.enqueueIfEligible = [this](const QString &id) { enqueued.append(id); };
        services.updateFromNotification = [this](QStringList ids) -> QCoro::Task<void> {
            notificationUpdates.append(ids);
            co_return;
        };
        services.readRestoreJournal = [this] { return restoreJournal; };
        services.recoverRestoreAtLaunch = [this]() -> QCoro::Task<void> {
            ++recoveries;
            if (const std::shared_ptr<Trigger> gate = recoveryGate)
                co_await qCoro(gate.get(), &Trigger::fired);
        };
        services.refreshKeptApps = [this](ModelServices::ListedApps apps) -> QCoro::Task<QSet<QString>> {
            keptAppRefreshes.push_back(apps);
            QSet<QString> returned = returnedIDs;
            co_return returned;
        };
        services.pruneBackupStore = [this]() -> QCoro::Task<void> {
            ++storePrunes;
            co_return;
        };
        services.sweepInstallLeftovers = [this](QStringList folders) -> QCoro::Task<void> {
            // The housekeeping's age rule must not run ahead of the sweep that settles staged copies.
            EXPECT_EQ(storePrunes, int(leftoverSweeps.size()));
            leftoverSweeps.push_back(folders);
            co_return;
        };
        return services;
    }

    ModelEnvironment environment(UserDefaults &store, ActivityScheduler &scheduler)
    {
        return ModelEnvironment{.defaults = store,
                                .clock = clock,
                                .history = *history,
                                .activities = scheduler,
                                .loginItem = loginItem,
                                .urlOpener = urlOpener,
                                .scanCache = scanCache,
                                .scanner = scanner,
                                .notifier = notifier,
                                .notificationHandler = notificationHandler,
                                .installConditions = installConditions,
                                .runningApps = runningApps,
                                .activation = activation,
                                .checker = {},
                                .runCheck = scriptedCheck(),
                                .globalDefaults = &globalDefaults};
    }

    std::unique_ptr<QuillmossModel> makeModel()
    {
        history = std::make_unique<HistoryStore>(folders, defaults, clock);
        return std::make_unique<QuillmossModel>(environment(defaults, activities), makeServices());
    }

    struct PlanRequest {
        PropertyValue::Dictionary settings;
        QList<MacUpdaterImport::InstalledApp> apps;
        QDateTime now;
    };

    FakeClock clock;
    UserFolders folders;
    InMemoryUserDefaults defaults;
    InMemoryUserDefaults globalDefaults;
    std::unique_ptr<HistoryStore> history;
    FakeActivityScheduler activities;
    FakeLoginItem loginItem;
    RecordingUrlOpener urlOpener;
    FakeNetworkPath networkPath;
    // The install conditions follow a path of their own, so tests of the network check count
    // only the monitors that check makes.
    FakeNetworkPath conditionsPath;
    FakePowerSource powerSource;
    InstallConditions installConditions{conditionsPath, powerSource};
    ScanCache scanCache{folders};
    AppScanner::Scanner scanner{SystemPaths(systemRoot()), testHome(),
                                [](const QString &) { return std::make_unique<InMemoryUserDefaults>(); }};
    RecordingNotificationCenter notificationCenter;
    Notifier notifier{notificationCenter, defaults, globalDefaults, clock};
    NotificationHandler notificationHandler;
    FakeRunningApps runningApps;
    AppActivation activation;

    // The scripted check.
    QList<AppRecord> checkRecords;
    std::shared_ptr<Trigger> checkGate;
    std::vector<CheckRun> checks;

    // What the services were asked.
    std::vector<Appearance> appearances;
    QSet<QString> cancellable;
    QStringList cancelled;
    std::vector<std::pair<QString, QString>> deferrals;
    QMap<QString, QUrl> forwardArchives;
    QMap<QString, QUrl> settingsFolders;
    std::optional<PropertyValue::Dictionary> macUpdaterSettings;
    MacUpdaterImport::Plan macUpdaterPlan;
    std::vector<PlanRequest> plannedFor;
    int autoUpdatePasses = 0;
    std::function<void()> onAutoUpdatePass;
    int snapshotPasses = 0;
    QStringList enqueued;
    QList<QStringList> notificationUpdates;
    std::optional<ModelServices::RestoreJournal> restoreJournal;
    std::shared_ptr<Trigger> recoveryGate;
    int recoveries = 0;
    std::vector<ModelServices::ListedApps> keptAppRefreshes;
    QSet<QString> returnedIDs;
    int storePrunes = 0;
    // The app folders of each sweep of install leftovers.
    std::vector<QStringList> leftoverSweeps;
};

} // namespace quillmoss::test
