#include "download/PrivilegedHelperCoordinator.h"

#include "download/DownloadLog.h"
#include "download/HelperProtocol.h"
#include "platform/Digest.h"

#include <QCoreApplication>

#include <functional>

namespace quillmoss {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("Quillmoss", text);
}

} // namespace

PrivilegedHelperCoordinator::PrivilegedHelperCoordinator(QString appBundle, const SystemPaths &paths,
                                                         HelperInstaller &installer)
    : m_appBundle(std::move(appBundle))
    , m_bundled(HelperProtocol::bundledHelper(m_appBundle))
    , m_installed(HelperProtocol::installedHelper(paths))
    , m_endpoint(HelperProtocol::endpoint(paths))
    , m_installer(installer)
{}

bool PrivilegedHelperCoordinator::isHelperCurrent() const
{
    // Only the bytes count: versions and dates play no part.
    const std::optional<QByteArray> bundled = Digest::ofFile(Digest::Algorithm::sha256, m_bundled);
    if (!bundled)
        return false;
    const std::optional<QByteArray> installed = Digest::ofFile(Digest::Algorithm::sha256, m_installed);
    return installed && *installed == *bundled;
}

QCoro::Task<Result<void, PrivilegedCommand::Failure>> PrivilegedHelperCoordinator::ensureInstalled()
{
    if (isHelperCurrent())
        co_return Installation();
    if (!m_installation.isRunning())
        qCInfo(lcAuthorization) << "Asking for an administrator to install the update helper";
    std::function<QCoro::Task<Installation>()> install = [this] { return blessHelper(); };
    const Installation outcome = co_await m_installation.run(std::move(install));
    co_return outcome;
}

QCoro::Task<PrivilegedHelperCoordinator::Installation> PrivilegedHelperCoordinator::blessHelper()
{
    const qint32 status = co_await m_installer.authorize(m_installed);
    if (status == HelperInstaller::userCancelled || status == HelperInstaller::denied)
        co_return fail(PrivilegedCommand::Failure::cancelled());
    if (status != HelperInstaller::approved) {
        co_return fail(PrivilegedCommand::Failure::failed(
            tr("macOS could not authorize Quillmoss's update helper (%1).").arg(status)));
    }

    const HelperInstaller::Blessing blessing = co_await m_installer.bless(m_bundled, m_installed);
    if (blessing.succeeded && isHelperCurrent()) {
        qCDebug(lcAuthorization) << "Quillmoss privileged helper is installed and ready";
        co_return Installation();
    }
    if (blessing.succeeded)
        co_return fail(PrivilegedCommand::Failure::failed(
            tr("macOS installed an unexpected version of Quillmoss's update helper.")));
    const QString text = blessing.error.value_or(tr("macOS rejected Quillmoss's update helper."));
    qCCritical(lcAuthorization).noquote() << "Privileged helper installation failed:" << text;
    co_return fail(PrivilegedCommand::Failure::failed(text));
}

} // namespace quillmoss
