/*
 * Puts a kept app back over the installed one. restoreAppFromArchive() first has unpack() make a
 * work folder and take a replacement out of the archive, checked by identifier; replaceInstalled()
 * then swaps it in, passing to the privileged helper when the verdict on a refusal allows a retry.
 * The work folder holds the replacement, so it is removed after the swap has ended, whatever the
 * outcome. File work goes off the main thread, and errors travel as RestoreError values through to
 * the caller.
 */
#include "backups/AppManagementCheck.h"
#include "backups/ArchivedApp.h"
#include "backups/BackupsLog.h"
#include "backups/BundleInfo.h"
#include "backups/HelperBundleReplace.h"
#include "backups/RollbackArchives.h"
#include "backups/WorkFolder.h"
#include "core/Async.h"
#include "core/FileTree.h"
#include "platform/BundleCopy.h"
#include "platform/BundleReplacer.h"
#include "platform/LaunchServices.h"

#include <QDir>
#include <QFileInfo>

namespace quillmoss {

namespace {

// The replacement taken out of the archive in its work folder, or why there is none.
struct Unpacked {
    // Unset when the folder could not be made, which tells the caller there is nothing to tidy.
    std::optional<QString> work;
    Result<QString, RestoreError> replacement = fail(RestoreError::of(RestoreError::Case::fileNoSuchFile));
};

Result<QString, RestoreError> takeReplacement(const QString &archive, const QString &work,
                                              const std::optional<QString> &bundleID, const Archiver &archiver)
{
    Result<QString, RestoreError> replacement = fail(RestoreError::of(RestoreError::Case::fileNoSuchFile));
    // A zip is unpacked; whatever has another suffix is copied as a bundle, so the suffix alone
    // picks the route.
    if (QFileInfo(archive).suffix() == u"zip") {
        replacement = unpackArchivedApp(archive, work, archiver);
    } else {
        // A whole bundle kept by the older layout of the store.
        const QString copy = QDir(work).filePath(QFileInfo(archive).fileName());
        if (const Result<void, SystemError> copied = BundleCopy::copy(archive, copy); !copied)
            return fail(RestoreError::fileOperation(copied.error()));
        replacement = copy;
    }
    // Checked on the copy in the work folder, before the installed app is touched. When neither
    // the caller nor the installed app supplied an identifier there is nothing to compare with,
    // and that is refused as well.
    if (replacement && (!bundleID || !hasBundleIdentifier(*replacement, *bundleID)))
        return fail(RestoreError::of(RestoreError::Case::fileNoSuchFile));
    return replacement;
}

Unpacked unpack(const QString &archive, const QString &app, std::optional<QString> bundleID, const Archiver &archiver)
{
    Unpacked unpacked;
    // The app's own identifier unless the caller knows which app the archive must hold.
    if (!bundleID)
        bundleID = readBundleIdentifier(app);
    const Result<QString, SystemError> work = makeWorkFolder(QStringLiteral("quillmoss-rb-"), QFileInfo(app).path());
    if (!work) {
        unpacked.replacement = fail(RestoreError::fileOperation(work.error()));
        return unpacked;
    }
    // Recorded before the archive is opened, so the folder is removed even if unpacking or the
    // identifier check fails.
    unpacked.work = *work;
    unpacked.replacement = takeReplacement(archive, *work, bundleID, archiver);
    return unpacked;
}

} // namespace

QCoro::Task<Result<void, RestoreError>> RollbackArchives::rollBackToArchive(QString bundleID, QString app)
{
    std::optional<QString> archive = rollbackArchive(bundleID);
    if (!archive)
        co_return fail(RestoreError::of(RestoreError::Case::fileNoSuchFile));
    QString found = *archive;
    // Passing the identifier on means the archive is held to the app that was asked for, without
    // reading it from whatever now lies at `app`.
    std::optional<QString> expected = bundleID;
    co_return co_await restoreAppFromArchive(std::move(found), std::move(app), std::move(expected));
}

QCoro::Task<Result<void, RestoreError>> RollbackArchives::restoreAppFromArchive(QString archive, QString app,
                                                                                std::optional<QString> bundleID)
{
    // Made absolute here, once, so that the worker, the swap, the registration and the log use the
    // same path, even if `app` was given relative to the current folder.
    const QString installed = QDir::cleanPath(QDir::current().absoluteFilePath(app));
    const Archiver *archiver = &m_services.archiver;
    auto work = [archive, installed, bundleID, archiver]() { return unpack(archive, installed, bundleID, *archiver); };
    const Unpacked unpacked = co_await runOffMain(std::move(work));
    Result<void, RestoreError> outcome;
    if (!unpacked.replacement) {
        outcome = fail(unpacked.replacement.error());
    } else {
        QString replacement = *unpacked.replacement;
        QString target = installed;
        outcome = co_await replaceInstalled(std::move(replacement), std::move(target));
    }
    if (outcome)
        LaunchServices(m_services.paths).registerBundleDetached(installed);
    else
        qCWarning(lcRollback).noquote() << "cannot restore" << installed << "from" << archive << ":"
                                        << outcome.error().message();
    // After the swap, because the replacement lies in this folder until then. The result of the
    // removal is not looked at and does not change the outcome.
    if (unpacked.work) {
        auto tidy = [folder = *unpacked.work]() { FileTree::removeItem(folder); };
        co_await runOffMain(std::move(tidy));
    }
    co_return outcome;
}

QCoro::Task<Result<void, RestoreError>> RollbackArchives::replaceInstalled(QString replacement, QString app)
{
    const BundleReplacer *replacer = &m_services.replacer;
    const AppManagementCheck *check = &m_services.appManagement;
    struct Replaced {
        // Empty means the swap succeeded; the verdict counts only when this is set.
        std::optional<SystemError> refusal;
        AppManagementCheck::Verdict verdict = AppManagementCheck::Verdict::refusalStands;
    };
    auto replace = [replacer, check, replacement, app]() {
        Replaced replaced;
        const Result<void, SystemError> done = replacer->replace(app, replacement);
        if (!done) {
            replaced.refusal = done.error();
            // Asked in the same worker run as the failed swap, with its error, so the main thread
            // does no checking of its own.
            replaced.verdict = check->check(done.error(), app);
        }
        return replaced;
    };
    const Replaced replaced = co_await runOffMain(std::move(replace));
    if (!replaced.refusal)
        co_return Result<void, RestoreError>();
    switch (replaced.verdict) {
    case AppManagementCheck::Verdict::blocked:
        co_return fail(RestoreError::of(RestoreError::Case::blockedByAppManagement));
    case AppManagementCheck::Verdict::refusalStands:
        co_return fail(RestoreError::fileOperation(*replaced.refusal));
    // The one verdict that leaves the switch and goes on to the helper; the other two end the
    // restore with the error they stand for.
    case AppManagementCheck::Verdict::helperMayRetry:
        break;
    }
    const Result<void, QString> helped =
        co_await m_services.helper.replaceBundle(std::move(app), std::move(replacement));
    if (!helped)
        co_return fail(RestoreError::helperFailed(helped.error()));
    co_return Result<void, RestoreError>();
}

} // namespace quillmoss
