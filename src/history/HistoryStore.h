#pragma once

#include "core/Clock.h"
#include "core/SerialFileWriter.h"
#include "core/Timestamp.h"
#include "history/HistoryEntry.h"
#include "history/InstallJournal.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace quillmoss {

class UserDefaults;
class UserFolders;

// The history of the whole program, newest first, kept in "history.json" in the program's
// Application Support folder and trimmed by the user's retention and to 2,000 entries. The
// only reader and writer of that file; lives on the main thread.
//
// Every change rewrites the whole file off the main thread, one write at a time, atomically;
// a failed write leaves the previous file and the next change tries again. History is never
// thrown away behind the user's back: a file that cannot be read as a list is moved aside,
// and a file with entries that could not be read is copied aside, before it is first replaced.
//
// Beside the file lies the journal of installs whose entry may not be on disk yet: a save
// drops the journal's records of the entries it wrote once they are on disk.
class HistoryStore : public QObject
{
    Q_OBJECT
public:
    // How long entries are kept; the raw value is the number of days (0: for ever). Qt
    // defines `forever` as a loop keyword, hence the trailing underscore.
    enum class Retention { month = 30, threeMonths = 90, sixMonths = 180, year = 365, forever_ = 0 };

    static constexpr qsizetype maximumEntries = 2000;
    static inline const QString retentionKey = QStringLiteral("historyKeepDays");

    // Reads the retention from `defaults` and the entries from the file, pruned against
    // `clock`'s present; writes nothing yet. All three must outlive the store.
    HistoryStore(const UserFolders &folders, UserDefaults &defaults, const Clock &clock, QObject *parent = nullptr);
    // Waits until every save is on disk (or has failed).
    ~HistoryStore() override;
    HistoryStore(const HistoryStore &) = delete;
    HistoryStore &operator=(const HistoryStore &) = delete;

    // Empty when the Application Support folder is unknown; nothing is then read or written.
    const QString &path() const { return m_writer ? m_writer->path() : m_noPath; }

    const QList<HistoryEntry> &entries() const { return m_entries; }
    bool contains(const QUuid &id) const;
    // Usable from any thread; see InstallJournal.
    InstallJournal &journal() { return m_journal; }
    // The job of the journal's record `id` ended: the record goes now unless an entry with its
    // id is listed, whose save drops it once it is on disk.
    void settleJournal(const QUuid &id);
    // Replaces the list as it is, without pruning or saving (clearing is this and then save).
    // Observers hear of it only when the list changed.
    void setEntries(QList<HistoryEntry> entries);
    Retention retention() const { return m_retention; }

    // Puts `entry` first whatever its date, prunes and saves.
    void record(HistoryEntry entry);
    // Stores the choice under "historyKeepDays" even when it did not change, prunes and saves.
    void setRetention(Retention retention);
    // Merges earlier entries back (the undo of clearing): entries whose id is already listed
    // are left out, the rest sorted in by date, newest first (current entries ahead of
    // restored ones of the same date); then prunes and saves.
    void restore(const QList<HistoryEntry> &entries);
    // One app's or tool's entries, newest first, without failures and data entries.
    QList<HistoryEntry> entriesForItem(const QString &itemID) const;

    // Writes `entries` in the background.
    void save(const QList<HistoryEntry> &entries);
    // Blocks until every save so far is on disk or has failed: for quitting and for tests.
    void flush();

    // The entries kept of `entries` with `retention` at `now`: those not older than the
    // retention's span (one exactly at the cut-off stays), then at most the first 2,000.
    static QList<HistoryEntry> prune(QList<HistoryEntry> entries, Retention retention, Timestamp now);

    // The retention of a stored number of days; any number but the five is nothing.
    static std::optional<Retention> retentionFromRawValue(qint64 days);
    // Seconds an entry is kept; nothing for `forever_`.
    static std::optional<qint64> retentionSpan(Retention retention);

signals:
    void entriesChanged();
    void retentionChanged();

private:
    // What the file held that the next save must not silently destroy.
    enum class Keep { nothing, moveAside, copyAside };

    struct Loaded {
        QList<HistoryEntry> entries;
        Keep keep = Keep::nothing;
    };

    static Retention storedRetention(const UserDefaults &defaults);
    static Loaded load(const QString &path);
    std::function<void()> journalClearing(const QList<HistoryEntry> &entries);
    bool keepOriginal();
    Timestamp now() const;

    UserDefaults &m_defaults;
    const Clock &m_clock;
    const QString m_noPath;
    // Before the writer, which calls into it until the writer is gone.
    InstallJournal m_journal;
    std::optional<SerialFileWriter> m_writer;
    QList<HistoryEntry> m_entries;
    Retention m_retention = Retention::year;
    Keep m_keep = Keep::nothing;
};

} // namespace quillmoss
