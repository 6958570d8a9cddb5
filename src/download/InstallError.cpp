#include "download/InstallError.h"

#include "records/AppLocale.h"
#include "records/ByteCountText.h"

#include <QCoreApplication>

namespace quillmoss {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("Quillmoss", text);
}

InstallError withText(InstallError::Case kind, QString text)
{
    InstallError error(kind);
    error.text = std::move(text);
    return error;
}

} // namespace

InstallError::InstallError(Case kind)
    : kind(kind)
{}

InstallError InstallError::brewFailed(QString message)
{
    return withText(Case::brewFailed, std::move(message));
}

InstallError InstallError::unsupportedHomebrewArtifact(QString caskToken)
{
    return withText(Case::unsupportedHomebrewArtifact, std::move(caskToken));
}

InstallError InstallError::verificationFailed(QString installed, QString expected, bool appManagementHint)
{
    InstallError error(Case::verificationFailed);
    error.installed = std::move(installed);
    error.expected = std::move(expected);
    error.appManagementHint = appManagementHint;
    return error;
}

InstallError InstallError::notPublished(QString offered, QString found)
{
    InstallError error(Case::notPublished);
    error.offered = std::move(offered);
    error.found = std::move(found);
    return error;
}

InstallError InstallError::sameAsInstalled(InstalledApp app)
{
    InstallError error(Case::sameAsInstalled);
    error.app = std::move(app);
    return error;
}

InstallError InstallError::homebrewBehind(QString offered, QString local)
{
    InstallError error(Case::homebrewBehind);
    error.offered = std::move(offered);
    error.local = std::move(local);
    return error;
}

InstallError InstallError::homebrewOwnedByAnother(QString account)
{
    return withText(Case::homebrewOwnedByAnother, std::move(account));
}

InstallError InstallError::appStoreFailed(QString detail)
{
    return withText(Case::appStoreFailed, std::move(detail));
}

InstallError InstallError::notEnoughSpace(qint64 needed, qint64 free)
{
    InstallError error(Case::notEnoughSpace);
    error.needed = needed;
    error.free = free;
    return error;
}

InstallError InstallError::deferred(UpdatePolicy::DeferReason reason)
{
    InstallError error(Case::deferred);
    error.reason = reason;
    return error;
}

std::optional<QString> InstallError::errorDescription(const QLocale &locale) const
{
    switch (kind) {
    case Case::brewFailed:
        return text;
    case Case::unsupportedHomebrewArtifact:
        return tr("%1 needs its own installer. Update it from the app itself.").arg(text);
    case Case::verificationFailed: {
        const QString versions =
            tr("The installer finished, but the app still reports %1 instead of %2.").arg(installed, expected);
        if (!appManagementHint)
            return versions;
        return joinSentences({versions, tr("macOS blocked this update. Turn on Quillmoss in Privacy & Security → App "
                                           "Management, then try again.")},
                             locale);
    }
    case Case::notPublished:
        return tr("Version %1 isn’t downloadable yet (the download is still %2). Quillmoss kept your current copy "
                  "and will check again later.")
            .arg(offered, found);
    case Case::sameAsInstalled:
        return std::nullopt;
    case Case::homebrewBehind:
        return tr("Homebrew doesn’t list %1 yet (it still lists %2). Run “brew update” in Terminal, then try again.")
            .arg(offered, local);
    case Case::homebrewOwnedByAnother:
        return tr("Homebrew on this Mac belongs to the %1 account, so its apps can only be updated from that "
                  "account.")
            .arg(text);
    case Case::appStoreFailed:
        return joinSentences({tr("The App Store couldn’t finish this update. Update it in the App Store."), text},
                             locale);
    case Case::notEnoughSpace:
        return tr("It needs about %1 of free space, and this Mac has %2. Free up some space, then try again.")
            .arg(fileByteCount(needed, locale), fileByteCount(free, locale));
    case Case::cancelled:
    case Case::passwordCancelled:
        return tr("Update cancelled.");
    case Case::appMissing:
        return tr("This app is no longer installed.");
    case Case::brewNotFound:
        return tr("Homebrew isn't installed.");
    case Case::notActionable:
        return tr("Quillmoss can’t update this app. Use the app’s own updater.");
    case Case::stalled:
        return tr("The update made no progress for an hour, so Quillmoss stopped it. Check your connection, then "
                  "try again.");
    case Case::deferred:
        return tr("Managed by Setapp. Setapp updates this app.");
    case Case::passwordRefused:
        return tr("The password didn’t work, so nothing changed. Try again when you’re ready.");
    case Case::notAdministrator:
        return tr("Your Mac account isn’t an administrator, so it can’t install this. Update it from an "
                  "administrator account.");
    case Case::needsPassword:
        return tr("It asks for your Mac password, so it updates only when you start it.");
    }
    return std::nullopt;
}

std::optional<QString> InstallError::errorDescription(const UserDefaults &appDefaults,
                                                      const UserDefaults &globalDefaults) const
{
    return errorDescription(currentAppLocale(appDefaults, globalDefaults));
}

} // namespace quillmoss
