#pragma once

#include "backups/RestoreError.h"
#include "core/Result.h"
#include "core/Timestamp.h"

#include <QByteArray>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>

namespace quillmoss {

class Archiver;
class Clock;
class RollbackStore;

// What the store remembers of the apps it keeps versions and data of, so that an app the user
// deleted still shows by name and icon and can be installed again: a record and an icon beside
// the kept items of each app folder, brought up to date after every scan, and the reinstall
// from a kept archive.
//
// The operations that take a root are plain file work for any thread; the others read the root
// in force (backupsRoot) from the defaults on the main thread and do their file work on the
// thread pool. Writes hold the store's lock, and each change bumps BackupState.
class BackupApps
{
public:
    // ".quillmoss-app.json" of an app folder.
    struct Info {
        // The app's display name when last seen installed.
        QString name;
        // The bundle's file name, "Example.app".
        QString fileName;
        // When a reconcile first found the app gone.
        std::optional<Timestamp> removedAt;
        // When a reconcile found the removed app installed again.
        std::optional<Timestamp> returnedAt;
        // The user dealt with the returned app.
        std::optional<bool> returnHandled;

        friend bool operator==(const Info &, const Info &) = default;
    };

    // An installed app as the scan found it.
    struct InstalledApp {
        QString name;
        QString bundlePath;
    };
    // By bundle identifier.
    using InstalledApps = QMap<QString, InstalledApp>;

    // Draws the icon of the bundle at a path as PNG bytes, 128 × 128 RGBA; empty when it cannot.
    using IconRenderer = std::function<QByteArray(const QString &bundlePath)>;

    // How long a returned app waits for the user's decision about its data.
    static constexpr std::chrono::seconds returnWaitLimit{604'800};

    BackupApps(const RollbackStore &store, const Archiver &archiver, Clock &clock);

    // Brings every sidecar up to date with the installed apps.
    QCoro::Task<void> updateKeptAppSidecars(InstalledApps installed);
    // The apps whose return waits for the user.
    QCoro::Task<QSet<QString>> returnedAppIDs() const;
    // Notes that the user dealt with the returned app.
    QCoro::Task<void> markReturnHandled(QString bundleID);
    // Installs the app kept in `archive` into `destination` ("/Applications"); see the static form.
    QCoro::Task<Result<QString, RestoreError>> restoreKeptApp(QString archive, QString bundleID,
                                                              QString destination) const;

    // One reconcile of every app folder of `root` (see the state table in the tests).
    static void reconcileKeptAppSidecars(const InstalledApps &installed, const QString &root, Timestamp now);
    // The returned apps of `root` that wait and have a complete data backup.
    static QSet<QString> returnedAppIDs(const QString &root, Timestamp now);
    static bool isReturnWaiting(const QString &bundleID, const QString &root, Timestamp now);
    static bool isRecentlyRemovedOrReturned(const std::optional<Info> &info, Timestamp now);
    // Sets `returnHandled` in a readable sidecar; changes nothing else.
    static void markReturnHandled(const QString &bundleID, const QString &root);

    // The sidecar's bytes: one compact JSON object, absent fields left out, dates in seconds
    // since 2001.
    static QByteArray encodeInfo(const Info &info);
    // Nothing for bytes that do not decode or lack the name or file name.
    static std::optional<Info> decodeInfo(const QByteArray &json);
    static std::optional<Info> readKeptAppInfo(const QString &bundleID, const QString &root);
    // Written only into an app folder that exists; failures are ignored.
    static void writeKeptAppInfo(const Info &info, const QString &bundleID, const QString &root);
    // The folders of `root` that are not hidden, in listing order.
    static QStringList keptAppFolderNames(const QString &root);

    // The renderer the program set; none draws nothing, and the next reconcile tries again.
    static void setIconRenderer(IconRenderer renderer);
    static void saveKeptAppIcon(const QString &appPath, const QString &bundleID, const QString &root);
    static std::optional<QString> keptAppIcon(const QString &bundleID, const QString &root);

    // Unzips `archive` in a work folder on `destination`'s volume and moves the app in it to
    // `destination`, never over anything there: fileReadCorruptFile when the archive does not
    // unpack, fileNoSuchFile when it holds no app or one with another identifier than
    // `bundleID`, fileWriteFileExists when the name is taken. The work folder is always removed.
    // Blocking.
    static Result<QString, RestoreError> restoreKeptApp(const QString &archive, const QString &bundleID,
                                                        const QString &destination, const Archiver &archiver);

private:
    const RollbackStore &m_store;
    const Archiver &m_archiver;
    Clock &m_clock;
};

} // namespace quillmoss
