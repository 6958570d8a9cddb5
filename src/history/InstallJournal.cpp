#include "history/InstallJournal.h"

#include "core/AtomicFile.h"
#include "core/DecodeError.h"
#include "core/JsonDecoder.h"
#include "core/JsonEncoder.h"
#include "core/KeptFile.h"
#include "core/Result.h"
#include "history/HistoryLog.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <algorithm>
#include <utility>

namespace quillmoss {

namespace {

InstallJournal::Record decodeJournalRecord(JsonDecoder &in)
{
    InstallJournal::Record record;
    record.entry = in.record(u"entry", decodeHistoryEntry);
    record.fromVersion = in.text(u"fromVersion");
    record.fromBuild = in.optionalText(u"fromBuild");
    return record;
}

void encodeJournalRecord(JsonEncoder &out, const InstallJournal::Record &record)
{
    out.record(u"entry", record.entry, encodeHistoryEntry);
    out.text(u"fromVersion", record.fromVersion);
    out.text(u"fromBuild", record.fromBuild);
}

std::optional<QList<InstallJournal::Record>> decodeJournal(const QByteArray &bytes, QString &reason)
{
    const Result<QJsonValue, DecodeError> parsed = parseJson(bytes);
    if (!parsed) {
        reason = parsed.error().message();
        return std::nullopt;
    }
    const Result<QList<InstallJournal::Record>, DecodeError> records =
        decodeValue(*parsed, jsonRead::array(jsonRead::record(decodeJournalRecord)), JsonDateForm::Iso8601);
    if (!records) {
        reason = records.error().message();
        return std::nullopt;
    }
    return records.value();
}

// What the file held stays for a look by hand; the journal only loses installs it cannot read.
void setAside(const QString &path)
{
    const QString aside = path + QStringLiteral(".unreadable");
    QFile::remove(aside);
    if (!QFile::rename(path, aside))
        qCWarning(lcHistory).noquote() << "could not set aside" << path;
}

QList<InstallJournal::Record> load(const QString &path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return {};
    const std::optional<QByteArray> bytes = readKeptFile(path, lcHistory);
    QString reason = QStringLiteral("it could not be read");
    std::optional<QList<InstallJournal::Record>> records;
    if (bytes)
        records = decodeJournal(*bytes, reason);
    if (records)
        return *records;
    qCWarning(lcHistory).noquote() << path << "is not readable, no install is recovered from it:" << reason;
    setAside(path);
    return {};
}

} // namespace

InstallJournal::InstallJournal(QString path)
    : m_path(std::move(path))
    , m_records(load(m_path))
{}

QList<InstallJournal::Record> InstallJournal::records() const
{
    std::lock_guard lock(m_mutex);
    return m_records;
}

bool InstallJournal::contains(const QUuid &id) const
{
    std::lock_guard lock(m_mutex);
    return std::any_of(m_records.cbegin(), m_records.cend(),
                       [&id](const Record &record) { return record.entry.id == id; });
}

bool InstallJournal::add(Record record)
{
    std::lock_guard lock(m_mutex);
    const auto same = std::find_if(m_records.begin(), m_records.end(),
                                   [&record](const Record &listed) { return listed.entry.id == record.entry.id; });
    if (same == m_records.end())
        m_records.append(std::move(record));
    else if (*same == record)
        return true;
    else
        *same = std::move(record);
    return write();
}

void InstallJournal::remove(const QList<QUuid> &ids)
{
    std::lock_guard lock(m_mutex);
    const qsizetype removed =
        m_records.removeIf([&ids](const Record &record) { return ids.contains(record.entry.id); });
    if (removed > 0)
        (void)write();
}

bool InstallJournal::write() const
{
    if (m_path.isEmpty())
        return false;
    QJsonArray items;
    for (const Record &record : m_records)
        items.append(encodeRecord(record, encodeJournalRecord, JsonDateForm::Iso8601));
    const Result<void, FileError> written =
        AtomicFile::write(m_path, QJsonDocument(items).toJson(QJsonDocument::Compact), AtomicFile::Folder::Create);
    if (!written)
        qCWarning(lcHistory).noquote() << "could not write" << m_path << ":" << written.error().reason;
    return bool(written);
}

} // namespace quillmoss
