#pragma once

#include "model/ServiceHook.h"
#include "platform/PropertyValue.h"
#include "records/MacUpdaterImportPlan.h"
#include "records/SettingsEnums.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

namespace quillmoss {

// The calls the model makes into subsystems built on top of it and whose answer it waits for.
// src/app fills them in; a call of one left unset does nothing, answers as a missing
// collaborator would (false, nothing) and logs the hook's name once. Subsystems that only react
// to the model connect to its signals.
struct ModelServices {
    // What a restore journal left by an interrupted data restore tells: the app whose data it
    // was restoring, when it names one.
    struct RestoreJournal {
        std::optional<QString> bundleID;
    };
    // An app of the applied scan: its name in the app language and its bundle.
    struct ListedApp {
        QString name;
        QUrl bundleURL;
    };
    using ListedApps = QMap<QString, ListedApp>;

    // The update queue: whether a job can still be cancelled, and cancelling it.
    ServiceHook<bool(const QString &id)> canCancel{"canCancel"};
    ServiceHook<void(const QString &id)> cancelUpdate{"cancelUpdate"};
    // Chooses and enqueues automatic installs; run after every scan and on every change of the
    // install conditions.
    ServiceHook<void()> autoUpdatePass{"autoUpdatePass"};
    // Enqueues an app whose update waited for it to quit, when it is still eligible for an
    // automatic install.
    ServiceHook<void(const QString &id)> enqueueIfEligible{"enqueueIfEligible"};
    // The update action of a notification, with the notification's app ids.
    ServiceHook<QCoro::Task<void>(QStringList ids)> updateFromNotification{"updateFromNotification"};
    // The UI foundation: applies the appearance to the whole application.
    ServiceHook<void(Appearance appearance)> applyAppearance{"applyAppearance"};
    // The download: whether the network path is satisfied (SparkleInstall::isUp).
    ServiceHook<QCoro::Task<bool>(std::chrono::seconds waitingUpTo)> isNetworkUp{"isNetworkUp"};
    // Result reporting: one event telling that an update of `bundleID` was left to `source`.
    ServiceHook<void(const QString &bundleID, const QString &source)> sendDeferredResult{"sendDeferredResult"};
    // Rollback: starts the scheduled data snapshots that are due.
    ServiceHook<void()> runSnapshotPass{"runSnapshotPass"};
    // The restore journal (nothing when there is none or it does not decode), and the recovery
    // of the interrupted restore it describes.
    ServiceHook<std::optional<RestoreJournal>()> readRestoreJournal{"readRestoreJournal"};
    ServiceHook<QCoro::Task<void>()> recoverRestoreAtLaunch{"recoverRestoreAtLaunch"};
    // The backup store's housekeeping (stale staging folders, retention), off the main thread.
    ServiceHook<QCoro::Task<void>()> pruneBackupStore{"pruneBackupStore"};
    // Clears what killed installs left beside the apps in `appFolders`, in the temporary
    // folder and in the store's staging; run before the housekeeping, whose age rule would
    // otherwise take a staged copy this still settles.
    ServiceHook<QCoro::Task<void>(QStringList appFolders)> sweepInstallLeftovers{"sweepInstallLeftovers"};
    // Marks the kept apps as removed or returned against the listed apps, off the main thread,
    // and answers the removed apps that came back and still have a data backup.
    ServiceHook<QCoro::Task<QSet<QString>>(ListedApps apps)> refreshKeptApps{"refreshKeptApps"};
    // The command-line tools: refreshes their check when it is older than `maxAge`.
    ServiceHook<QCoro::Task<void>(std::chrono::seconds maxAge)> checkToolsIfStale{"checkToolsIfStale"};
    // The backup store: the newest forward archive of an app, and the settings folder kept
    // beside its newest rollback archive.
    ServiceHook<std::optional<QUrl>(const QString &bundleID)> forwardArchive{"forwardArchive"};
    ServiceHook<std::optional<QUrl>(const QString &bundleID)> rollbackSettingsFolder{"rollbackSettingsFolder"};
    // The settings import: the other updater's settings (nothing when it has none), and what
    // they would bring over for the installed apps at a date.
    ServiceHook<std::optional<PropertyValue::Dictionary>()> loadMacUpdaterSettings{"loadMacUpdaterSettings"};
    ServiceHook<MacUpdaterImport::Plan(const PropertyValue::Dictionary &settings,
                                       const QList<MacUpdaterImport::InstalledApp> &apps, const QDateTime &now)>
        planMacUpdaterImport{"planMacUpdaterImport"};
};

} // namespace quillmoss
