#pragma once

#include "download/UpdateVerification.h"
#include "records/InstalledApp.h"
#include "records/UpdatePolicy.h"

#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>
#include <variant>

namespace quillmoss {

// How one update job ended, built once by the job and applied once to the model.
struct JobResult {
    // The new version is on disk: the app as read after the install, and its verification.
    struct Updated {
        InstalledApp app;
        std::optional<UpdateVerification> verification;
    };
    // The app reached the new version through its own updater while the job ran.
    struct UpdatedItself {
        InstalledApp app;
        std::optional<UpdateVerification> verification;
    };
    // The job failed; the user's text.
    struct Failed {
        QString message;
    };
    // The app on disk already carried the offered version; nothing was installed.
    struct AlreadyCurrent {
        InstalledApp app;
    };
    // The release installs as a separate app beside this one.
    struct SeparateApp {
        std::optional<QUrl> link;
    };
    // Homebrew's listed release is the version already installed.
    struct SameAsInstalled {
        InstalledApp app;
    };
    // The app is no longer installed.
    struct Missing {};
    // macOS refused to let the program modify the app.
    struct NeedsPermission {};
    struct Cancelled {};
    // The update was left to another manager.
    struct Deferred {
        UpdatePolicy::DeferReason reason;
    };
    using Outcome = std::variant<Updated, UpdatedItself, Failed, AlreadyCurrent, SeparateApp, SameAsInstalled, Missing,
                                 NeedsPermission, Cancelled, Deferred>;

    struct CaskMismatch {
        QString token;
        QString version;
    };

    // The app's bundle identifier: the key of its job, record and memories.
    QString id;
    QString appName;
    bool usesHomebrew = false;
    Outcome outcome = Cancelled{};
    std::optional<QUrl> manualDownloadURL;
    // The failure's category code for reports ("app_open", "failed_checks", "app_store", …).
    std::optional<QString> failureReason;
    // A finer reason code ("not_published", "other_app", "unchanged", …).
    std::optional<QString> failureDetail;
    std::optional<CaskMismatch> mismatchedCask;
    // The id the job's history entry takes: the one its install wrote ahead in the journal.
    std::optional<QUuid> historyID;
};

} // namespace quillmoss
