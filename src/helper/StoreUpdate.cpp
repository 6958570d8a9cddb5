#include "helper/StoreUpdate.h"

#include "core/FileDescriptor.h"
#include "download/HelperProtocol.h"
#include "helper/CanonicalPath.h"
#include "helper/HelperPathChecks.h"
#include "helper/HelperProcess.h"
#include "helper/StoreToolOutput.h"
#include "platform/CodeRequirement.h"
#include "platform/PropertyList.h"
#include "platform/StaticCode.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <array>
#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmoss {

namespace {

constexpr int cancelledCode = 3;

HelperError refused(const char16_t *text)
{
    return HelperError::refused(QString::fromUtf16(text));
}

std::optional<StoreUser> userOf(uid_t uid)
{
    if (uid == 0)
        return std::nullopt;
    passwd entry{};
    passwd *found = nullptr;
    std::vector<char> buffer(16 * 1024);
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return std::nullopt;
    return StoreUser{found->pw_uid, found->pw_gid, QString::fromUtf8(found->pw_name), QFile::decodeName(found->pw_dir)};
}

bool itemExists(const QString &path)
{
    struct stat status = {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

std::optional<QByteArray> readReceipt(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

std::optional<PropertyValue::Dictionary> infoOf(const QString &app)
{
    const std::optional<PropertyValue> info = PropertyList::readFile(app + QStringLiteral("/Contents/Info.plist"));
    return info ? info->asDictionary() : std::nullopt;
}

QString textEntry(const PropertyValue::Dictionary &info, const QString &key)
{
    const auto found = info.constFind(key);
    return found == info.cend() ? QString() : found->asString().value_or(QString());
}

// Root's own folder for the tool copy; nothing above it is made.
Result<QString, HelperError> makeWorkFolder(const SystemPaths &paths)
{
    const QString folder = paths.resolve(QStringLiteral("/Library/PrivilegedHelperTools")) + u'/'
                           + QString::fromUtf16(StoreUpdate::workFolderPrefix)
                           + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const QByteArray encoded = QFile::encodeName(folder);
    if (::mkdir(encoded.constData(), 0755) != 0)
        return fail(HelperError::system(errno, folder));
    if (::chown(encoded.constData(), 0, 0) != 0 || ::chmod(encoded.constData(), 0755) != 0) {
        const int error = errno;
        removeItemQuietly(folder);
        return fail(HelperError::system(error, folder));
    }
    return folder;
}

// A plain copy of the file's bytes, made by root into a file no one else could have put there.
Result<void, HelperError> copyFile(const QString &from, const QString &to)
{
    const FileDescriptor source = FileDescriptor::open(from, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (!source.isOpen())
        return fail(HelperError::system(errno, from));
    FileDescriptor target = FileDescriptor::open(to, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700);
    if (!target.isOpen())
        return fail(HelperError::system(errno, to));
    std::array<char, 64 * 1024> buffer{};
    for (;;) {
        const ssize_t count = ::read(source.get(), buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return fail(HelperError::system(errno, from));
        if (count == 0)
            break;
        for (ssize_t written = 0; written < count;) {
            const ssize_t step = ::write(target.get(), buffer.data() + written, size_t(count - written));
            if (step < 0 && errno == EINTR)
                continue;
            if (step < 0)
                return fail(HelperError::system(errno, to));
            written += step;
        }
    }
    if (::fchown(target.get(), 0, 0) != 0 || ::fchmod(target.get(), 0755) != 0)
        return fail(HelperError::system(errno, to));
    if (!target.close())
        return fail(HelperError::system(errno, to));
    return {};
}

// What the runs of one update came to.
struct Outcome {
    StoreToolRunResult last;
    bool cancelled = false;
    bool notFinished = false;
};

QStringList toolArguments(const char *verb, qint64 storeID)
{
    return {QString::fromLatin1(verb), QStringLiteral("--force"), QString::number(storeID)};
}

// "update", and "install" when the tool does not count the app as installed.
Result<Outcome, HelperError> runUpdate(const StoreToolLauncher &launcher, const QString &tool, const StoreUser &user,
                                       const StoreProgress &progress, qint64 storeID)
{
    auto updated = runStoreTool(launcher, tool, toolArguments("update", storeID), user, progress, storeID);
    if (!updated)
        return fail(updated.error());
    if (updated->finished)
        return Outcome{*updated, updated->cancelled, false};
    if (updated->cancelled)
        return Outcome{*updated, true, true};
    if (!updated->output.contains(u"No installed apps with"))
        return Outcome{*updated, false, true};
    auto installed = runStoreTool(launcher, tool, toolArguments("install", storeID), user, progress, storeID);
    if (!installed)
        return fail(installed.error());
    return Outcome{*installed, installed->cancelled, !installed->finished};
}

// The app is left as it was: its version before the update, its receipt then, and when it began.
struct Before {
    std::optional<QByteArray> receipt;
    std::optional<QString> version;
    QDateTime start;
};

bool repairReceipt(const StoreUpdate::Services &services, qint64 storeID, uid_t user, const QString &app,
                   const Before &before)
{
    const QString receipt = app + QStringLiteral("/Contents/_MASReceipt/receipt");
    if (itemExists(receipt) || !services.repairReceipt)
        return false;
    const std::optional<PropertyValue::Dictionary> info = infoOf(app);
    const QString bundleIdentifier = info ? textEntry(*info, QStringLiteral("CFBundleIdentifier")) : QString();
    if (bundleIdentifier.isEmpty())
        return false;
    return services.repairReceipt(
        {services.paths, storeID, user, before.start, bundleIdentifier, receipt, before.receipt});
}

HelperReply replyOf(const Outcome &outcome, bool repaired, const Before &before, const QString &app)
{
    if (outcome.cancelled)
        return HelperReplyError{cancelledCode, QStringLiteral("The update was cancelled.")};
    if (outcome.last.status == 0 && !outcome.notFinished)
        return std::nullopt;
    if (repaired && before.version) {
        if (const auto now = StoreUpdate::bundleVersionText(app); now && *now != *before.version)
            return std::nullopt;
    }
    if (outcome.last.status >= 128 && outcome.last.output.trimmed().isEmpty())
        return replyError(
            HelperError::refused(QStringLiteral("Quillmoss's App Store tool stopped unexpectedly (signal %1).")
                                     .arg(outcome.last.status - 128)));
    return replyError(
        HelperError::refused(storeToolErrorMessage(outcome.last.output, outcome.last.downloadIncomplete)));
}

// From the work folder on: the tool's copy, its runs, the receipt and the answer.
HelperReply updateIn(const StoreUpdate::Services &services, const QString &workFolder, qint64 storeID,
                     const StoreUser &user, const QString &app, const QString &toolPath, const StoreProgress &progress,
                     const Before &before)
{
    const auto tool = StoreUpdate::prepareStoreTool(services, toolPath, workFolder);
    if (!tool)
        return replyError(tool.error());
    const StoreToolLauncher launcher{services.paths.toolPath(Tool::Launchctl), services.runs, services.watch};
    const auto outcome = runUpdate(launcher, *tool, user, progress, storeID);
    if (!outcome)
        return replyError(outcome.error());
    const bool repaired = repairReceipt(services, storeID, user.uid, app, before);
    return replyOf(*outcome, repaired, before, app);
}

} // namespace

HelperReply StoreUpdate::perform(const Services &services, qint64 storeID, uid_t caller, const QString &appPath,
                                 const QString &toolPath, const StoreProgress &progress)
{
    if (storeID <= 0)
        return replyError(refused(u"The App Store item is not valid."));
    const std::optional<StoreUser> user = userOf(caller);
    if (!user)
        return replyError(refused(u"Quillmoss could not tell which user asked for this update."));
    const auto app = HelperPathChecks::validateDestinationApp(services.paths, caller, appPath);
    if (!app)
        return replyError(app.error());
    const QString receipt = app->local + QStringLiteral("/Contents/_MASReceipt/receipt");
    if (!itemExists(receipt))
        return replyError(refused(u"This app wasn't installed from the App Store."));
    const Before before{readReceipt(receipt), bundleVersionText(app->local), QDateTime::currentDateTimeUtc()};
    const auto workFolder = makeWorkFolder(services.paths);
    if (!workFolder)
        return replyError(workFolder.error());
    const HelperReply reply = updateIn(services, *workFolder, storeID, *user, app->local, toolPath, progress, before);
    // The reply goes out once the call returns, so the folder is gone before it in every case.
    removeItemQuietly(*workFolder);
    return reply;
}

Result<QString, HelperError> StoreUpdate::prepareStoreTool(const Services &services, const QString &toolPath,
                                                           const QString &workFolder)
{
    const QString tool = canonicalFileURL(services.paths, toolPath).local;
    if (QFileInfo(tool).fileName() != u"mas" || !tool.contains(u".app/Contents/"))
        return fail(refused(u"Quillmoss's App Store tool is missing."));
    const QString copy = workFolder + QStringLiteral("/mas");
    if (auto copied = copyFile(tool, copy); !copied)
        return fail(copied.error());
    const std::optional<CodeRequirement> requirement = CodeRequirement::parse(HelperProtocol::storeToolRequirement());
    const std::optional<StaticCode> code = StaticCode::create(copy, services.trust);
    if (!requirement || !code
        || code->checkValidity(CodeSignFlags::checkAllArchitectures, &*requirement) != CodeSignStatus::valid)
        return fail(refused(u"Quillmoss's App Store tool isn't signed by Quillmoss, so it was not run."));
    return copy;
}

std::optional<QString> StoreUpdate::bundleVersionText(const QString &app)
{
    const std::optional<PropertyValue::Dictionary> info = infoOf(app);
    if (!info)
        return std::nullopt;
    const QString shortVersion = textEntry(*info, QStringLiteral("CFBundleShortVersionString"));
    const QString build = textEntry(*info, QStringLiteral("CFBundleVersion"));
    if (shortVersion.isEmpty() && build.isEmpty())
        return std::nullopt;
    return shortVersion + QStringLiteral(" (") + build + u')';
}

} // namespace quillmoss
