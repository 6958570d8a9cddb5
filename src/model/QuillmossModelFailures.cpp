/*
 * Sorts a failed update into a coarse category and, where one is known, a finer reason, and tells
 * whether macOS App Management or a lost connection was behind it. The entry points look at which
 * alternative the failure variant holds, then switch on its kind. Free text is searched only where
 * the kind leaves the cause open, as for a failed Homebrew run. A category is always returned,
 * while a reason may be absent. The offline test is a coroutine because it may have to ask for the
 * network state.
 */
#include "model/QuillmossModel.h"

#include "core/TextCase.h"
#include "core/VersionComparator.h"
#include "installer/BrewOutputText.h"

#include <chrono>

namespace quillmoss {

namespace {

using Sparkle = SparkleInstall::Failure::Case;
using Install = InstallError::Case;

// The identity and signature test runs before the switch, so such a failure counts as
// "failed_checks" whatever category its kind would otherwise get. Kinds the switch does not list
// end as "other".
QString sparkleCategory(const SparkleInstall::Failure &failure)
{
    if (failure.isIdentityOrSignatureFailure())
        return QStringLiteral("failed_checks");
    switch (failure.kind) {
    case Sparkle::unpackFailed:
    case Sparkle::noBundleInArchive:
        return QStringLiteral("unpack");
    case Sparkle::installFailed:
    case Sparkle::blockedByAppManagement:
        return QStringLiteral("install");
    case Sparkle::notWritable:
        return QStringLiteral("not_writable");
    case Sparkle::httpStatus:
    case Sparkle::download:
    case Sparkle::sizeMismatch:
        return QStringLiteral("download");
    case Sparkle::appStillRunning:
        return QStringLiteral("app_open");
    case Sparkle::needsNewerMacOS:
    case Sparkle::needsAppleSilicon:
        return QStringLiteral("incompatible");
    case Sparkle::packageInImage:
    case Sparkle::installerPackage:
        return QStringLiteral("installer_package");
    default:
        return QStringLiteral("other");
    }
}

QString installCategory(Install kind)
{
    // There is no default here, so a compiler that warns about unhandled enumerators will point at
    // a kind added later without a category.
    switch (kind) {
    case Install::brewFailed:
    case Install::unsupportedHomebrewArtifact:
    case Install::homebrewBehind:
    case Install::brewNotFound:
        return QStringLiteral("homebrew");
    case Install::verificationFailed:
    case Install::notPublished:
        return QStringLiteral("version_mismatch");
    case Install::appStoreFailed:
        return QStringLiteral("app_store");
    case Install::notEnoughSpace:
        return QStringLiteral("no_space");
    case Install::passwordRefused:
    case Install::notAdministrator:
    case Install::needsPassword:
        return QStringLiteral("password");
    case Install::sameAsInstalled:
    case Install::homebrewOwnedByAnother:
    case Install::cancelled:
    case Install::appMissing:
    case Install::notActionable:
    case Install::stalled:
    case Install::deferred:
    case Install::passwordCancelled:
        return QStringLiteral("other");
    }
    return QStringLiteral("other");
}

// The reason an installer's output gives, by the first phrase it contains; the order matters
// ("password" before "404": a password prompt explains a failed fetch, not the other way).
QString reasonFromOutput(const QString &output)
{
    // The phrases of a row are alternatives: one match is enough. They must be written in
    // lowercase, since the output is lowercased before the search and a capital letter here would
    // never match.
    struct Row {
        std::initializer_list<const char16_t *> phrases;
        const char16_t *reason;
    };
    // Rows are tried from top to bottom. Output such as "curl: (22) The requested URL returned
    // error: 404" contains both "404" and "curl"; the "404" row comes first, so the reason is
    // "not_found" and not "download". A new broad phrase belongs below the narrower ones it could
    // hide.
    static const Row rows[] = {
        {{u"sha256", u"checksum"}, u"checksum"},         {{u"no longer matches homebrew"}, u"checksum"},
        {{u"sudo", u"password"}, u"needs_admin"},        {{u"administrator"}, u"needs_admin"},
        {{u"app management"}, u"app_management"},        {{u"operation not permitted"}, u"app_management"},
        {{u"permission denied"}, u"permission"},         {{u"404", u"not found"}, u"not_found"},
        {{u"could not resolve"}, u"not_found"},          {{u"already"}, u"already_there"},
        {{u"timed out", u"curl"}, u"download"},          {{u"download"}, u"download"},
        {{u"quarantine", u"gatekeeper"}, u"gatekeeper"},
    };
    const QString lowered = lowercased(output);
    for (const Row &row : rows) {
        for (const char16_t *phrase : row.phrases) {
            if (lowered.contains(QString::fromUtf16(phrase)))
                return QString::fromUtf16(row.reason);
        }
    }
    // Empty output ends here too, since it contains none of the phrases.
    return QStringLiteral("other");
}

// No value means that the category has nothing finer to add. For installFailed the kind alone does
// not tell the cause, so the installer's text is searched.
std::optional<QString> sparkleReason(const SparkleInstall::Failure &failure)
{
    switch (failure.kind) {
    case Sparkle::renamedApp:
        return QStringLiteral("renamed");
    case Sparkle::differentApp:
    case Sparkle::otherAppInDownload:
        return QStringLiteral("other_app");
    case Sparkle::packageFromOtherTeam:
        return QStringLiteral("package_team");
    case Sparkle::blockedByAppManagement:
        return QStringLiteral("app_management");
    case Sparkle::installFailed:
        return reasonFromOutput(failure.text);
    default:
        return std::nullopt;
    }
}

std::optional<QString> installReason(const InstallError &error, const QString &startedFrom)
{
    switch (error.kind) {
    case Install::notPublished:
        return QStringLiteral("not_published");
    case Install::homebrewBehind:
        return QStringLiteral("brew_behind");
    case Install::verificationFailed:
        // The app still reports the version the job started from: nothing changed on disk.
        if (error.installed == startedFrom)
            return QStringLiteral("unchanged");
        // The app did change, but not to the expected version. With a start at 1.9 and 2.1
        // expected, finding 2.0 gives "landed_older" and finding 2.2 gives "landed_other".
        return VersionComparator::isNewer(error.expected, error.installed, std::nullopt)
                   ? QStringLiteral("landed_older")
                   : QStringLiteral("landed_other");
    case Install::brewFailed:
        return reasonFromOutput(error.text);
    default:
        return std::nullopt;
    }
}

} // namespace

QString QuillmossModel::failureCategory(const UpdateFailure &failure)
{
    if (const auto *sparkle = std::get_if<SparkleInstall::Failure>(&failure))
        return sparkleCategory(*sparkle);
    if (const auto *install = std::get_if<InstallError>(&failure))
        return installCategory(install->kind);
    // The same strict test lets isOfflineFailure answer without asking the network; other URL
    // errors count as a download problem.
    if (const auto *url = std::get_if<UrlError>(&failure))
        return isOfflineError(*url, true) ? QStringLiteral("offline") : QStringLiteral("download");
    return QStringLiteral("other");
}

// The version the job started from matters only for a failed verification, where it separates an
// untouched app from one that landed on a wrong version.
QuillmossModel::OptionalText QuillmossModel::failureReason(const UpdateFailure &failure, const QString &startedFrom)
{
    if (const auto *sparkle = std::get_if<SparkleInstall::Failure>(&failure))
        return sparkleReason(*sparkle);
    if (const auto *install = std::get_if<InstallError>(&failure))
        return installReason(*install, startedFrom);
    return std::nullopt;
}

// A failed Homebrew run is decided from its output alone. A failed verification without the hint,
// and the other kinds, fall through to the last line, where the localized description is searched
// instead.
bool QuillmossModel::isAppManagementFailure(const UpdateFailure &failure) const
{
    if (const auto *install = std::get_if<InstallError>(&failure)) {
        if (install->kind == Install::verificationFailed && install->appManagementHint)
            return true;
        // A request for a password is not a permission refusal, whatever else brew said.
        if (install->kind == Install::brewFailed)
            return !BrewOutputText::needsPassword(install->text)
                   && BrewOutputText::isAppManagementDenial(install->text);
    }
    return BrewOutputText::isAppManagementDenial(localizedDescription(failure, appLocale()));
}

QCoro::Task<bool> QuillmossModel::isOfflineFailure(UpdateFailure failure)
{
    const auto *url = std::get_if<UrlError>(&failure);
    if (url && isOfflineError(*url, true))
        co_return true;

    // For these two kinds the tool's own output is searched, not the description built for the
    // user's locale.
    QString message;
    const auto *install = std::get_if<InstallError>(&failure);
    if (install && (install->kind == Install::brewFailed || install->kind == Install::appStoreFailed))
        message = install->text;
    else
        message = localizedDescription(failure, appLocale());
    // Either sign is enough to go on: a URL error accepted by the second, differently flagged
    // test, or a message that reads like a lost connection. With neither, the network is not
    // asked.
    if (!(url && isOfflineError(*url, false)) && !isOfflineMessage(message))
        co_return false;

    // Only a sign so far: the network path decides. Without a way to ask, nothing confirms it.
    const auto isUp = m_services.isNetworkUp;
    // The answer is inverted: a failure that looks offline while the network is up returns false.
    co_return !co_await isUp(std::chrono::seconds(0));
}

} // namespace quillmoss
