/*
 * Installs an update of the program over its own bundle or only downloads it, and starts the new
 * copy afterwards. Installing and downloading share the same opening: an update without a
 * signature, or a program without a key, is refused before any network work, and the delta is
 * stripped so that the full download is used. The SparkleInstall functions then do the fetching
 * and replacing, and their errors come back as localized text. Nothing is remembered between
 * calls; relaunch() is a separate last step that the caller takes once the program is ending.
 */
#include "app/SelfInstall.h"

#include "app/AppLog.h"
#include "app/OwnBundle.h"
#include "download/InstallJob.h"
#include "download/SparkleInstallFullDownload.h"
#include "download/SparkleInstallUpdate.h"
#include "installer/UpdateFailure.h"
#include "platform/RunningApps.h"
#include "platform/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace quillmoss::SelfInstall {

namespace {

using SparkleInstall::Failure;

// Without the program's own key or the download's signature there is nothing to trust it by.
std::optional<QString> unsignedRefusal(const InstalledApp &running, const AvailableUpdate &update,
                                       const QLocale &locale)
{
    // A key or signature that is set but empty counts as missing. Only presence is tested here; a
    // wrong signature passes this step.
    const bool keyed = running.publicEDKey && !running.publicEDKey->isEmpty();
    const bool signed_ = update.edSignature && !update.edSignature->isEmpty();
    if (keyed && signed_)
        return std::nullopt;
    // `keyed` decides the wording, so when both are missing the log names the key, while the
    // caller gets the same missingSignature text in either case.
    qCCritical(lcSelfUpdate).noquote() << "Refusing the update" << update.shortVersion
                                       << (keyed ? "- it carries no signature" : "- the program names no key");
    return Failure(Failure::Case::missingSignature).errorDescription(locale);
}

// A delta is not taken: the full download is what the signature vouches for here.
AvailableUpdate fullOnly(AvailableUpdate update)
{
    // The address and its signature go together, so that no half of a delta is left for the
    // install to act on.
    update.deltaURL.reset();
    update.deltaEdSignature.reset();
    return update;
}

QString freeName(const QString &folder, const QString &name)
{
    const QFileInfo info(name);
    const QString base = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    QString candidate = name;
    for (int n = 2; QFileInfo::exists(folder + u'/' + candidate); ++n)
        candidate = QStringLiteral("%1 %2%3").arg(base).arg(n).arg(suffix);
    return folder + u'/' + candidate;
}

} // namespace

SparkleInstall::InstallServices withRunningApps(const SparkleInstall::InstallServices &direct, RunningApps &others)
{
    // Only the running applications are swapped; the windows and the clock stay those of `direct`.
    const SparkleInstall::AppProcesses processes{others, direct.replace.processes.windows,
                                                 direct.replace.processes.clock};
    const SparkleInstall::PackageServices &package = direct.package;
    // The values are matched by position, so they must stay in the order InstallServices expects.
    // `processes` goes in twice, for replacing a bundle and for packages; leaving either with the
    // direct one would let that route see the program itself as running.
    return {direct.download,
            direct.unpack,
            {processes, direct.replace.swap, direct.replace.paths, direct.replace.helper},
            {processes, package.paths, package.helper, package.kept, package.defaults, package.verifyInstalledIdentity},
            direct.quarantine,
            direct.facts,
            direct.scanner,
            direct.delta,
            direct.ledger,
            direct.temporaryFolder,
            direct.sweepLeftovers};
}

InstalledApp runningApp(const OwnBundle &own)
{
    // Entries the bundle lacks are tolerated: the identifier and the short version become empty
    // strings, while the build version and the key stay unset, which unsignedRefusal later reads
    // as "names no key".
    InstalledApp app;
    app.bundleIdentifier = own.string(QStringLiteral("CFBundleIdentifier")).value_or(QString());
    app.name = QStringLiteral("Quillmoss");
    if (own.path)
        app.path = QUrl::fromLocalFile(*own.path);
    app.shortVersion = own.string(QStringLiteral("CFBundleShortVersionString")).value_or(QString());
    app.buildVersion = own.string(QStringLiteral("CFBundleVersion"));
    if (const auto feed = own.string(QStringLiteral("SUFeedURL")))
        app.feedURL = QUrl(*feed);
    app.publicEDKey = own.string(QStringLiteral("SUPublicEDKey"));
    app.source = UpdateSource::sparkle;
    return app;
}

