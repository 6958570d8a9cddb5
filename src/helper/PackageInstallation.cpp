/*
 * Installs a package by way of a private copy. The caller's path is checked and the package copied
 * on a worker thread, then the system's package utility judges the copy's signature, and the
 * installer runs on that same copy if it passed. Every later step uses the copy's path, so changes
 * to the caller's file after copying have no effect. The staging folder is removed before the
 * result is returned, whether or not the installation succeeded.
 */
#include "helper/PackageInstallation.h"

#include "core/Async.h"
#include "core/FileDescriptor.h"
#include "helper/HelperPathChecks.h"
#include "helper/HelperProcess.h"
#include "platform/BundleCopy.h"
#include "platform/HeldItem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>

namespace quillmoss {

namespace {

// Where the checked package was copied to.
struct Staged {
    // Once staging has succeeded, install() has the duty to remove this folder.
    QString folder;
    QString copy;
};

// Works on descriptors of both folders, so that moving or replacing either path during the copy
// does not redirect it. The copy keeps the package's file name.
Result<void, HelperError> copyPackage(const CanonicalPath &package, const QString &folder, const QString &copy)
{
    const QFileInfo from(package.local);
    const FileDescriptor source = FileDescriptor::openWithoutLinks(from.path(), O_RDONLY | O_DIRECTORY);
    if (!source.isOpen())
        return fail(HelperError::system(errno, from.path()));
    const FileDescriptor target = FileDescriptor::open(folder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    if (!target.isOpen())
        return fail(HelperError::system(errno, folder));
    const QByteArray name = QFile::encodeName(from.fileName());
    if (auto copied = BundleCopy::copyAt({source, name, package.local}, {target, name, copy}); !copied)
        return fail(HelperError::system(copied.error()));
    // A package swapped for a link since its check would be copied as that link.
    struct stat status = {};
    // Looks at the copy and not at the caller's file, which may have changed again by now. Without
    // AT_SYMLINK_NOFOLLOW the link's target would be described and the link go unnoticed.
    if (::fstatat(target.get(), name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return fail(HelperError::system(errno, copy));
    if (S_ISLNK(status.st_mode))
        return fail(HelperError::system(ELOOP, package.local));
    return {};
}

Result<QString, HelperError> makeStagingFolder()
{
    const QString temporary = QDir::tempPath();
    const QString folder = temporary + u'/' + QString::fromUtf16(PackageInstallation::stagingPrefix)
                           + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    // Qt does not promise to set errno, so a zero becomes EACCES and the error still carries a
    // failure code.
    if (!QDir().mkpath(temporary))
        return fail(HelperError::system(errno ? errno : EACCES, temporary));
    // mkdir fails with EEXIST on an item already there instead of taking it over, so the folder is
    // new and open to its owner alone.
    if (::mkdir(QFile::encodeName(folder).constData(), S_IRWXU) != 0)
        return fail(HelperError::system(errno, folder));
    // Whatever the umask left.
    ::chmod(QFile::encodeName(folder).constData(), S_IRWXU);
    return folder;
}

// Checks the path and copies the package into a new staging folder; a failed copy leaves none.
Result<Staged, HelperError> stage(const SystemPaths &paths, uid_t caller, const QString &path)
{
    const auto package = HelperPathChecks::validatePackage(paths, caller, path);
    if (!package)
        return fail(package.error());
    const auto folder = makeStagingFolder();
    if (!folder)
        return fail(folder.error());
    // A package /Users/Shared/Tool.pkg is copied to Tool.pkg inside the new folder.
    const Staged staged{*folder, *folder + u'/' + QFileInfo(package->local).fileName()};
    if (auto copied = copyPackage(*package, staged.folder, staged.copy); !copied) {
        removeItemQuietly(staged.folder);
        return fail(copied.error());
    }
    return staged;
}

// The signature comes first because the installer runs with the helper's rights; a package that
// fails it ends here with that error.
QCoro::Task<Result<void, HelperError>> installCopy(SystemPaths paths, QString copy)
{
    SystemPaths checkPaths = paths;
    QString checked = copy;
    auto signature = co_await PackageInstallation::checkPackageSignature(std::move(checkPaths), std::move(checked));
    if (!signature)
        co_return signature;
    QString installer = paths.toolPath(Tool::Installer);
    QStringList arguments{QStringLiteral("-pkg"), copy, QStringLiteral("-target"), QStringLiteral("/")};
    const auto ran = co_await runProcess(std::move(installer), std::move(arguments));
    if (!ran)
        co_return fail(ran.error());
    // For a tool ended by a signal the status is the signal's number, so both fields are needed to
    // recognise success.
    if (ran->status == 0 && !ran->signalled)
        co_return Result<void, HelperError>();
    // What the installer printed says more than its status, which is reported when there is no
    // readable output.
    if (!ran->output.isEmpty())
        co_return fail(HelperError::refused(ran->output));
    co_return fail(HelperError::refused(QStringLiteral("The package installer returned status %1.").arg(ran->status)));
}

} // namespace

QCoro::Task<Result<void, HelperError>> PackageInstallation::install(SystemPaths paths, uid_t caller, QString package)
{
    auto staging = [paths, caller, package] { return stage(paths, caller, package); };
    const auto staged = co_await runOffMain(std::move(staging));
    if (!staged)
        co_return fail(staged.error());
    QString copy = staged->copy;
    auto installed = co_await installCopy(std::move(paths), std::move(copy));
    // Runs after failures too, since `installed` is examined by the caller and not here.
    auto removal = [folder = staged->folder] { removeItemQuietly(folder); };
    co_await runOffMain(std::move(removal));
    co_return installed;
}

QCoro::Task<Result<void, HelperError>> PackageInstallation::checkPackageSignature(SystemPaths paths, QString package)
{
    QString pkgutil = paths.toolPath(Tool::Pkgutil);
    QStringList arguments{QStringLiteral("--check-signature"), package};
    const auto ran = co_await runProcess(std::move(pkgutil), std::move(arguments));
    if (!ran)
        co_return fail(ran.error());
    // The exit status alone does not say who signed, so the utility's wording must match as well.
    // Output that is not UTF-8 arrives empty and therefore counts as not vouched for.
    const bool vouched = ran->output.contains(u"signed by a developer certificate issued by Apple")
                         || ran->output.contains(u"signed Apple Software");
    if (ran->status == 0 && !ran->signalled && vouched)
        co_return Result<void, HelperError>();
    co_return fail(HelperError::refused(
        QStringLiteral("The installer package is not signed by an identified developer, so it was not installed.")));
}

} // namespace quillmoss
