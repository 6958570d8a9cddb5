#pragma once

#include "installer/InstallRoutes.h"
#include "platform/HelperConnection.h"
#include "platform/Platform.h"
#include "platform/SystemFacts.h"
#include "platform/SystemPaths.h"

#include <QList>
#include <QSslCertificate>
#include <QString>

#include <memory>
#include <optional>

namespace quillmoss {

class Clock;
class DownloadLedger;
class UpdateSpace;
class UserDefaults;

// Everything an install of one Mac's apps runs on, built from the system's own services and
// owned for as long as installs may run: the direct installer's tools, the running apps, the
// privileged helper and its client, the backup store that keeps the previous version, the
// space reservations and the ledger of what was fetched. Main thread: make it there, keep it
// alive until every install it routed has answered.
class InstallerKit
{
public:
    struct Mac {
        SystemPaths paths;
        QString home;
        // The program's own bundle, which carries the privileged helper and the App Store tool.
        QString programBundle;
        // The program's settings: where the backup store lives, whose data is kept.
        UserDefaults &defaults;
        Clock &clock;
        // Other apps' preferences, read for their update channels.
        DomainOpener openDomain;
        SystemFacts facts = SystemFacts::fromEnvironment();
        // Trusted beside the system's authorities for downloads.
        QList<QSslCertificate> extraAuthorities = {};
        // Where the helper listens; the helper of `paths` when none is given.
        std::optional<HelperConnection::Endpoint> helperEndpoint = std::nullopt;
    };

    explicit InstallerKit(Mac mac);
    ~InstallerKit();
    InstallerKit(const InstallerKit &) = delete;
    InstallerKit &operator=(const InstallerKit &) = delete;

    // What UpdateInstaller::install runs on; valid while the kit lives.
    InstallRoutes routes();

    // Where a direct install leaves what it fetched, for the job to take afterwards.
    DownloadLedger &ledger();
    // The space reservations of running installs.
    UpdateSpace &space();

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

} // namespace quillmoss
