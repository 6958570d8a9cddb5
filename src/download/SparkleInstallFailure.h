#pragma once

#include <QLocale>
#include <QString>
#include <QUrl>

#include <optional>

namespace quillmoss {
class UserDefaults;
}

namespace quillmoss::SparkleInstall {

// Why a direct-download install (or a step it shares with the Homebrew and move routes) did
// not put the update in place. Each case carries what its text needs; the text is what the
// user reads in the completion notice and the history, and the queue sorts the cases into
// report categories.
struct Failure {
    enum class Case {
        unpackFailed,
        installFailed,
        teamMismatch,
        notWritable,
        httpStatus,
        appStillRunning,
        needsNewerMacOS,
        differentApp,
        renamedApp,
        packageInImage,
        packageFromOtherTeam,
        newMajorApp,
        otherAppInDownload,
        download,
        sizeMismatch,
        badSignature,
        noBundleInArchive,
        installerPackage,
        missingSignature,
        unsigned_,
        needsAppleSilicon,
        blockedByAppManagement,
        noDeveloperSignature,
    };

    // A case without a payload.
    explicit Failure(Case kind);

    static Failure unpackFailed(QString detail);
    static Failure installFailed(QString detail);
    // `signer`: who signed the new code, when known.
    static Failure teamMismatch(std::optional<QString> signer);
    static Failure notWritable(QString pathOrName);
    static Failure httpStatus(int status);
    static Failure appStillRunning(QString appName);
    static Failure needsNewerMacOS(QString minimumVersion);
    static Failure differentApp(QString name);
    static Failure renamedApp(QString name);
    static Failure packageInImage(QUrl package);
    static Failure packageFromOtherTeam(QString developer, QString packageTeam, QString appTeam);
    static Failure newMajorApp(QString name);
    static Failure otherAppInDownload(QString name, bool homebrew);

    // Whether the download is not what the installed app's developer signed, or not this app
    // at all: the failures reported as failed checks.
    bool isIdentityOrSignatureFailure() const;

    // The user's text in the app language `locale`; never empty.
    QString errorDescription(const QLocale &locale) const;
    // The same in the app language of this moment: "appLanguage" is read at every call, so a
    // changed setting applies to a failure that already exists.
    QString errorDescription(const UserDefaults &appDefaults, const UserDefaults &globalDefaults) const;

    Case kind;
    // The detail, path, name or version of the cases that carry one text.
    QString text;
    std::optional<QString> signer;
    int status = 0;
    QUrl package;
    QString developer;
    QString packageTeam;
    QString appTeam;
    bool homebrew = false;

    friend bool operator==(const Failure &, const Failure &) = default;
};

} // namespace quillmoss::SparkleInstall
