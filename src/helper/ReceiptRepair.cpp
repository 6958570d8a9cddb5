/*
 * Puts a missing App Store receipt back into an app. It takes the app's bundle identifier, looks
 * for a downloaded receipt, falls back on an earlier one, and has a candidate judged before it is
 * used. An accepted receipt is written into a private work folder, wrapped in a small package by
 * the system's package builder and put in place by the system installer. File work runs off the
 * main thread, the tools are awaited between the steps, and the work folder is removed before the
 * installation reports back.
 */
#include "helper/ReceiptRepair.h"

#include "core/Async.h"
#include "core/FileDescriptor.h"
#include "helper/HelperProcess.h"
#include "helper/ReceiptSearch.h"
#include "platform/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>
#include <QUuid>

#include <array>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace quillmoss {

namespace {

// lstat does not follow links, so a link whose target is missing still counts as an item in place.
bool itemExists(const QString &path)
{
    struct stat status = {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

// Gives nothing when the property list cannot be read, has no identifier or holds one that is not
// a string; repair() then gives up.
std::optional<QString> bundleIdentifier(const QString &app)
{
    const auto info = PropertyList::readFile(app + u"/Contents/Info.plist"_s);
    const auto identifier = info ? info->value(QStringLiteral("CFBundleIdentifier")) : std::nullopt;
    return identifier ? identifier->asString() : std::nullopt;
}

// An item already at the path is an error (EEXIST) and is not reused, so the folder starts empty.
Result<void, HelperError> makePrivateFolder(const QString &path)
{
    const QByteArray local = QFile::encodeName(path);
    if (::mkdir(local.constData(), S_IRWXU) != 0)
        return fail(HelperError::system(errno, path));
    // Whatever the umask left.
    if (::chmod(local.constData(), S_IRWXU) != 0)
        return fail(HelperError::system(errno, path));
    return {};
}

// The work folder with its payload folder, or why it could not be made; a folder made only in
// part is removed again.
Result<QString, HelperError> makeWorkFolder(const SystemPaths &paths)
{
    const QString tools = paths.resolve(QStringLiteral("/Library/PrivilegedHelperTools"));
    const QString folder = tools + u'/' + QString::fromUtf16(ReceiptRepair::workFolderPrefix)
                           + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    if (!QDir().mkpath(tools))
        return fail(HelperError::system(errno ? errno : EACCES, tools));
    auto made = makePrivateFolder(folder);
    // The payload folder lies one level down, so the finished package can be written beside it
    // without becoming part of its own payload.
    if (made)
        made = makePrivateFolder(folder + u"/root"_s);
    if (!made) {
        removeItemQuietly(folder);
        return fail(made.error());
    }
    return folder;
}

Result<void, HelperError> writeReceipt(const QString &path, const QByteArray &bytes)
{
    // O_EXCL insists on a new file, and the mode keeps it to its owner until the content is
    // complete.
    const FileDescriptor file =
        FileDescriptor::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (!file.isOpen())
        return fail(HelperError::system(errno, path));
    // write may take less than it was given: of 5000 bytes it might accept 4096, and the next
    // round then starts at 4096 with 904 left.
    for (qsizetype written = 0; written < bytes.size();) {
        const ssize_t wrote = ::write(file.get(), bytes.constData() + written, bytes.size() - written);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote < 0)
            return fail(HelperError::system(errno, path));
        written += wrote;
    }
    // The package carries the payload's mode, so the installed receipt becomes readable by
    // everyone (0644). Unlike the mode given at opening, fchmod is not narrowed by the umask.
    if (::fchmod(file.get(), S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH) != 0)
        return fail(HelperError::system(errno, path));
    return {};
}

bool succeeded(const HelperProcessResult &ran)
{
    return ran.status == 0 && !ran.signalled;
}

// The payload's single file is called "receipt" and the install location is the folder of
// `receiptPath`, so the two together give that path. A path ending in another name would leave the
// file beside the one expected.
QStringList buildArguments(const QString &folder, const QString &identifier, const QString &receiptPath)
{
    return {QStringLiteral("--root"),
            folder + u"/root"_s,
            QStringLiteral("--identifier"),
            identifier,
            QStringLiteral("--version"),
            QStringLiteral("1"),
            QStringLiteral("--install-location"),
            QFileInfo(receiptPath).path(),
            QStringLiteral("--ownership"),
            QStringLiteral("recommended"),
            folder + u"/receipt.pkg"_s};
}

QHash<QString, QString> buildEnvironment()
{
    // Keeps the package to the one file, without metadata files beside it.
    return {{QStringLiteral("COPYFILE_DISABLE"), QStringLiteral("1")}};
}

QStringList installArguments(const QString &folder)
{
    return {QStringLiteral("-pkg"), folder + u"/receipt.pkg"_s, QStringLiteral("-target"), QStringLiteral("/")};
}

QStringList forgetArguments(const QString &identifier)
{
    return {QStringLiteral("--forget"), identifier};
}

// Builds, installs and forgets the package of the payload in `folder`.
QCoro::Task<Result<void, HelperError>> installPayload(SystemPaths paths, QString folder, QString receiptPath,
                                                      qint64 storeID)
{
    // A storeID of 42 gives the prefix followed by 42. Building and forgetting must use the same
    // identifier, or the record would stay.
    const QString identifier = QString::fromUtf16(ReceiptRepair::packagePrefix) + QString::number(storeID);
    const auto built = co_await runProcess(paths.toolPath(Tool::Pkgbuild),
                                           buildArguments(folder, identifier, receiptPath), buildEnvironment());
    if (!built)
        co_return fail(built.error());
    // Nothing has been installed yet, so a failed build leaves no record to forget.
    if (!succeeded(*built))
        co_return fail(HelperError::refused(built->output));
    const auto installed = co_await runProcess(paths.toolPath(Tool::Installer), installArguments(folder));
    if (!installed)
        co_return fail(installed.error());
    // The package leaves no record of itself among the system's packages, whatever the
    // installer answered; a record that cannot be forgotten is no reason to fail.
    co_await runProcess(paths.toolPath(Tool::Pkgutil), forgetArguments(identifier));
    if (!succeeded(*installed))
        co_return fail(HelperError::refused(installed->output));
    co_return Result<void, HelperError>();
}

} // namespace

// The service factory cuts this same suffix off to find the app, so the two must stay in step.
QString ReceiptRepair::receiptPath(const QString &app)
{
    return app + u"/Contents/_MASReceipt/receipt"_s;
}

// Installs the bytes as given; judging them is up to the caller, as repair() does beforehand.
QCoro::Task<Result<void, HelperError>> ReceiptRepair::installReceipt(SystemPaths paths, QByteArray bytes,
                                                                     QString receiptPath, qint64 storeID)
{
    auto making = [paths] { return makeWorkFolder(paths); };
    const auto folder = co_await runOffMain(std::move(making));
    if (!folder)
        co_return fail(folder.error());
    auto writing = [path = *folder + u"/root/receipt"_s, bytes] { return writeReceipt(path, bytes); };
    auto installed = co_await runOffMain(std::move(writing));
    // A receipt that could not be written skips the tools but still reaches the removal below, and
    // its error is what gets returned.
    if (installed)
        installed = co_await installPayload(std::move(paths), *folder, std::move(receiptPath), storeID);
    auto removal = [removed = *folder] { removeItemQuietly(removed); };
    co_await runOffMain(std::move(removal));
    co_return installed;
}

// True means that a receipt was installed here and found in place; an app that already has one
// gets false.
QCoro::Task<bool> ReceiptRepair::repair(SystemPaths paths, ReceiptCheck check, ReceiptRepairRequest request)
{
    const QString receipt = receiptPath(request.app);
    auto looking = [receipt, app = request.app]() -> std::optional<QString> {
        // A receipt in place and an unknown identifier both come out as nothing, since neither
        // leaves anything to repair.
        return itemExists(receipt) ? std::nullopt : bundleIdentifier(app);
    };
    const std::optional<QString> identifier = co_await runOffMain(std::move(looking));
    if (!identifier)
        co_return false;
    auto searching = [paths, request] {
        return ReceiptSearch::findDownloadedReceipt(paths, request.storeID, request.user, request.start);
    };
    const std::optional<QByteArray> downloaded = co_await runOffMain(std::move(searching));
    // The downloaded receipt is tried first. If it is absent, refused or fails to install, the
    // earlier one gets its turn.
    const std::array<std::optional<QByteArray>, 2> candidates{downloaded, request.earlierReceipt};
    for (const std::optional<QByteArray> &candidate : candidates) {
        if (!candidate)
            continue;
        // Judges the same bytes in memory that are installed afterwards, so a change to the file
        // they came from makes no difference.
        auto judging = [check, bytes = *candidate, id = *identifier] { return check.isAcceptable(bytes, id); };
        if (!co_await runOffMain(std::move(judging)))
            continue;
        const auto installed = co_await installReceipt(paths, *candidate, receipt, request.storeID);
        auto checking = [receipt] { return itemExists(receipt); };
        // The installer's success is not taken as proof; the receipt must also exist at its path,
        // or the next candidate is tried.
        if (installed && co_await runOffMain(std::move(checking)))
            co_return true;
    }
    co_return false;
}

} // namespace quillmoss
