#include "download/DownloadLedger.h"

#include <QMutexLocker>

namespace quillmoss {

void DownloadLedger::store(const QString &bundleIdentifier, Record record)
{
    const QMutexLocker locked(&m_lock);
    m_records.insert(bundleIdentifier, std::move(record));
}

std::optional<DownloadLedger::Record> DownloadLedger::take(const QString &bundleIdentifier)
{
    const QMutexLocker locked(&m_lock);
    const auto found = m_records.constFind(bundleIdentifier);
    if (found == m_records.constEnd())
        return std::nullopt;
    Record record = *found;
    m_records.erase(found);
    return record;
}

} // namespace quillmoss
