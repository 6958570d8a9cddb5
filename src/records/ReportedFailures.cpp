#include "records/ReportedFailures.h"

#include "core/TextCase.h"
#include "records/ReleaseMemoryCoding.h"

#include <QList>

#include <algorithm>
#include <cmath>
#include <utility>

namespace quillmoss {

ReportedFailures ReportedFailures::fromStoredData(const std::optional<QByteArray> &data)
{
    return {releaseMemoryCoding::decodeEntries(data, defaultsKey, jsonRead::date)};
}

QByteArray ReportedFailures::storedData() const
{
    return releaseMemoryCoding::encodeEntries(entries, jsonWrite::date);
}

ReportedFailures ReportedFailures::load(const UserDefaults &defaults)
{
    return fromStoredData(releaseMemoryCoding::storedData(defaults, defaultsKey));
}

bool ReportedFailures::save(UserDefaults &defaults) const
{
    // As for failed releases: a date JSON cannot hold leaves the stored memory in place.
    for (const Timestamp &reported : entries) {
        if (!std::isfinite(reported.secondsSinceReferenceDate))
            return false;
    }
    return releaseMemoryCoding::storeData(defaults, defaultsKey, storedData());
}

QString ReportedFailures::reportKey(const QString &appId, const std::optional<QString> &releaseKey,
                                    const std::optional<QString> &category, const std::optional<QString> &reason)
{
    return lowercased(appId) + u'|' + releaseKey.value_or(QString()) + u'|' + category.value_or(QString()) + u'|'
           + reason.value_or(QString());
}

bool ReportedFailures::shouldReport(const QString &appId, const std::optional<QString> &releaseKey,
                                    const std::optional<QString> &category, const std::optional<QString> &reason,
                                    Timestamp now)
{
    // Reports dated in the future have a negative age and stay.
    entries.removeIf([&](const auto &entry) {
        return now.secondsSinceReferenceDate - entry.value().secondsSinceReferenceDate >= maxAge;
    });

    const QString key = reportKey(appId, releaseKey, category, reason);
    if (entries.contains(key))
        return false;
    entries.insert(key, now);

    if (entries.size() > capacity) {
        QList<std::pair<Timestamp, QString>> byDate;
        byDate.reserve(entries.size());
        for (auto it = entries.constBegin(); it != entries.constEnd(); ++it)
            byDate.append({it.value(), it.key()});
        // Equal dates go by key, so which of them is dropped does not depend on map order.
        std::sort(byDate.begin(), byDate.end());
        const qsizetype excess = entries.size() - capacity;
        for (qsizetype i = 0; i < excess; ++i)
            entries.remove(byDate.at(i).second);
    }
    return true;
}

} // namespace quillmoss
