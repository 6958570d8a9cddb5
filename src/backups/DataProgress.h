#pragma once

#include <QMap>
#include <QObject>
#include <QString>

#include <optional>

namespace quillmoss {

// The progress of every running backup or restore of app data, by bundle id, for the views.
// Lives on the application's thread; copiers on other threads send their figures with report.
class DataProgress : public QObject
{
    Q_OBJECT

public:
    enum class Kind { backingUp, restoring };

    struct Entry {
        Kind kind = Kind::backingUp;
        // Bytes copied so far, and to copy (0 until known).
        qint64 done = 0;
        qint64 total = 0;

        friend bool operator==(const Entry &, const Entry &) = default;
    };
    using Entries = QMap<QString, Entry>;
    Q_PROPERTY(Entries entries READ entries WRITE setEntries NOTIFY entriesChanged)

    explicit DataProgress(QObject *parent = nullptr);

    // The one instance, made on first use on the application's thread and never destroyed.
    static DataProgress &shared();

    const Entries &entries() const { return m_entries; }
    // Signals only when the entries change.
    void setEntries(const Entries &entries);

    // All but report run on the object's thread.

    // A copy starts: its entry is (kind, 0, 0), whatever was there.
    void begin(const QString &bundleID, Kind kind);
    // From any thread: `update` runs later on the object's thread; nothing waits for it.
    void report(const QString &bundleID, qint64 done, qint64 total);
    // Only while the copy's entry exists, so a report that arrives after `clear` is dropped;
    // `done` never goes back, so a late smaller figure does not move the bar backwards.
    void update(const QString &bundleID, qint64 done, qint64 total);
    void clear(const QString &bundleID);
    std::optional<Entry> entry(const QString &bundleID) const;

Q_SIGNALS:
    void entriesChanged();

private:
    Entries m_entries;
};

} // namespace quillmoss
