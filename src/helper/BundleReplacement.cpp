#include "helper/BundleReplacement.h"

#include "core/FileDescriptor.h"
#include "helper/BundleOwnership.h"
#include "helper/HelperLog.h"
#include "helper/HelperPathChecks.h"
#include "platform/HeldItem.h"
#include "platform/StaticCode.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>

namespace quillmoss {

namespace {

// An item whose folder is opened without following any link on the way.
struct OpenedItem {
    FileDescriptor folder;
    QByteArray name;
    QString path;

    HeldItem held() const { return {folder, name, path}; }
};

Result<void, HelperError> openItem(const QString &path, OpenedItem &item)
{
    const QFileInfo info(path);
    item.path = path;
    item.name = QFile::encodeName(info.fileName());
    item.folder = FileDescriptor::openWithoutLinks(info.path(), O_RDONLY | O_DIRECTORY);
    if (!item.folder.isOpen())
        return fail(HelperError::system(errno, info.path()));
    // A bundle swapped for a link since its check is no bundle to move.
    struct stat status = {};
    if (::fstatat(item.folder.get(), item.name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return fail(HelperError::system(errno, path));
    if (!S_ISDIR(status.st_mode))
        return fail(HelperError::system(S_ISLNK(status.st_mode) ? ELOOP : ENOTDIR, path));
    return {};
}

// Undoes an exchange: the old bundle goes back in place, and a copy made for the exchange goes.
void putBack(const BundleSwap &swap, const OpenedItem &old, const OpenedItem &replacement,
             const std::optional<QByteArray> &copy, const QString &installed)
{
    if (copy) {
        const HeldItem copied{old.folder, *copy, installed};
        if (swap.exchangeAt(copied, old.held()) && swap.removeAt(copied))
            return;
    } else if (swap.exchangeAt(replacement.held(), old.held())) {
        return;
    }
    qCCritical(lcHelper).noquote() << "Could not put the previous version back at" << installed;
}

} // namespace

Result<void, HelperError> BundleReplacement::replace(const Services &services, uid_t caller, const QString &destination,
                                                     const QString &source)
{
    const auto installed = HelperPathChecks::validateDestinationApp(services.paths, caller, destination);
    if (!installed)
        return fail(installed.error());
    const auto downloaded = HelperPathChecks::validateDownloadedApp(services.paths, caller, source);
    if (!downloaded)
        return fail(downloaded.error());
    if (auto same = checkSameDeveloper(services.trust, installed->local, downloaded->local); !same)
        return same;
    if (!QFileInfo(QFileInfo(installed->local).path()).isDir())
        return fail(HelperError::refused(QStringLiteral("The application destination no longer exists.")));
    if (services.afterChecks)
        services.afterChecks();

    OpenedItem old;
    OpenedItem replacement;
    if (auto opened = openItem(installed->local, old); !opened)
        return opened;
    if (auto opened = openItem(downloaded->local, replacement); !opened)
        return opened;
    struct stat owner = {};
    if (::fstatat(old.folder.get(), old.name.constData(), &owner, AT_SYMLINK_NOFOLLOW) != 0)
        return fail(HelperError::system(errno, installed->local));
    // Before the exchange, so that the installed bundle is never the caller's.
    if (auto given = BundleOwnership::give(replacement.held(), owner.st_uid, owner.st_gid); !given)
        return fail(HelperError::system(given.error()));
    const auto exchanged = services.swap.exchangeAt(replacement.held(), old.held());
    if (!exchanged)
        return fail(HelperError::system(exchanged.error()));
    // Once more where it now lies, out of the caller's reach: a copy across volumes is the
    // helper's own, and a bundle the caller put in place of the one given meanwhile is not
    // left the caller's.
    if (auto given = BundleOwnership::give(old.held(), owner.st_uid, owner.st_gid); !given) {
        putBack(services.swap, old, replacement, *exchanged, installed->local);
        return fail(HelperError::system(given.error()));
    }

    // Whatever is left behind now is only in the way: failures to tidy it are not the call's.
    if (const std::optional<QByteArray> &copy = *exchanged) {
        const auto removedCopy = services.swap.removeAt({old.folder, *copy, installed->local});
        const auto removedSource = services.swap.removeAt(replacement.held());
        Q_UNUSED(removedCopy)
        Q_UNUSED(removedSource)
    } else {
        const auto removedOld = services.swap.removeAt(replacement.held());
        Q_UNUSED(removedOld)
    }
    const auto finderInfo = services.swap.removeFinderInfoAt(old.held());
    Q_UNUSED(finderInfo)
    return {};
}

Result<void, HelperError> BundleReplacement::checkSameDeveloper(const TrustStore &trust, const QString &installed,
                                                                const QString &downloaded)
{
    const auto code = StaticCode::create(downloaded, trust);
    if (!code || code->checkValidity(CodeSignFlags::checkAllArchitectures) != CodeSignStatus::valid)
        return fail(HelperError::refused(QStringLiteral("The downloaded application is not validly signed.")));
    const auto installedTeam = signingTeamIdentifier(trust, installed);
    if (!installedTeam)
        return {};
    if (signingTeamIdentifier(trust, downloaded) != installedTeam)
        return fail(
            HelperError::refused(QStringLiteral("The downloaded application is signed by a different developer.")));
    return {};
}

std::optional<QString> BundleReplacement::signingTeamIdentifier(const TrustStore &trust, const QString &path)
{
    const auto code = StaticCode::create(path, trust);
    if (!code)
        return std::nullopt;
    const auto information = code->copySigningInformation();
    if (!information)
        return std::nullopt;
    return information->teamIdentifier;
}

} // namespace quillmoss
