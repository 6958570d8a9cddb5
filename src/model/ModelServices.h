#pragma once

#include "move/MacUpdaterImportPlan.h"
#include "platform/PropertyValue.h"
#include "records/SettingsEnums.h"

#include <QDateTime>
#include <QList>
#include <QString>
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
    struct ScanRequest {
        bool force = false;
        bool freshCatalog = false;
        bool fromInstallTask = false;
    };

    // The update queue: whether a job can still be cancelled, and cancelling it.
    std::function<bool(const QString &id)> canCancel;
    std::function<void(const QString &id)> cancelUpdate;
    // The scan run.
    std::function<QCoro::Task<void>(ScanRequest request)> scan;
    // The UI foundation: applies the appearance to the whole application.
    std::function<void(Appearance appearance)> applyAppearance;
    // The download: whether the network path is satisfied (SparkleInstall::isUp).
    std::function<QCoro::Task<bool>(std::chrono::seconds waitingUpTo)> isNetworkUp;
    // Result reporting: one event telling that an update of `bundleID` was left to `source`.
    std::function<void(const QString &bundleID, const QString &source)> sendDeferredResult;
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