// The parameters are values so that the coroutine's frame owns them: it may still be suspended at
// the co_await after the caller's own variables are gone.
QCoro::Task<Result<void, QString>> installOver(SparkleInstall::InstallServices services, InstalledApp running,
                                               AvailableUpdate update, QLocale locale)
{
    if (const auto refusal = unsignedRefusal(running, update, locale))
        co_return fail(*refusal);
    const auto installed = co_await SparkleInstall::install(services, running, fullOnly(update), false, InstallJob{});
    if (!installed) {
        // The same text goes to the log and to the caller, so what the user is shown can be found
        // again in the log.
        const QString text = localizedDescription(updateFailure(installed.error()), locale);
        qCCritical(lcSelfUpdate).noquote() << "Installing Quillmoss" << update.shortVersion << "failed:" << text;
        co_return fail(text);
    }
    qCInfo(lcSelfUpdate).noquote() << "Installed Quillmoss" << update.shortVersion;
    co_return {};
}

QCoro::Task<Result<QString, QString>> downloadTo(SparkleInstall::InstallServices services, InstalledApp running,
                                                 AvailableUpdate update, QString downloadsFolder, QLocale locale)
{
    if (const auto refusal = unsignedRefusal(running, update, locale))
        co_return fail(*refusal);
    // Fetched beside its destination, so that only a checked file ever carries its name there.
    if (!QDir().mkpath(downloadsFolder))
        co_return fail(Failure::installFailed(downloadsFolder).errorDescription(locale));
    // Lying inside the downloads folder, the work folder normally shares its volume, which keeps
    // the final rename a plain move. It is deleted with its contents on every way out of the
    // coroutine, so a failed download leaves nothing behind and a good one has to be moved out
    // first.
    const QTemporaryDir work(downloadsFolder + QStringLiteral("/.quillmoss-update-XXXXXX"));
    if (!work.isValid())
        co_return fail(Failure::installFailed(work.errorString()).errorDescription(locale));
    const auto fetched = co_await SparkleInstall::fetchFullDownload(services, running, fullOnly(update), work.path(),
                                                                    {.tauri = false, .edSignature = true}, {}, {});
    if (!fetched) {
        const QString text = localizedDescription(updateFailure(fetched.error()), locale);
        qCCritical(lcSelfUpdate).noquote() << "Downloading Quillmoss" << update.shortVersion << "failed:" << text;
        co_return fail(text);
    }
    // The free name is chosen only now, after the download, because files may have appeared in the
    // folder while it ran.
    const QString target = freeName(downloadsFolder, QFileInfo(fetched.value()).fileName());
    // QFile::rename does not overwrite: should the name be taken in the meantime, this fails and
    // the existing file stays as it was.
    if (!QFile::rename(fetched.value(), target))
        co_return fail(Failure::installFailed(target).errorDescription(locale));
    qCInfo(lcSelfUpdate).noquote() << "Downloaded Quillmoss" << update.shortVersion << "to" << target;
    co_return target;
}

std::optional<QString> relaunch(std::unique_ptr<SingleInstance> instance, RunningApps &apps, const QString &bundle)
{
    // Must come before the start, or the new copy would find the lock still held. The lock is not
    // taken again when the start fails.
    instance.reset();
    const std::optional<QString> failure = apps.openApplication(bundle);
    if (failure)
        qCCritical(lcSelfUpdate).noquote() << "Could not start the updated Quillmoss at" << bundle << ":" << *failure;
    return failure;
}

} // namespace quillmoss::SelfInstall
