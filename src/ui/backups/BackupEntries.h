#pragma once

#include "ui/backups/BackupEntryLine.h"
#include "ui/backups/BackupGroups.h"

#include <QDateTime>
#include <QLocale>
#include <QSet>
#include <QString>
#include <QTimeZone>

namespace quillmoss {

// The dated lines of an open group's detail: what each holds, its size and the one action that
// applies to it. Pure functions of the group.
class BackupEntries
{
public:
    enum class Action { none, restoreData, reinstall };

    // Every kept version, then the data-only snapshot, newest first; equal dates keep that order.
    static QList<BackupGroups::Entry> entries(const BackupGroups::AppGroup &group);
    // "Newer", "Data" and the snapshot's kind, those that apply, joined by " · ".
    static QString note(const BackupGroups::Entry &entry);
    // The archive's size and the data's logical size.
    static qint64 size(const BackupGroups::Entry &entry);
    // The entry's data has a manifest to show the contents of.
    static bool hasContents(const BackupGroups::Entry &entry);
    // Reinstall a removed app from a kept version, or restore an installed app's data; never
    // for a kept newer copy.
    static Action action(const BackupGroups::AppGroup &group, const BackupGroups::Entry &entry);
    static QString actionTitle(Action action);

    struct Context {
        QDateTime now;
        QLocale locale;
        QTimeZone zone;
        // Entry ids whose contents are shown.
        QSet<QString> expanded;
    };
    // The line of each entry, with its data's contents where it has a manifest.
    static QList<BackupEntryLine> rows(const BackupGroups::AppGroup &group, const Context &context);
};

} // namespace quillmoss
