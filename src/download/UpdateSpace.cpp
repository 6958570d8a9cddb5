#include "download/UpdateSpace.h"

#include "core/Async.h"
#include "core/TemporaryFolder.h"
#include "download/DownloadLog.h"
#include "platform/VolumeInfo.h"
#include "platform/VolumeSpace.h"
#include "records/AppLocale.h"
#include "records/ByteCountText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <vector>

namespace quillmoss {

namespace {

constexpr qint64 largest = std::numeric_limits<qint64>::max();
constexpr qint64 smallest = std::numeric_limits<qint64>::min();

qint64 add(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? largest : smallest;
    return sum;
}

qint64 subtract(qint64 a, qint64 b)
{
    qint64 difference = 0;
    if (__builtin_sub_overflow(a, b, &difference))
        return b < 0 ? largest : smallest;
    return difference;
}

qint64 withMargin(qint64 need)
{
    return add(need, std::min(std::max<qint64>(need, 0), UpdateSpace::marginLimitBytes));
}

qint64 allocatedBytes(const struct stat &item)
{
    const auto blocks = static_cast<unsigned long long>(std::max<blkcnt_t>(item.st_blocks, 0));
    return blocks > static_cast<unsigned long long>(largest / 512) ? largest : static_cast<qint64>(blocks * 512);
}

// Sums the entries of one folder into `total` and queues its subfolders. The folder is opened
// without following a link in its last step; a folder that cannot be read adds nothing.
bool addFolder(const QByteArray &folder, qint64 &total, std::vector<QByteArray> &pending)
{
    const int descriptor = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    DIR *entries = ::fdopendir(descriptor);
    if (!entries) {
        ::close(descriptor);
        return false;
    }
    while (const dirent *entry = ::readdir(entries)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        struct stat item {};
        if (::fstatat(descriptor, entry->d_name, &item, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        total = add(total, allocatedBytes(item));
        if (S_ISDIR(item.st_mode))
            pending.push_back(folder + '/' + entry->d_name);
    }
    ::closedir(entries);
    return true;
}

// The item itself when it exists, else the nearest folder above it that does. A relative
// path, the empty one included, is read from the working folder. The walk ends at the top
// even where nothing exists, as the top is its own parent.
QString nearestExisting(const QString &path)
{
    QString current = QDir::cleanPath(path.isEmpty() ? QDir::currentPath() : QFileInfo(path).absoluteFilePath());
    while (!QFileInfo::exists(current)) {
        const QString parent = QFileInfo(current).path();
        if (parent == current)
            break;
        current = parent;
    }
    return current;
}

} // namespace

QString UpdateSpace::BackupSkip::message(const QLocale &locale) const
{
    switch (kind) {
    case Case::tooLarge:
        return QCoreApplication::translate("Quillmoss", "Previous version not kept: %1, over the %2 limit.")
            .arg(fileByteCount(bytes, locale), fileByteCount(keepLimitBytes, locale));
    case Case::notWritable:
        return QCoreApplication::translate("Quillmoss", "Previous version not kept: the backup location can’t be "
                                                        "written to.");
    case Case::unavailable:
        return QCoreApplication::translate("Quillmoss", "Previous version not kept: the backup location isn’t "
                                                        "available.");
    case Case::lowSpace:
        break;
    }
    return QCoreApplication::translate("Quillmoss", "Previous version not kept: not enough free space for a copy.");
}

QString UpdateSpace::BackupSkip::message(const UserDefaults &appDefaults, const UserDefaults &globalDefaults) const
{
    return message(currentAppLocale(appDefaults, globalDefaults));
}

std::optional<qint64> UpdateSpace::allocatedSize(const QString &path)
{
    qint64 total = 0;
    std::vector<QByteArray> pending;
    if (!addFolder(QFile::encodeName(path), total, pending)) {
        qCWarning(lcDownload).noquote() << "Cannot measure" << path << ":" << qt_error_string(errno);
        return std::nullopt;
    }
    while (!pending.empty()) {
        const QByteArray folder = std::move(pending.back());
        pending.pop_back();
        addFolder(folder, total, pending);
    }
    return total;
}

std::optional<qint64> UpdateSpace::availableCapacity(const QString &path)
{
    const QString existing = nearestExisting(path);
    const std::optional<qint64> capacity = availableBytes(existing);
    if (!capacity)
        qCWarning(lcDownload).noquote() << "Cannot read the free space of the volume holding" << existing;
    return capacity;
}

std::optional<qint64> UpdateSpace::availableCapacity(const QString &path, const VolumeInfo &volumes)
{
    const QString existing = nearestExisting(path);
    const std::optional<VolumeInfo::Facts> facts = volumes.facts(existing);
    if (!facts) {
        qCWarning(lcDownload).noquote() << "Cannot read the free space of the volume holding" << existing;
        return std::nullopt;
    }
    return facts->availableBytes;
}

bool UpdateSpace::isWritable(const QString &path, const VolumeInfo &volumes)
{
    const QString existing = nearestExisting(path);
    const std::optional<VolumeInfo::Facts> facts = volumes.facts(existing);
    return !(facts && facts->readOnly) && volumes.isWritable(existing);
}

QString UpdateSpace::volumePath(const QString &path)
{
    const QString existing = nearestExisting(path);
    const QString mountPoint = VolumeInfo::mountPointOf(existing);
    return mountPoint.isEmpty() ? existing : mountPoint;
}

UpdateSpace::ByVolume UpdateSpace::neededBytesByVolume(std::optional<qint64> expectedDownloadBytes, qint64 appBytes,
                                                       const QString &appVolume, const QString &temporaryVolume)
{
    ByVolume needs;
    needs[appVolume] = add(needs[appVolume], std::max<qint64>(appBytes, 0));
    const qint64 download = std::max<qint64>(expectedDownloadBytes.value_or(0), 0);
    needs[temporaryVolume] = add(needs[temporaryVolume], download);
    return needs;
}

UpdateSpace::Check UpdateSpace::checkNeeds(const ByVolume &needs, const ByVolume &freeBytes,
                                           const ByVolume &reservedByOthers)
{
    for (const auto &[volume, need] : needs) {
        const auto free = freeBytes.find(volume);
        if (need <= 0 || free == freeBytes.end())
            continue;
        const auto reserved = reservedByOthers.find(volume);
        const qint64 others = reserved == reservedByOthers.end() ? 0 : reserved->second;
        const qint64 available = std::max<qint64>(subtract(free->second, others), 0);
        const qint64 required = withMargin(need);
        if (available < required)
            return {required, available, false};
    }
    return {};
}

std::optional<UpdateSpace::BackupSkip> UpdateSpace::backupSkip(qint64 appBytes, std::optional<qint64> freeBytes,
                                                               qint64 pendingBytes)
{
    if (appBytes > keepLimitBytes)
        return BackupSkip::tooLarge(appBytes);
    if (!freeBytes)
        return std::nullopt;
    const qint64 need = pendingBytes > 0 ? add(appBytes, pendingBytes) : appBytes;
    if (*freeBytes < withMargin(need))
        return BackupSkip::lowSpace();
    return std::nullopt;
}

UpdateSpace::Check UpdateSpace::reserve(const QString &bundleIdentifier, const ByVolume &needs,
                                        const ByVolume &freeBytes)
{
    const std::lock_guard lock(m_reservationsLock);
    ByVolume reservedByOthers;
    for (const auto &[owner, reserved] : m_reservations) {
        if (owner == bundleIdentifier)
            continue;
        for (const auto &[volume, bytes] : reserved)
            reservedByOthers[volume] = add(reservedByOthers[volume], bytes);
    }
    const Check check = checkNeeds(needs, freeBytes, reservedByOthers);
    if (check.ok)
        m_reservations[bundleIdentifier] = needs;
    return check;
}

QCoro::Task<UpdateSpace::SpaceCheck> UpdateSpace::spaceCheck(QString appPath, QString bundleIdentifier,
                                                             std::optional<qint64> expectedDownloadBytes)
{
    auto check = [this, appPath, bundleIdentifier, expectedDownloadBytes] {
        const std::optional<qint64> measured = allocatedSize(appPath);
        if (measured)
            rememberAppSize(bundleIdentifier, appPath, *measured);
        const qint64 appBytes = measured.value_or(0);

        const QString appFolder = QFileInfo(appPath).absolutePath();
        const QString temporary = temporaryFolder();
        const QString appVolume = volumePath(appFolder);
        const QString temporaryVolume = volumePath(temporary);
        // A volume whose room cannot be read is not checked.
        ByVolume freeBytes;
        const std::pair<QString, QString> volumes[] = {{appVolume, appFolder}, {temporaryVolume, temporary}};
        for (const auto &[volume, folder] : volumes) {
            if (const auto capacity = availableCapacity(folder))
                freeBytes[volume] = *capacity;
            else
                freeBytes.erase(volume);
        }
        const ByVolume needs = neededBytesByVolume(expectedDownloadBytes, appBytes, appVolume, temporaryVolume);
        const Check reserved = reserve(bundleIdentifier, needs, freeBytes);
        return SpaceCheck{appBytes, reserved.required, reserved.available, reserved.ok};
    };
    co_return co_await runOffMain(std::move(check));
}

std::optional<qint64> UpdateSpace::cachedAppSize(const QString &appPath, const QString &bundleIdentifier) const
{
    {
        const std::lock_guard lock(m_appSizesLock);
        const auto cached = m_appSizes.find(bundleIdentifier);
        if (cached != m_appSizes.end() && cached->second.path == appPath)
            return cached->second.bytes;
    }
    return allocatedSize(appPath);
}

void UpdateSpace::rememberAppSize(const QString &bundleIdentifier, const QString &appPath, qint64 bytes)
{
    const std::lock_guard lock(m_appSizesLock);
    m_appSizes.insert_or_assign(bundleIdentifier, AppSize{appPath, bytes});
}

void UpdateSpace::releaseReservation(const QString &bundleIdentifier)
{
    {
        const std::lock_guard lock(m_reservationsLock);
        m_reservations.erase(bundleIdentifier);
    }
    const std::lock_guard lock(m_appSizesLock);
    m_appSizes.erase(bundleIdentifier);
}

std::optional<UpdateSpace::ByVolume> UpdateSpace::reservation(const QString &bundleIdentifier) const
{
    const std::lock_guard lock(m_reservationsLock);
    const auto found = m_reservations.find(bundleIdentifier);
    if (found == m_reservations.end())
        return std::nullopt;
    return found->second;
}

void UpdateSpace::setBackupSkip(const QString &bundleIdentifier, BackupSkip skip)
{
    const std::lock_guard lock(m_backupSkipsLock);
    m_backupSkips.insert_or_assign(bundleIdentifier, skip);
}

std::optional<UpdateSpace::BackupSkip> UpdateSpace::takeBackupSkip(const QString &bundleIdentifier)
{
    const std::lock_guard lock(m_backupSkipsLock);
    const auto found = m_backupSkips.find(bundleIdentifier);
    if (found == m_backupSkips.end())
        return std::nullopt;
    const BackupSkip skip = found->second;
    m_backupSkips.erase(found);
    return skip;
}

} // namespace quillmoss
