#include "records/ScanCache.h"

#include "core/JsonDecoder.h"
#include "core/JsonEncoder.h"
#include "core/KeptFile.h"
#include "platform/UserFolders.h"
#include "records/RecordCodec.h"
#include "records/RecordsLog.h"

#include <QJsonDocument>

#include <cmath>
#include <utility>

namespace quillmoss {

namespace {

QString cachePath(const UserFolders &folders)
{
    const QString folder = folders.applicationSupport();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/lastscan.json");
}

ScanCache::Payload decodePayload(JsonDecoder &in)
{
    ScanCache::Payload payload;
    payload.records = in.array(u"records", jsonRead::record(decodeAppRecord));
    payload.summary = in.record(u"summary", decodeScanSummary);
    return payload;
}

void encodePayload(JsonEncoder &out, const ScanCache::Payload &payload)
{
    out.array(u"records", payload.records, jsonWrite::record(encodeAppRecord));
    out.record(u"summary", payload.summary, encodeScanSummary);
}

// JSON has no form for NaN or infinity; such a date would come back as null and take the
// whole file down with it on the next start.
bool datesAreFinite(const ScanCache::Payload &payload)
{
    if (!std::isfinite(payload.summary.finishedAt.secondsSinceReferenceDate))
        return false;
    for (const AppRecord &record : payload.records) {
        if (record.update && record.update->publishedAt
            && !std::isfinite(record.update->publishedAt->secondsSinceReferenceDate))
            return false;
    }
    return true;
}

} // namespace

ScanCache::ScanCache(const UserFolders &folders)
    : m_path(cachePath(folders))
{
    if (!m_path.isEmpty()) {
        m_writer.emplace(m_path, AtomicFile::Folder::Create);
        // The next scan is saved again; until then the file keeps the scan before.
        QObject::connect(&*m_writer, &SerialFileWriter::writeFailed, [](const FileError &error) {
            qCWarning(lcRecords).noquote() << "could not save the last scan:" << error.message();
        });
    }
    m_pool.setMaxThreadCount(1);
}

ScanCache::~ScanCache()
{
    flush();
}

void ScanCache::save(QList<AppRecord> records, ScanSummary summary)
{
    if (!m_writer)
        return;
    std::lock_guard lock(m_mutex);
    m_pending = Payload{std::move(records), summary};
    if (m_encoding)
        return;
    m_encoding = true;
    m_pool.start([this] { drain(); });
}

void ScanCache::drain()
{
    for (;;) {
        Payload payload;
        {
            std::lock_guard lock(m_mutex);
            if (!m_pending) {
                m_encoding = false;
                m_idle.notify_all();
                return;
            }
            payload = std::move(*m_pending);
            m_pending.reset();
        }
        // One encoder hands payloads to the writer in the order they were saved, and the
        // writer keeps only the newest, so an older scan never replaces a newer one.
        if (std::optional<QByteArray> bytes = encode(payload))
            m_writer->submit(std::move(*bytes));
        else
            qCWarning(lcRecords) << "the last scan holds a date JSON cannot write; it is not saved";
    }
}

void ScanCache::flush()
{
    {
        std::unique_lock lock(m_mutex);
        m_idle.wait(lock, [this] { return !m_encoding && !m_pending; });
    }
    if (m_writer)
        (void)m_writer->flush();
}

std::optional<ScanCache::Payload> ScanCache::load() const
{
    if (m_path.isEmpty())
        return std::nullopt;
    const std::optional<QByteArray> bytes = readKeptFile(m_path, lcRecords);
    if (!bytes)
        return std::nullopt;
    Result<Payload, DecodeError> decoded = decode(*bytes);
    if (!decoded) {
        qCWarning(lcRecords).noquote() << m_path << "is not a readable scan:" << decoded.error().message();
        return std::nullopt;
    }
    return std::move(decoded).value();
}

std::optional<QByteArray> ScanCache::encode(const Payload &payload)
{
    if (!datesAreFinite(payload))
        return std::nullopt;
    return QJsonDocument(encodeRecord(payload, encodePayload)).toJson(QJsonDocument::Compact);
}

Result<ScanCache::Payload, DecodeError> ScanCache::decode(const QByteArray &bytes)
{
    return decodeRecord(bytes, decodePayload);
}

} // namespace quillmoss
