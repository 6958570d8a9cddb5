#pragma once

#include "history/HistoryEntry.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <mutex>
#include <optional>

namespace quillmoss {

// The app installs that passed their point of no return while their history entry may not be
// on disk yet, kept in one small file beside the history. A record reaches the disk before the
// install swaps anything and goes once the history file holds its entry, or once its job ended
// without one: a record that outlives its run tells the next start that an install may have
// landed unrecorded.
//
// Any thread: each call holds the lock for its whole write, so the file always matches the list.
class InstallJournal
{
public:
    struct Record {
        // The entry the history gets when the install lands, as it was known ahead (the
        // offered version as "to", an update as the outcome); its id is the entry's.
        HistoryEntry entry;
        // The app's version and build before the install: an app that is newer now landed.
        QString fromVersion;
        std::optional<QString> fromBuild;

        bool operator==(const Record &) const = default;
    };

    // Reads the records at `path`; an empty path keeps the journal in memory only. A file that
    // cannot be read is set aside and the journal starts empty.
    explicit InstallJournal(QString path);
    InstallJournal(const InstallJournal &) = delete;
    InstallJournal &operator=(const InstallJournal &) = delete;

    const QString &path() const { return m_path; }
    QList<Record> records() const;
    bool contains(const QUuid &id) const;

    // Lists `record` (in place of one with the same id) and answers whether it is on disk.
    bool add(Record record);
    // Drops the records of `ids`; nothing is written when none is listed.
    void remove(const QList<QUuid> &ids);

private:
    bool write() const;

    const QString m_path;
    mutable std::mutex m_mutex;
    QList<Record> m_records;
};

} // namespace quillmoss
