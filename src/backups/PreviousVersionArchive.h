#pragma once

#include "backups/DataOutcome.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

namespace quillmoss {

class AppDataBackups;
class Archiver;
class BackupHousekeeping;
class Clock;
class FileCloner;
class PrivateSize;
class ProcessTable;
class RollbackStore;
class UpdateSpace;
class UserDefaults;
class VolumeInfo;

// Keeps the version of an app that an update is about to replace. The copy is staged first in
// <root>/.staging/<UUID>/ ("<label>.zip", its settings and, when data backups cover the app, its
// data), and only a successful install commits it into the app's folder of the store, where it
// becomes a kept version; a failed or cancelled install drops the staging folder
// (removeContainingFolder). Each step takes the staged archive as it was answered, and does
// nothing without one.
//
// The calls run from the main thread (the store's root is read from the defaults); the file
// work runs on the thread pool. Everything handed in must outlive the object and its calls.
class PreviousVersionArchive
{
public:
    // How long a pre-update snapshot waits for the app to quit.
    static constexpr std::chrono::seconds appStopLimit{5};

    struct Services {
        const RollbackStore &store;
        const AppDataBackups &data;
        const UserDefaults &defaults;
        UpdateSpace &space;
        const Archiver &archiver;
        // The preferences tool ("/usr/bin/defaults" of the tool table).
        QString defaultsTool;
        const VolumeInfo &volumes;
        const PrivateSize &sizes;
        const FileCloner &cloner;
        const ProcessTable &processes;
        Clock &clock;
        // The store's housekeeping pass, run after every commit when given.
        BackupHousekeeping *housekeeping = nullptr;
    };

    explicit PreviousVersionArchive(Services services);

    // Zips the installed app into a new staging folder with its exported preferences and
    // answers the archive. The staging goes into the store when it is available, else into the
    // default root, from which the commit discards it (the store's absence is the reason left
    // for the app). Nothing when the copy is not kept: an app too large, too little room or a
    // store that cannot be written (the reason is left in UpdateSpace's skip table, replacing an
    // older one, and logged), or the zip failing (nothing is left behind then). `extraBytes`:
    // what the update will still put on the store's volume (0 when unknown).
    QCoro::Task<std::optional<QString>> archivePreviousVersion(QString appPath, QString bundleID, qint64 extraBytes);

    // Adds the app's data beside the staged archive, as "<label>.data", when data backups cover
    // the app; its outcome is noted for the install to explain (noteBeforeUpdateOutcome).
    // driveMissing when the archive is not staged in the store available now, appOpen when the
    // app still runs after appStopLimit, lowSpace when its volume lacks the room; no progress is
    // shown for these.
    QCoro::Task<void> snapshotDataBeforeUpdate(std::optional<QString> stagedArchive, QString appPath, QString bundleID);

    // Moves the staged archive and its companions into the app's folder of the store, each
    // renamed over the one of the same label there in one step, dates them now, drops the
    // staging folder, removes data-only snapshots the new data duplicates, keeps the app's
    // newest versions up to the kept-version count, runs the housekeeping pass, trims the
    // store's data to its budget and bumps BackupState. An archive not staged in the store available
    // now is discarded with its staging folder. When the archive cannot be renamed (another
    // volume among others) nothing changes: the earlier kept version stays, and so does the
    // staging folder, for the sweep of old staging folders.
    QCoro::Task<void> commitArchivedVersion(std::optional<QString> stagedArchive, QString bundleID);

private:
    QCoro::Task<DataBackup::Outcome> beforeUpdateOutcome(QString stagedArchive, QString appPath, QString bundleID);

    Services m_services;
};

} // namespace quillmoss
