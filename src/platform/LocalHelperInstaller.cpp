/*
 * Installs a helper tool by writing it, and a systemd unit that runs it, straight to disk with the
 * rights of the current process. Authorizing asks nobody: it checks whether the process could
 * write to the place where the helper would go. Blessing then reads the bundled helper, writes it
 * to the installed path and writes the unit last, stopping at the first step that fails.
 */
#include "platform/HelperInstaller.h"

#include "core/AtomicFile.h"
#include "platform/RegularFile.h"
#include "platform/SystemPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace quillmoss {

namespace {

// A helper tool is a few megabytes; a larger file is not one.
constexpr qsizetype maxHelperBytes = 256 * 1024 * 1024;

// The folder the helper goes in, or the nearest existing one above it, which the install
// would create it in.
QString nearestExistingFolder(const QString &installed)
{
    // For /a/b/tool where only /a exists, this starts at /a/b and settles on /a.
    QString folder = QFileInfo(installed).absolutePath();
    while (!QFileInfo(folder).isDir()) {
        const QString parent = QFileInfo(folder).absolutePath();
        // The root is its own parent, so the climb ends here; the empty result makes authorize
        // deny.
        if (parent == folder)
            return {};
        folder = parent;
    }
    return folder;
}

// The service manager's unit that runs the installed helper as root from boot on and again
// whenever it ends, as the helper does once a newer one was installed over it.
QByteArray serviceUnit(const QString &installed)
{
    QString quoted = installed;
    // Backslashes go first, or those added for the quotes would be doubled too: a"b must become
    // a\"b. A percent sign is doubled because systemd expands it as a specifier.
    quoted.replace(u'\\', QStringLiteral("\\\\"))
        .replace(u'"', QStringLiteral("\\\""))
        .replace(u'%', QStringLiteral("%%"));
    return QStringLiteral("[Unit]\n"
                          "Description=Quillmoss Privileged Helper\n"
                          "\n"
                          "[Service]\n"
                          "ExecStart=\"%1\"\n"
                          "Restart=always\n"
                          "\n"
                          "[Install]\n"
                          "WantedBy=multi-user.target\n")
        .arg(quoted)
        .toUtf8();
}

// The unit is named after the helper's file: /opt/x/tool gives tool.service.
QString serviceUnitPath(const QString &installed)
{
    return SystemPaths::fromEnvironment().resolve(QStringLiteral("/etc/systemd/system/")
                                                  + QFileInfo(installed).fileName() + QStringLiteral(".service"));
}

class LocalHelperInstaller final : public HelperInstaller
{
public:
    QCoro::Task<qint32> authorize(QString installed) override
    {
        // Creating an entry in a folder takes both write and search permission on it, hence W_OK
        // and X_OK together.
        const QString folder = nearestExistingFolder(installed);
        if (folder.isEmpty() || ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0)
            co_return denied;
        co_return approved;
    }

    QCoro::Task<Blessing> bless(QString bundled, QString installed) override
    {
        // Asking for one byte past the limit tells a file of exactly 268435456 bytes, which is
        // accepted, from a longer one, without reading the rest of it.
        const std::optional<QByteArray> bytes = readRegularFilePrefix(bundled, maxHelperBytes + 1);
        if (!bytes)
            co_return Blessing{false, QStringLiteral("The helper inside the app could not be read.")};
        if (bytes->size() > maxHelperBytes)
            co_return Blessing{false, QStringLiteral("The helper inside the app is too large.")};
        const auto permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                 | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                 | QFileDevice::ExeOther;
        const Result<void, FileError> written =
            AtomicFile::write(installed, *bytes, AtomicFile::Folder::Create, permissions);
        if (!written)
            co_return Blessing{false, written.error().message()};
        const auto readable =
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        // Written after the helper, so a failed helper write leaves no new unit pointing at it. If
        // this write fails, the helper stays in place though the result is a failure.
        const Result<void, FileError> unit =
            AtomicFile::write(serviceUnitPath(installed), serviceUnit(installed), AtomicFile::Folder::Create, readable);
        if (!unit)
            co_return Blessing{false, unit.error().message()};
        co_return Blessing{true, std::nullopt};
    }
};

} // namespace

std::unique_ptr<HelperInstaller> HelperInstaller::system()
{
    return std::make_unique<LocalHelperInstaller>();
}

} // namespace quillmoss
