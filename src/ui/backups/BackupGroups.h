#pragma once

#include "backups/BackupApps.h"
#include "backups/KeptVersions.h"
#include "records/AppRecord.h"

#include <QCollator>
#include <QList>
#include <QLocale>
#include <QString>

#include <optional>

namespace quillmoss {

class PrivateSize;

// One group per app that has anything in the backup store, joined with the app's record when
// it is installed and with the sidecar the store keeps for removed apps; newest first. A pure
// function of a store root and the records: it lists manifests and data trees, so it runs off
// the main thread, and the records come in with their display names already resolved there.
class BackupGroups
{
public:
    // A scanned record with its display name in the app language.
    struct NamedRecord {
        AppRecord record;
        QString displayName;
    };

    struct AppGroup {
        // The bundle identifier; unique within one list.
        QString id;
        // Newest first, the kept newer copies included.
        QList<Backup> backups;
        std::optional<Snapshot> snapshot;
        std::optional<AppRecord> record;
        std::optional<BackupApps::Info> info;
        // The record's display name; empty without a record.
        QString displayName;
        // The store held a complete data backup of the app; read only where it can matter
        // (installed, back and not handled), false elsewhere.
        bool hasCompleteData = false;
        // The icon the store keeps for the app, when the file is there.
        std::optional<QString> keptIcon;

        // The display name, else the sidecar's name, else the id.
        QString name() const;
        // The later of the newest kept item's date and the snapshot's.
        Timestamp latestDate() const;
        // `backups` without the kept newer copies.
        QList<Backup> keptVersions() const;
        // Installed now, seen back, not handled, with complete data.
        bool returnedWithData() const;
        bool isInstalled() const { return record.has_value(); }
    };

    // One dated line of a group's detail.
    struct Entry {
        // The archive or the snapshot folder.
        QString id;
        Timestamp date;
        std::optional<Backup> backup;
        std::optional<DataBackup::Summary> data;

        // Newer first; equal dates keep their order through a stable sort.
        static bool sortsBefore(const Entry &a, const Entry &b) { return a.date > b.date; }
    };

    // Numeric and case-insensitive in `locale`; the C locale, which has neither, sorts as US
    // English does.
    static QCollator nameCollator(const QLocale &locale);
    // Newer latest date first; then names in `collator`'s order; then ids by code unit.
    static bool sortsBefore(const AppGroup &a, const AppGroup &b, const QCollator &collator);

    // Every kept version's size, kept newer copies included.
    static qint64 versionsTotal(const QList<AppGroup> &groups);
    // The real size of the data kept with versions and of each newest data-only snapshot.
    static qint64 dataTotal(const QList<AppGroup> &groups);

    // The groups of the store at `root` (none when it cannot be listed), in page order.
    static QList<AppGroup> build(const QString &root, const QList<NamedRecord> &records, const QLocale &locale,
                                 const PrivateSize &sizes);
};

} // namespace quillmoss
