#pragma once

#include "installer/InstallRoutes.h"
#include "platform/HelperConnection.h"

#include <QList>
#include <QSslCertificate>
#include <QString>

#include <memory>
#include <optional>

namespace quillmoss {

class AppDataBackups;
class DownloadLedger;
class InstallLeftovers;
class PreviousVersionArchive;
class PrivilegedHelperCoordinator;
class RollbackArchives;
class RollbackStore;
class UpdateSpace;
struct Platform;

// Everything an install of one Mac's apps runs on, built over the platform's services and
// owned for as long as installs may run: the direct installer's tools, the privileged helper's
// client, the backup store that keeps the previous version, the space reservations and the
// ledger of what was fetched. Main thread: make it there, keep it (and the platform) alive until
// every install it routed has answered.
class InstallerKit
{
public:
    // What the platform does not know of the Mac the kit installs on.
    struct Mac {
        QString home;
        // The program's own bundle, which carries the privileged helper and the App Store tool.
        QString programBundle;
        // Trusted beside the system's authorities for downloads.
        QList<QSslCertificate> extraAuthorities = {};
        // Where the helper listens; the helper of the platform's paths when none is given.
        std::optional<HelperConnection::Endpoint> helperEndpoint = std::nullopt;
    };

    // The platform's paths, facts, settings (where the backup store lives, whose data is kept),
    // other apps' preferences (read for their update channels), clock and services are the
    // kit's; it must outlive the kit.
    InstallerKit(Platform &platform, const Mac &mac);
    ~InstallerKit();
    InstallerKit(const InstallerKit &) = delete;
    InstallerKit &operator=(const InstallerKit &) = delete;

    // What the update router's installs run on; valid while the kit lives.
    InstallRoutes routes();

    // Where a direct install leaves what it fetched, for the job to take afterwards.
    DownloadLedger &ledger();
    // The space reservations of running installs.
    UpdateSpace &space();
    // The backup store the installs keep previous versions in, its data snapshots, the keeping
    // of a previous version, its archives, and the sweep of what killed installs left: the
    // model's hooks and the rollback side reach them too.
    RollbackStore &store();
    AppDataBackups &dataBackups();
    PreviousVersionArchive &previousVersions();
    RollbackArchives &rollbackArchives();
    InstallLeftovers &leftovers();
    // The privileged helper the installs use, which the automatic pass asks whether it is current.
    PrivilegedHelperCoordinator &helper();

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

} // namespace quillmoss
