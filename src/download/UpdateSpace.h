#pragma once

#include <QLocale>
#include <QString>
#include <qcoro/qcorotask.h>

#include <map>
#include <mutex>
#include <optional>

namespace quillmoss {

class UserDefaults;
class VolumeInfo;

// Whether an update has room to run, and whether the previous version of an app may be kept.
// Updates run side by side, so each one that passes the space check reserves what it needs on
// each volume until its install ends, and the next check counts those reservations as spent.
// One instance serves the program; its three tables each have their own lock, none is held
// with another, across a wait or over a walk of the disk. Callable from any thread. Byte
// figures are decimal; sums stop at the largest 64-bit value rather than wrapping, since sizes
// come from feeds.
class UpdateSpace
{
public:
    // A kept copy may be at most this large.
    static constexpr qint64 keepLimitBytes = 5'000'000'000;
    // Every need is checked with a margin of itself, up to this.
    static constexpr qint64 marginLimitBytes = 1'000'000'000;

    // Why the previous version was not kept: too large to copy, too little room for it, a store
    // that refuses writing, or a store that cannot be reached (its drive gone, or being moved).
    struct BackupSkip {
        enum class Case { tooLarge, lowSpace, notWritable, unavailable };

        static BackupSkip tooLarge(qint64 bytes) { return {Case::tooLarge, bytes}; }
        static BackupSkip lowSpace() { return {Case::lowSpace, 0}; }
        static BackupSkip notWritable() { return {Case::notWritable, 0}; }
        static BackupSkip unavailable() { return {Case::unavailable, 0}; }

        // The history note, in the app language `locale`.
        QString message(const QLocale &locale) const;
        // The same in the app language of this moment.
        QString message(const UserDefaults &appDefaults, const UserDefaults &globalDefaults) const;

        Case kind = Case::lowSpace;
        // For tooLarge: the app's allocated size.
        qint64 bytes = 0;

        friend bool operator==(const BackupSkip &, const BackupSkip &) = default;
    };

    // Bytes by volume path, in the order of the paths' text.
    using ByVolume = std::map<QString, qint64>;

    // The first volume short of room, or (0, 0, ok).
    struct Check {
        qint64 required = 0;
        qint64 available = 0;
        bool ok = true;

        friend bool operator==(const Check &, const Check &) = default;
    };

    struct SpaceCheck {
        qint64 appBytes = 0;
        qint64 required = 0;
        qint64 available = 0;
        bool ok = true;
    };

    // The blocks allocated to everything below `path` (the item itself not counted), walked
    // without following links; items that cannot be read are left out. Nothing when `path` is
    // not a folder that can be read. Blocking.
    static std::optional<qint64> allocatedSize(const QString &path);
    // The bytes an unprivileged writer may use on the volume of the nearest existing item at or
    // above `path`; nothing when it cannot be asked.
    static std::optional<qint64> availableCapacity(const QString &path);
    // The same, asked of `volumes`.
    static std::optional<qint64> availableCapacity(const QString &path, const VolumeInfo &volumes);
    // Whether this process may write at the nearest existing item at or above `path`: its volume
    // is not mounted read-only and the system's access check lets it write there.
    static bool isWritable(const QString &path, const VolumeInfo &volumes);
    // The mount point of the volume holding the nearest existing item at or above `path`, or
    // that item's own path when the volume cannot be told.
    static QString volumePath(const QString &path);

    // The app's size on its volume and the download's on the temporary one, summed when they
    // are one volume.
    static ByVolume neededBytesByVolume(std::optional<qint64> expectedDownloadBytes, qint64 appBytes,
                                        const QString &appVolume, const QString &temporaryVolume);
    // Each volume with a need and a known free figure must have the need plus its margin left
    // after what others reserved there.
    static Check checkNeeds(const ByVolume &needs, const ByVolume &freeBytes, const ByVolume &reservedByOthers);
    // Whether the previous version may be kept (nothing) or why not.
    static std::optional<BackupSkip> backupSkip(qint64 appBytes, std::optional<qint64> freeBytes, qint64 pendingBytes);

    // checkNeeds against every other app's reservation, and the app's needs stored as its
    // reservation when they pass, all under one holding of the reservations' lock, so two
    // updates checking at once cannot both spend the same bytes.
    Check reserve(const QString &bundleIdentifier, const ByVolume &needs, const ByVolume &freeBytes);
    // Measures the app (keeping the size for cachedAppSize), reads the free space of its folder's
    // volume and of the temporary folder's, and reserves. Runs the walk off the calling thread;
    // the instance must outlive the task.
    QCoro::Task<SpaceCheck> spaceCheck(QString appPath, QString bundleIdentifier,
                                       std::optional<qint64> expectedDownloadBytes);
    // The size the space check measured for this app at this path, else a new measurement.
    std::optional<qint64> cachedAppSize(const QString &appPath, const QString &bundleIdentifier) const;
    // Keeps a measured size for cachedAppSize, replacing the app's earlier one.
    void rememberAppSize(const QString &bundleIdentifier, const QString &appPath, qint64 bytes);
    // Ends the app's reservation and forgets its measured size.
    void releaseReservation(const QString &bundleIdentifier);
    // The app's reservation, while it holds one.
    std::optional<ByVolume> reservation(const QString &bundleIdentifier) const;

    void setBackupSkip(const QString &bundleIdentifier, BackupSkip skip);
    // The reason stored for the app, removed as it is taken.
    std::optional<BackupSkip> takeBackupSkip(const QString &bundleIdentifier);

private:
    struct AppSize {
        QString path;
        qint64 bytes = 0;
    };

    mutable std::mutex m_reservationsLock;
    std::map<QString, ByVolume> m_reservations;
    mutable std::mutex m_appSizesLock;
    std::map<QString, AppSize> m_appSizes;
    std::mutex m_backupSkipsLock;
    std::map<QString, BackupSkip> m_backupSkips;
};

} // namespace quillmoss
