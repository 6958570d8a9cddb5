/*
 * Exchanges a new bundle with the installed one and offers the clean-up around that: removing the
 * previous version and dropping an extended attribute. The operations come in two forms, one
 * taking whole paths and one taking a held folder descriptor plus a name in it. Both forms try a
 * direct exchange first. If the two bundles lie on different volumes, the new one is copied beside
 * the installed one and that copy is exchanged instead. The result tells the caller where the
 * previous bundle ended up, which is what it needs for removing it.
 */
#include "platform/BundleSwap.h"

#include "core/FileDescriptor.h"
#include "core/FileTree.h"
#include "platform/AtomicRename.h"
#include "platform/BundleCopy.h"
#include "platform/PendingItems.h"
#include "platform/PlatformLog.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace quillmoss {

namespace {

constexpr char finderInfoAttribute[] = "user.com.apple.FinderInfo";

QString tr(const char *text)
{
    return QCoreApplication::translate("Quillmoss", text);
}

// Takes the error number as an argument because callers may clean up before they report, and that
// can overwrite errno.
SystemError exchangeError(const QString &installed, int errorNumber)
{
    return SystemError::wrapping(tr("Couldn’t move the new version into place."), installed,
                                 SystemError::posix(errorNumber, installed));
}

class LinuxBundleSwap final : public BundleSwap
{
public:
    // access() judges by the real user id, not the effective one. A folder that doesn't exist also
    // answers false.
    bool isWritable(const QString &folder) const override
    {
        return ::access(QFile::encodeName(folder).constData(), W_OK) == 0;
    }

    // Returns the path that holds the previous bundle afterwards. On one volume that is
    // `replacement`, since the two traded places; across volumes it is the new sibling, and
    // `replacement` still holds the new version.
    Result<QString, SystemError> exchange(const QString &replacement, const QString &installed) const override
    {
        const int error = AtomicRename::exchange(replacement, installed);
        if (error == 0)
            return replacement;
        if (error != EXDEV)
            return fail(exchangeError(installed, error));
        return exchangeAcrossVolumes(replacement, installed);
    }

    Result<void, SystemError> remove(const QString &path) const override
    {
        const std::error_code error = FileTree::removeItemWithError(path);
        if (!error)
            return {};
        return fail(SystemError::wrapping(tr("Couldn’t remove the previous version."), path,
                                          SystemError::posix(error.value(), path)));
    }

    // The l-variant acts on a symbolic link itself, not on what it points at.
    Result<void, SystemError> removeFinderInfo(const QString &path) const override
    {
        if (::lremovexattr(QFile::encodeName(path).constData(), finderInfoAttribute) == 0)
            return {};
        // No such attribute, or a volume that keeps none.
        if (errno == ENODATA || errno == ENOTSUP)
            return {};
        return fail(SystemError::posix(errno, path));
    }

    // An empty optional means the previous bundle now lies under the replacement's own folder and
    // name. A name means it lies under that name in the installed bundle's folder, as happens
    // after a copy across volumes.
    Result<std::optional<QByteArray>, SystemError> exchangeAt(const HeldItem &replacement,
                                                              const HeldItem &installed) const override
    {
        const int error = AtomicRename::exchangeAt(replacement.folder.get(), replacement.name, installed.folder.get(),
                                                   installed.name);
        if (error == 0)
            return std::optional<QByteArray>();
        if (error != EXDEV)
            return fail(exchangeError(installed.path, error));
        return exchangeAcrossVolumesAt(replacement, installed);
    }

    Result<void, SystemError> removeAt(const HeldItem &item) const override
    {
        const std::error_code error = FileTree::removeItemAt(item.folder.get(), item.name);
        if (!error)
            return {};
        return fail(SystemError::wrapping(tr("Couldn’t remove the previous version."), item.path,
                                          SystemError::posix(error.value(), item.path)));
    }

    Result<void, SystemError> removeFinderInfoAt(const HeldItem &item) const override
    {
        // O_NOFOLLOW makes a symbolic link fail here instead of leading elsewhere, and O_NONBLOCK
        // keeps a pipe under that name from blocking the open.
        const FileDescriptor opened =
            FileDescriptor::openAt(item.folder, item.name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
        if (!opened.isOpen())
            return fail(SystemError::posix(errno, item.path));
        // errno is looked at only after the removal failed, so a stale value can't count as
        // success. As in the path form, a missing attribute or a volume without attributes is
        // fine.
        if (::fremovexattr(opened.get(), finderInfoAttribute) == 0 || errno == ENODATA || errno == ENOTSUP)
            return {};
        return fail(SystemError::posix(errno, item.path));
    }

private:
    Result<std::optional<QByteArray>, SystemError> exchangeAcrossVolumesAt(const HeldItem &replacement,
                                                                           const HeldItem &installed) const
    {
        const QString name = newCopyPrefix.toString() + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        // The sibling uses the installed bundle's folder descriptor, so both names in the later
        // exchange are looked up in the same directory. The path serves the mark and the messages.
        const HeldItem sibling{installed.folder, QFile::encodeName(name),
                               QFileInfo(installed.path).absolutePath() + u'/' + name};
        // Held until the method returns, so it covers the copy, the exchange and any discarding of
        // the copy.
        const PendingItems::Mark making(sibling.path);
        if (const auto copied = BundleCopy::copyAt(replacement, sibling); !copied) {
            discardAt(sibling);
            return fail(SystemError::wrapping(tr("Couldn’t copy the new version beside the installed one."),
                                              sibling.path, copied.error()));
        }
        if (const int error =
                AtomicRename::exchangeAt(installed.folder.get(), sibling.name, installed.folder.get(), installed.name);
            error != 0) {
            discardAt(sibling);
            return fail(exchangeError(installed.path, error));
        }
        // After the exchange this name no longer holds the new copy but the previous bundle.
        return std::optional<QByteArray>(sibling.name);
    }

    static void discardAt(const HeldItem &item)
    {
        // removeItemAt returns an error code, which is true on failure, whereas the removeItem
        // used by discard returns true on success. Hence the opposite tests.
        if (FileTree::removeItemAt(item.folder.get(), item.name))
            qCWarning(lcPlatform).noquote() << "Could not remove the partial copy" << item.path;
    }

    // The new bundle is copied beside the installed one first, so that the exchange itself
    // stays one step on one volume.
    Result<QString, SystemError> exchangeAcrossVolumes(const QString &replacement, const QString &installed) const
    {
        const QString sibling = QFileInfo(installed).absolutePath() + u'/' + newCopyPrefix.toString()
                                + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        // A half-made copy looks like one a killed run left; the sweep must not take it meanwhile.
        const PendingItems::Mark making(sibling);
        if (const auto copied = BundleCopy::copy(replacement, sibling); !copied) {
            discard(sibling);
            return fail(SystemError::wrapping(tr("Couldn’t copy the new version beside the installed one."), sibling,
                                              copied.error()));
        }
        // Up to here the installed bundle hasn't been touched, so a failed copy or exchange costs
        // no more than the sibling.
        if (const int error = AtomicRename::exchange(sibling, installed); error != 0) {
            discard(sibling);
            return fail(exchangeError(installed, error));
        }
        return sibling;
    }

    static void discard(const QString &path)
    {
        if (!FileTree::removeItem(path))
            qCWarning(lcPlatform).noquote() << "Could not remove the partial copy" << path;
    }
};

} // namespace

std::unique_ptr<BundleSwap> BundleSwap::system()
{
    return std::make_unique<LinuxBundleSwap>();
}

} // namespace quillmoss
