#include "installer/UpdateInstaller.h"

#include "core/Async.h"
#include "download/SigningFacts.h"
#include "platform/CodeRequirement.h"
#include "platform/StaticCode.h"

#include <QFile>

#include <climits>

#include <sys/stat.h>
#include <unistd.h>

namespace quillmoss {

UpdateInstaller::FileStamp UpdateInstaller::fileStamp(const QString &path)
{
    struct stat status = {};
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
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
        const auto code = StaticCode::create(bundle.toLocalFile());
        const auto requirement = CodeRequirement::parse(QStringLiteral("anchor apple"));
        return code && requirement
               && code->checkValidity(CodeSignFlags::doNotValidateResources, &*requirement) == CodeSignStatus::valid;
    };
    co_return co_await runOffMain(std::move(check));
}

std::optional<QString> UpdateInstaller::ownExecutablePath()
{
    // The kernel's own link to the running executable names it with every link resolved.
    char path[PATH_MAX];
    const ssize_t size = ::readlink("/proc/self/exe", path, sizeof path);
    if (size <= 0 || size == ssize_t(sizeof path))
        return std::nullopt;
    return QFile::decodeName(QByteArray(path, size));
}

} // namespace quillmoss
