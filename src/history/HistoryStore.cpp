#include "history/HistoryStore.h"

#include "core/DecodeError.h"
#include "core/JsonDecoder.h"
#include "core/KeptFile.h"
#include "core/Result.h"
#include "history/HistoryLog.h"
#include "platform/UserDefaults.h"
#include "platform/UserFolders.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonValue>
#include <QSet>

#include <algorithm>
#include <utility>

namespace quillmoss {

namespace {

constexpr qint64 secondsPerDay = 86400;
// Several stores in the same second (or aside copies a user keeps) get numbered names.
constexpr int maximumAsideNames = 100;

QString historyPath(const UserFolders &folders)
{
    const QString folder = folders.applicationSupport();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/history.json");
}

QString journalPath(const UserFolders &folders)
{
    const QString folder = folders.applicationSupport();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/installs-in-progress.json");
}

} // namespace

HistoryStore::HistoryStore(const UserFolders &folders, UserDefaults &defaults, const Clock &clock, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_clock(clock)
    , m_journal(journalPath(folders))
    , m_retention(storedRetention(defaults))
{
    const QString path = historyPath(folders);
    if (!path.isEmpty())
        m_writer.emplace(path, AtomicFile::Folder::Create);
    Loaded loaded = load(path);
    m_keep = loaded.keep;
    // Trimming what was loaded is not a change of its own: the file is rewritten only with
    // the next change.
    m_entries = prune(std::move(loaded.entries), m_retention, now());
}

HistoryStore::~HistoryStore()
{
    flush();
}

void HistoryStore::setEntries(QList<HistoryEntry> entries)
{
    if (entries == m_entries)
        return;
    m_entries = std::move(entries);
    emit entriesChanged();
}

bool HistoryStore::contains(const QUuid &id) const
{
    return std::any_of(m_entries.cbegin(), m_entries.cend(),
                       [&id](const HistoryEntry &entry) { return entry.id == id; });
}

void HistoryStore::settleJournal(const QUuid &id)
{
    if (!contains(id))
        m_journal.remove({id});
}

void HistoryStore::record(HistoryEntry entry)
{
    QList<HistoryEntry> list;
    list.reserve(m_entries.size() + 1);
    list.append(std::move(entry));
    list.append(m_entries);
    setEntries(prune(std::move(list), m_retention, now()));
    save(m_entries);
}

void HistoryStore::setRetention(Retention retention)
{
    if (retention != m_retention) {
        m_retention = retention;
        emit retentionChanged();
    }
    m_defaults.setInteger(retentionKey, static_cast<qint64>(retention));
    setEntries(prune(m_entries, m_retention, now()));
    save(m_entries);
}

void HistoryStore::restore(const QList<HistoryEntry> &entries)
{
    QSet<QUuid> listed;
    for (const HistoryEntry &entry : std::as_const(m_entries))
        listed.insert(entry.id);
    QList<HistoryEntry> combined = m_entries;
    for (const HistoryEntry &entry : entries) {
        if (listed.contains(entry.id))
            continue;
        listed.insert(entry.id);
        combined.append(entry);
    }
    std::stable_sort(combined.begin(), combined.end(),
                     [](const HistoryEntry &a, const HistoryEntry &b) { return a.date > b.date; });
    setEntries(prune(std::move(combined), m_retention, now()));
    save(m_entries);
}

QList<HistoryEntry> HistoryStore::entriesForItem(const QString &itemID) const
{
    QList<HistoryEntry> found;
    for (const HistoryEntry &entry : m_entries) {
        if (entry.itemID == itemID && !std::holds_alternative<HistoryEntry::Outcome::Failed>(entry.outcome.value)
            && entry.kind != HistoryEntry::Kind::data)
            found.append(entry);
    }
    return found;
}

void HistoryStore::save(const QList<HistoryEntry> &entries)
{
    if (!m_writer)
        return;
    std::optional<QByteArray> bytes = encodeHistoryFile(entries);
    if (!bytes)
        return;
    // Until the old file is safe, it is not replaced; the list stays in memory and the next
    // save tries again.
    if (!keepOriginal())
        return;
    m_writer->submit(std::move(*bytes), journalClearing(entries));
}

std::function<void()> HistoryStore::journalClearing(const QList<HistoryEntry> &entries)
{
    const QList<InstallJournal::Record> records = m_journal.records();
    if (records.isEmpty())
        return {};
    QSet<QUuid> listed;
    for (const HistoryEntry &entry : entries)
        listed.insert(entry.id);
    QList<QUuid> written;
    for (const InstallJournal::Record &record : records) {
        if (listed.contains(record.entry.id))
            written.append(record.entry.id);
    }
    if (written.isEmpty())
        return {};
    return [journal = &m_journal, written] { journal->remove(written); };
}

void HistoryStore::flush()
{
    if (m_writer)
        (void)m_writer->flush();
}

QList<HistoryEntry> HistoryStore::prune(QList<HistoryEntry> entries, Retention retention, Timestamp now)
{
    if (const std::optional<qint64> span = retentionSpan(retention)) {
        const double cutOff = now.secondsSinceReferenceDate - static_cast<double>(*span);
        entries.removeIf([cutOff](const HistoryEntry &entry) { return entry.date.secondsSinceReferenceDate < cutOff; });
    }
    if (entries.size() > maximumEntries)
        entries.erase(entries.begin() + maximumEntries, entries.end());
    return entries;
}

std::optional<HistoryStore::Retention> HistoryStore::retentionFromRawValue(qint64 days)
{
    for (Retention retention :
         {Retention::month, Retention::threeMonths, Retention::sixMonths, Retention::year, Retention::forever_}) {
        if (static_cast<qint64>(retention) == days)
            return retention;
    }
    return std::nullopt;
}

std::optional<qint64> HistoryStore::retentionSpan(Retention retention)
{
    if (retention == Retention::forever_)
        return std::nullopt;
    return static_cast<qint64>(retention) * secondsPerDay;
}

HistoryStore::Retention HistoryStore::storedRetention(const UserDefaults &defaults)
{
    // Anything but a known number of days, including a value of another kind, keeps a year.
    const std::optional<std::int64_t> days = defaults.integerValue(retentionKey);
    if (!days)
        return Retention::year;
    return retentionFromRawValue(*days).value_or(Retention::year);
}

HistoryStore::Loaded HistoryStore::load(const QString &path)
{
    if (path.isEmpty() || !QFileInfo(path).exists())
        return {};
    // The history starts empty and the file is set aside before the next save replaces it.
    const std::optional<QByteArray> bytes = readKeptFile(path, lcHistory);
    if (!bytes)
        return {{}, Keep::moveAside};
    const auto unreadable = [&path](const QString &reason) {
        qCWarning(lcHistory).noquote() << path << "is not readable, the history starts empty:" << reason;
        return Loaded{{}, Keep::moveAside};
    };
    const Result<QJsonValue, DecodeError> parsed = parseJson(*bytes);
    if (!parsed)
        return unreadable(parsed.error().message());
    if (!parsed->isArray())
        return unreadable(QStringLiteral("its top level is not a list"));

    Loaded loaded;
    const QJsonArray items = parsed->toArray();
    qsizetype skipped = 0;
    QString firstFailure;
    for (qsizetype index = 0; index < items.size(); ++index) {
        Result<HistoryEntry, DecodeError> entry =
            decodeValue(items.at(index), jsonRead::record(decodeHistoryEntry), JsonDateForm::Iso8601);
        if (entry) {
            loaded.entries.append(std::move(entry).value());
            continue;
        }
        loaded.keep = Keep::copyAside;
        if (skipped++ == 0)
            firstFailure = QStringLiteral("entry %1: %2").arg(index).arg(entry.error().message());
    }
    if (skipped > 0)
        qCWarning(lcHistory).noquote() << "skipped" << skipped << "unreadable entries of" << path << "; the first,"
                                       << firstFailure;
    return loaded;
}

bool HistoryStore::keepOriginal()
{
    if (m_keep == Keep::nothing)
        return true;
    const QString original = path();
    // Gone since it was read (removed by hand): there is nothing left to keep.
    if (!QFileInfo(original).exists()) {
        m_keep = Keep::nothing;
        return true;
    }
    const QString stamp = m_clock.now().toUTC().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString base =
        original + (m_keep == Keep::moveAside ? QStringLiteral(".unreadable-") : QStringLiteral(".skipped-")) + stamp;
    for (int attempt = 1; attempt <= maximumAsideNames; ++attempt) {
        const QString aside = attempt == 1 ? base : base + u'-' + QString::number(attempt);
        if (QFileInfo(aside).exists())
            continue;
        const bool kept = m_keep == Keep::moveAside ? QFile::rename(original, aside) : QFile::copy(original, aside);
        if (kept) {
            m_keep = Keep::nothing;
            return true;
        }
        return false;
    }
    return false;
}

Timestamp HistoryStore::now() const
{
    return Timestamp::fromDateTime(m_clock.now());
}

} // namespace quillmoss
