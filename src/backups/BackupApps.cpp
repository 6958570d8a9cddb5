/*
 * Keeps a small JSON record and an icon in the app folders of the store, and tells from them which
 * deleted apps have come back. A reconcile moves a record from installed to removed to returned; a
 * return stops waiting once it is handled, too old, or followed by another removal. The member
 * coroutines read the root, and the time where it is needed, before they leave the calling thread,
 * then run the static functions on the thread pool. The two that change sidecars take the store's
 * lock there.
 */
#include "backups/BackupApps.h"

#include "backups/AppDataBackups.h"
#include "backups/BackupState.h"
#include "backups/BackupsLog.h"
#include "backups/DataListing.h"
#include "backups/DataLocations.h"
#include "backups/RollbackStore.h"
#include "backups/StoreFiles.h"
#include "backups/StoreLock.h"
#include "backups/StorePath.h"
#include "core/Async.h"
#include "core/AtomicFile.h"
#include "core/Clock.h"
#include "core/JsonDecoder.h"
#include "core/JsonEncoder.h"
#include "platform/RegularFile.h"

#include <QFileInfo>
#include <QJsonDocument>

#include <mutex>

namespace quillmoss {

namespace {

// A sidecar is a few hundred bytes; anything far larger is no sidecar of ours.
constexpr qsizetype sidecarLimit = 64 * 1024;

// The mutex is needed because the renderer is set by one thread and may be fetched by a pool
// thread during a reconcile.
struct RendererSlot {
    std::mutex mutex;
    BackupApps::IconRenderer renderer;
};

RendererSlot &rendererSlot()
{
    static RendererSlot slot;
    return slot;
}

BackupApps::IconRenderer iconRenderer()
{
    RendererSlot &slot = rendererSlot();
    std::lock_guard guard(slot.mutex);
    // A copy is returned, so the slow drawing runs without the lock and a new renderer can be set
    // meanwhile.
    return slot.renderer;
}

// The keys must match those in decodeInfoMembers, or sidecars written earlier lose the field, and
// without a name or file name they no longer decode at all.
void encodeInfoMembers(JsonEncoder &out, const BackupApps::Info &info)
{
    out.text(u"name", info.name);
    out.text(u"fileName", info.fileName);
    out.date(u"removedAt", info.removedAt);
    out.date(u"returnedAt", info.returnedAt);
    out.boolean(u"returnHandled", info.returnHandled);
}

BackupApps::Info decodeInfoMembers(JsonDecoder &in)
{
    BackupApps::Info info;
    info.name = in.text(u"name");
    info.fileName = in.text(u"fileName");
    info.removedAt = in.optionalDate(u"removedAt");
    info.returnedAt = in.optionalDate(u"returnedAt");
    info.returnHandled = in.optionalBoolean(u"returnHandled");
    return info;
}

bool returnOutlived(const BackupApps::Info &info, Timestamp now)
{
    // The limit itself already counts as outlived: 604,799 seconds after the return the app still
    // waits, at 604,800 it does not. A clock set back gives a negative age, which is not outlived.
    return info.returnedAt
           && now.secondsSinceReferenceDate - info.returnedAt->secondsSinceReferenceDate
                  >= double(BackupApps::returnWaitLimit.count());
}

// The half of the reconcile for apps that are installed now. It works out the new record in memory
// and compares it with the one read before touching the disk.
void reconcileInstalled(const QString &bundleID, const BackupApps::InstalledApp &app,
                        const std::optional<BackupApps::Info> &decoded, const QString &root, Timestamp now)
{
    // An absent or unreadable record starts empty, so an installed app gets a fresh sidecar in
    // place of a broken one.
    BackupApps::Info info = decoded.value_or(BackupApps::Info{});
    info.name = app.name;
    info.fileName = QFileInfo(app.bundlePath).fileName();
    if (info.removedAt) {
        // Removed becomes returned, and the wait starts at this reconcile. An answer kept from an
        // earlier return is cleared, or it would silence this one.
        info.removedAt.reset();
        info.returnedAt = now;
        info.returnHandled.reset();
    } else if (returnOutlived(info, now)) {
        // The wait is over, so the record goes back to that of a plainly installed app.
        info.returnedAt.reset();
        info.returnHandled.reset();
    }
    // An unchanged record is not written again, so a scan without news leaves the sidecar alone.
    if (!decoded || info != *decoded)
        BackupApps::writeKeptAppInfo(info, bundleID, root);
    // An icon that is there is kept as it is; drawing is tried only while none exists.
    if (!BackupApps::keptAppIcon(bundleID, root))
        BackupApps::saveKeptAppIcon(app.bundlePath, bundleID, root);
}

} // namespace

BackupApps::BackupApps(const RollbackStore &store, const Archiver &archiver, Clock &clock)
    : m_store(store)
    , m_archiver(archiver)
    , m_clock(clock)
{}

QCoro::Task<void> BackupApps::updateKeptAppSidecars(InstalledApps installed)
{
    const QString base = m_store.backupsRoot();
    const Timestamp now = Timestamp::fromDateTime(m_clock.now());
    // Everything the pool thread needs is captured by value, so the work does not touch the
    // object's members.
    auto reconcile = [installed = std::move(installed), base, now]() {
        // Not while a move carries the store away.
        if (const std::optional<StoreLock::WriteHold> hold = StoreLock::process().holdForWriting())
            reconcileKeptAppSidecars(installed, base, now);
    };
    co_await runOffMain(std::move(reconcile));
    // Posted even when the lock was not given and no sidecar changed.
    BackupState::shared().postBump();
}

QCoro::Task<QSet<QString>> BackupApps::returnedAppIDs() const
{
    const QString base = m_store.backupsRoot();
    const Timestamp now = Timestamp::fromDateTime(m_clock.now());
    // Only reads, so it does without the store's lock.
    auto find = [base, now]() { return returnedAppIDs(base, now); };
    co_return co_await runOffMain(std::move(find));
}

QCoro::Task<void> BackupApps::markReturnHandled(QString bundleID)
{
    const QString base = m_store.backupsRoot();
    auto mark = [bundleID, base]() {
        if (const std::optional<StoreLock::WriteHold> hold = StoreLock::process().holdForWriting())
            markReturnHandled(bundleID, base);
    };
    co_await runOffMain(std::move(mark));
    BackupState::shared().postBump();
}

QCoro::Task<Result<QString, RestoreError>> BackupApps::restoreKeptApp(QString archive, QString bundleID,
                                                                      QString destination) const
{
    // The task holds a bare pointer to the archiver, which must therefore live until the reinstall
    // has finished.
    const Archiver *archiver = &m_archiver;
    auto restore = [archive, bundleID, destination, archiver]() {
        return restoreKeptApp(archive, bundleID, destination, *archiver);
    };
    co_return co_await runOffMain(std::move(restore));
}

void BackupApps::reconcileKeptAppSidecars(const InstalledApps &installed, const QString &root, Timestamp now)
{
    const QStringList names = keptAppFolderNames(root);
    for (const QString &bundleID : names) {
        const std::optional<Info> decoded = readKeptAppInfo(bundleID, root);
        if (const auto found = installed.constFind(bundleID); found != installed.cend()) {
            reconcileInstalled(bundleID, *found, decoded, root, now);
            continue;
        }
        // A folder without a readable record is left alone: nothing says what it was.
        if (!decoded || decoded->removedAt)
            continue;
        // Reached only on the first reconcile that misses the app. Later ones skip it because
        // `removedAt` is set, so an app missed on day 3 and again on day 5 keeps day 3. Clearing
        // the return also ends a wait that was still open.
        Info removed = *decoded;
        removed.removedAt = now;
        removed.returnedAt.reset();
        removed.returnHandled.reset();
        writeKeptAppInfo(removed, bundleID, root);
    }
}

QSet<QString> BackupApps::returnedAppIDs(const QString &root, Timestamp now)
{
    QSet<QString> returned;
    const QStringList names = keptAppFolderNames(root);
    for (const QString &bundleID : names) {
        if (isReturnWaiting(bundleID, root, now))
            returned.insert(bundleID);
    }
    return returned;
}

// Reads the small sidecar first and looks through the data backups only for an app that passed the
// other tests.
bool BackupApps::isReturnWaiting(const QString &bundleID, const QString &root, Timestamp now)
{
    const std::optional<Info> info = readKeptAppInfo(bundleID, root);
    // An absent `returnHandled` counts as not handled.
    if (!info || !info->returnedAt || info->returnHandled.value_or(false))
        return false;
    if (!isRecentlyRemovedOrReturned(info, now))
        return false;
    return AppDataBackups::latestDataBackup(root, bundleID).has_value();
}

// Also tells the housekeeping which app folders to leave unpruned. Despite the name a removal has
// no time limit here: it counts for as long as `removedAt` is set, while a return counts only
// until the wait limit.
bool BackupApps::isRecentlyRemovedOrReturned(const std::optional<Info> &info, Timestamp now)
{
    if (!info)
        return false;
    if (info->removedAt)
        return true;
    return info->returnedAt && !returnOutlived(*info, now);
}

// Reads, changes and writes the whole record, so the caller must hold the store's lock; otherwise
// a reconcile in between could have its changes overwritten.
void BackupApps::markReturnHandled(const QString &bundleID, const QString &root)
{
    std::optional<Info> info = readKeptAppInfo(bundleID, root);
    if (!info)
        return;
    info->returnHandled = true;
    writeKeptAppInfo(*info, bundleID, root);
}

QByteArray BackupApps::encodeInfo(const Info &info)
{
    return QJsonDocument(encodeRecord(info, encodeInfoMembers)).toJson(QJsonDocument::Compact);
}

std::optional<BackupApps::Info> BackupApps::decodeInfo(const QByteArray &json)
{
    Result<Info, DecodeError> decoded = decodeRecord(json, decodeInfoMembers);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

std::optional<BackupApps::Info> BackupApps::readKeptAppInfo(const QString &bundleID, const QString &root)
{
    const std::optional<QString> path = StorePath::of(root, {bundleID, StorePath::appSidecar});
    if (!path)
        return std::nullopt;
    // One byte more than allowed is asked for, to tell a file at the limit from a larger one:
    // 65,536 bytes are decoded, 65,537 are refused without reading the rest.
    const std::optional<QByteArray> bytes = readRegularFilePrefix(*path, sidecarLimit + 1);
    if (!bytes || bytes->size() > sidecarLimit)
        return std::nullopt;
    return decodeInfo(*bytes);
}

void BackupApps::writeKeptAppInfo(const Info &info, const QString &bundleID, const QString &root)
{
    const std::optional<QString> folder = StorePath::of(root, {bundleID});
    const std::optional<QString> path = StorePath::of(root, {bundleID, StorePath::appSidecar});
    // Only into an app folder that exists: a sidecar never makes one.
    if (!folder || !path || !DataBackup::isRealDirectory(*folder))
        return;
    // The next reconcile writes it again.
    if (const Result<void, FileError> written = AtomicFile::write(*path, encodeInfo(info)); !written)
        qCDebug(lcRollback).noquote() << "cannot write" << written.error().message();
}

// A root that cannot be listed gives no names, so a reconcile or a search for returned apps then
// does nothing.
QStringList BackupApps::keptAppFolderNames(const QString &root)
{
    QStringList names;
    const std::optional<QList<DataBackup::ListedEntry>> entries = DataBackup::listFolder(root);
    if (!entries)
        return names;
    for (const DataBackup::ListedEntry &entry : *entries) {
        if (entry.readable && entry.kind == DataBackup::ListedEntry::Kind::directory
            && StorePath::isSafeName(entry.name))
            names.append(entry.name);
    }
    return names;
}

void BackupApps::setIconRenderer(IconRenderer renderer)
{
    RendererSlot &slot = rendererSlot();
    std::lock_guard guard(slot.mutex);
    slot.renderer = std::move(renderer);
}

void BackupApps::saveKeptAppIcon(const QString &appPath, const QString &bundleID, const QString &root)
{
    const std::optional<QString> folder = StorePath::of(root, {bundleID});
    const std::optional<QString> path = StorePath::of(root, {bundleID, StorePath::appIcon});
    const IconRenderer render = iconRenderer();
    // The renderer must be tested before the call, since calling an empty std::function throws.
    if (!folder || !path || !render || !DataBackup::isRealDirectory(*folder))
        return;
    const QByteArray png = render(appPath);
    // An empty result means the icon could not be drawn. Nothing is written, so the next reconcile
    // finds no icon and tries again.
    if (png.isEmpty())
        return;
    if (const Result<void, FileError> written = AtomicFile::write(*path, png); !written)
        qCDebug(lcRollback).noquote() << "cannot write" << written.error().message();
}

std::optional<QString> BackupApps::keptAppIcon(const QString &bundleID, const QString &root)
{
    const std::optional<QString> path = StorePath::of(root, {bundleID, StorePath::appIcon});
    // Whatever is at the path counts as the icon; its content is not examined.
    if (!path || !StoreFiles::somethingAt(*path))
        return std::nullopt;
    return path;
}

} // namespace quillmoss
