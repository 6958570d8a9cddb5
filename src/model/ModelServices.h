#pragma once

#include "move/MacUpdaterImportPlan.h"
#include "platform/PropertyValue.h"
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
#include <functional>
#include <optional>

namespace quillmoss {

// The calls the model makes into subsystems built on top of it and whose answer it waits for.
// src/app fills them in; an absent call does nothing and answers as a missing collaborator
// would (false, nothing). Subsystems that only react to the model connect to its signals.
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
    std::function<bool(const QString &id)> canCancel;
    std::function<void(const QString &id)> cancelUpdate;
    // Chooses and enqueues automatic installs; run after every scan and on every change of the
    // install conditions.
    std::function<void()> autoUpdatePass;
    // Enqueues an app whose update waited for it to quit, when it is still eligible for an
    // automatic install.
    std::function<void(const QString &id)> enqueueIfEligible;
    // The update action of a notification, with the notification's app ids.
    std::function<QCoro::Task<void>(QStringList ids)> updateFromNotification;
    // Reads the result of the last Homebrew run handed to a terminal.
    std::function<void()> applyTerminalResult;
    // The UI foundation: applies the appearance to the whole application.
    std::function<void(Appearance appearance)> applyAppearance;
    // The download: whether the network path is satisfied (SparkleInstall::isUp).
    std::function<QCoro::Task<bool>(std::chrono::seconds waitingUpTo)> isNetworkUp;
    // Result reporting: one event telling that an update of `bundleID` was left to `source`.
    std::function<void(const QString &bundleID, const QString &source)> sendDeferredResult;
    // Rollback: starts the scheduled data snapshots that are due.
    std::function<void()> runSnapshotPass;
    // The restore journal (nothing when there is none or it does not decode), and the recovery
    // of the interrupted restore it describes.
    std::function<std::optional<RestoreJournal>()> readRestoreJournal;
    std::function<QCoro::Task<void>()> recoverRestoreAtLaunch;
    // The backup store's housekeeping (stale staging folders, retention), off the main thread.
    std::function<QCoro::Task<void>()> pruneBackupStore;
    // Marks the kept apps as removed or returned against the listed apps, off the main thread,
    // and answers the removed apps that came back and still have a data backup.
    std::function<QCoro::Task<QSet<QString>>(ListedApps apps)> refreshKeptApps;
    // The command-line tools: refreshes their check when it is older than `maxAge`.
    std::function<QCoro::Task<void>(std::chrono::seconds maxAge)> checkToolsIfStale;
    // The backup store: the newest forward archive of an app, and the settings folder kept
    // beside its newest rollback archive.
    std::function<std::optional<QUrl>(const QString &bundleID)> forwardArchive;
    std::function<std::optional<QUrl>(const QString &bundleID)> rollbackSettingsFolder;
    // The settings import: the other updater's settings (nothing when it has none), and what
    // they would bring over for the installed apps at a date.
    std::function<std::optional<PropertyValue::Dictionary>()> loadMacUpdaterSettings;
    std::function<MacUpdaterImport::Plan(const PropertyValue::Dictionary &settings,
                                         const QList<MacUpdaterImport::InstalledApp> &apps, const QDateTime &now)>
        planMacUpdaterImport;
};

} // namespace quillmoss
