#pragma once

#include "core/Result.h"
#include "core/SingleFlight.h"
#include "download/PrivilegedCommandFailure.h"
#include "platform/HelperConnection.h"
#include "platform/HelperInstaller.h"
#include "platform/SystemPaths.h"

#include <QString>
#include <qcoro/qcorotask.h>

namespace quillmoss {

// Keeps the privileged helper installed and current: the copy inside the app bundle is
// compared with the installed one by their digests, and when they differ one installation,
// with one administrator prompt, serves every caller that needs the helper meanwhile. A failed
// or refused installation is not remembered: the next caller asks again. One per process;
// main thread only.
class PrivilegedHelperCoordinator
{
public:
    // `appBundle`: the app's own bundle; `installer` must outlive the coordinator.
    PrivilegedHelperCoordinator(QString appBundle, const SystemPaths &paths, HelperInstaller &installer);

    QString appBundle() const { return m_appBundle; }
    QString bundledHelper() const { return m_bundled; }
    QString installedHelper() const { return m_installed; }
    HelperConnection::Endpoint endpoint() const { return m_endpoint; }
    // Where the helper is expected to run and listen; tests point it at their own.
    void setEndpoint(HelperConnection::Endpoint endpoint) { m_endpoint = std::move(endpoint); }

    // Whether both helper files can be read and are byte for byte the same. Any thread.
    bool isHelperCurrent() const;

    QCoro::Task<Result<void, PrivilegedCommand::Failure>> ensureInstalled();

private:
    using Installation = Result<void, PrivilegedCommand::Failure>;
    QCoro::Task<Installation> blessHelper();

    QString m_appBundle;
    QString m_bundled;
    QString m_installed;
    HelperConnection::Endpoint m_endpoint;
    HelperInstaller &m_installer;
    SingleFlight<Installation> m_installation;
};

} // namespace quillmoss
