/*
 * Reads facts about files from the system: identity stamps, signatures, a folder's owner, the
 * leading bytes of a download and this program's own path. The functions share no state and do not
 * call one another. What cannot be read becomes an ordinary answer, such as an empty stamp, false
 * or zipOrUnreadable, rather than an error. Only the signature check moves its work off the main
 * thread.
 */
#include "installer/UpdateInstaller.h"

#include "core/Async.h"
#include "core/FileDescriptor.h"
#include "platform/AccountName.h"
#include "platform/CodeRequirement.h"
#include "platform/ProcFolder.h"
#include "platform/SigningFacts.h"
#include "platform/StaticCode.h"
#include "platform/SystemPaths.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmoss {

UpdateInstaller::FileStamp UpdateInstaller::fileStamp(const QString &path)
{
    struct stat status = {};
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    // Widened to 64 bits before multiplying, since nanoseconds outgrow 32 bits: 3 s and 5 ns give
    // 3000000005.
    const qint64 modified = qint64(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
    return {
        {QStringLiteral("NSFileSystemFileNumber"), QVariant::fromValue(qulonglong(status.st_ino))},
        {QStringLiteral("NSFileModificationDate"), QVariant::fromValue(modified)},
    };
}

QCoro::Task<bool> UpdateInstaller::hasDeveloperSignature(QUrl bundle)
{
    auto check = [bundle] {
        // A team is enough; the files themselves are checked elsewhere.
        if (SigningFacts::teamIdentifier(bundle))
            return true;
        // Without a team, Apple's own code can still pass through this requirement. A missing code
        // object or requirement gives false.
        const auto code = StaticCode::create(bundle.toLocalFile());
        const auto requirement = CodeRequirement::parse(QStringLiteral("anchor apple"));
        return code && requirement
               && code->checkValidity(CodeSignFlags::doNotValidateResources, &*requirement) == CodeSignStatus::valid;
    };
    co_return co_await runOffMain(std::move(check));
}

std::optional<QString> UpdateInstaller::homebrewOwner(const QString &brewPath, const SystemPaths &paths)
{
    const QString appleSilicon = paths.resolve(QStringLiteral("/opt/homebrew"));
    // The added slash keeps a sibling such as /opt/homebrew-old from matching; a path outside the
    // first folder falls to the second.
    const QString folder =
        brewPath.startsWith(appleSilicon + u'/') ? appleSilicon : paths.resolve(QStringLiteral("/usr/local/Homebrew"));
    struct stat status = {};
    if (folder.isEmpty() || ::stat(QFile::encodeName(folder).constData(), &status) != 0)
        return std::nullopt;
    return accountName(status.st_uid);
}

UpdateInstaller::PackageProbe UpdateInstaller::isInstallerPackage(const QString &path)
{
    // Non-blocking, so a pipe put where the download was cannot hold the probe up.
    const FileDescriptor file = FileDescriptor::open(path, O_RDONLY | O_NONBLOCK);
    if (!file.isOpen())
        return PackageProbe::zipOrUnreadable;
    char head[4] = {};
    ssize_t got = 0;
    // A read may return fewer bytes than asked, so the loop collects up to four; a file that ends
    // sooner, such as an empty one, counts as unreadable.
    while (got < 4) {
        const ssize_t n = ::read(file.get(), head + got, size_t(4 - got));
        if (n < 0)
            return PackageProbe::zipOrUnreadable;
        if (n == 0)
            break;
        got += n;
    }
    if (got < 4)
        return PackageProbe::zipOrUnreadable;
    if (QByteArrayView(head, 4) == QByteArrayView("xar!"))
        return PackageProbe::package;
    if (QByteArrayView(head, 2) == QByteArrayView("PK"))
        return PackageProbe::zipOrUnreadable;
    return PackageProbe::other;
}

std::optional<QString> UpdateInstaller::ownExecutablePath()
{
    return ProcFolder().executable(::getpid());
}

} // namespace quillmoss
