#pragma once

#include "records/InstalledApp.h"
#include "records/UpdatePolicy.h"

#include <QLocale>
#include <QString>

#include <optional>

namespace quillmoss {

class UserDefaults;

// Why the update router, one of its routes or the queue around it did not install an update.
// Each case carries what its text needs; the text is what the user reads in the completion
// notice and the history, and the queue sorts the cases into report categories.
struct InstallError {
    enum class Case {
        brewFailed,
        unsupportedHomebrewArtifact,
        verificationFailed,
        notPublished,
        sameAsInstalled,
        homebrewBehind,
        homebrewOwnedByAnother,
        appStoreFailed,
        notEnoughSpace,
        cancelled,
        appMissing,
        brewNotFound,
        notActionable,
        stalled,
        deferred,
        passwordCancelled,
        passwordRefused,
        notAdministrator,
        needsPassword,
    };

    // A case without a payload.
    explicit InstallError(Case kind);

    // `message`: the finished user text.
    static InstallError brewFailed(QString message);
    static InstallError unsupportedHomebrewArtifact(QString caskToken);
    static InstallError verificationFailed(QString installed, QString expected, bool appManagementHint);
    static InstallError notPublished(QString offered, QString found);
    static InstallError sameAsInstalled(InstalledApp app);
    static InstallError homebrewBehind(QString offered, QString local);
    static InstallError homebrewOwnedByAnother(QString account);
    static InstallError appStoreFailed(QString detail);
    static InstallError notEnoughSpace(qint64 needed, qint64 free);
    static InstallError deferred(UpdatePolicy::DeferReason reason);

    // The user's text in the app language `locale`; nothing for sameAsInstalled, which has
    // no text of its own.
    std::optional<QString> errorDescription(const QLocale &locale) const;
    // The same in the app language of this moment: "appLanguage" is read at every call, so a
    // changed setting applies to an error that already exists.
    std::optional<QString> errorDescription(const UserDefaults &appDefaults, const UserDefaults &globalDefaults) const;

    Case kind;
    // brewFailed: the message; unsupportedHomebrewArtifact: the cask token;
    // homebrewOwnedByAnother: the account; appStoreFailed: the detail.
    QString text;
    // verificationFailed: the version the app reports and the one it should.
    QString installed;
    QString expected;
    bool appManagementHint = false;
    // notPublished: offered and found; homebrewBehind: offered and local.
    QString offered;
    QString found;
    QString local;
    std::optional<InstalledApp> app;
    qint64 needed = 0;
    qint64 free = 0;
    UpdatePolicy::DeferReason reason = UpdatePolicy::DeferReason::setapp;
};

} // namespace quillmoss
