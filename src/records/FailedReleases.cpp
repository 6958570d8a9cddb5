#include "records/FailedReleases.h"

#include "records/ReleaseMemoryCoding.h"

#include <cmath>

namespace quillmoss {

namespace {

FailedReleases::Entry decodeEntry(JsonDecoder &in)
{
    FailedReleases::Entry entry;
    entry.key = in.optionalText(u"key");
    entry.at = in.date(u"at");
    entry.refused = in.optionalBoolean(u"refused");
    entry.manualURL = in.optionalUrl(u"manualURL");
    entry.held = in.optionalBoolean(u"held");
    entry.retryAfter = in.optionalReal(u"retryAfter");
    return entry;
}

void encodeEntry(JsonEncoder &out, const FailedReleases::Entry &entry)
{
    out.text(u"key", entry.key);
    out.date(u"at", entry.at);
    out.boolean(u"refused", entry.refused);
    out.url(u"manualURL", entry.manualURL);
    out.boolean(u"held", entry.held);
    out.real(u"retryAfter", entry.retryAfter);
}

std::optional<bool> trueOrAbsent(bool flag)
{
    return flag ? std::optional<bool>(true) : std::nullopt;
}

} // namespace

FailedReleases::Entry FailedReleases::Entry::forFailedInstall(std::optional<QString> releaseKey, Timestamp now,
                                                              std::optional<QString> category,
                                                              std::optional<QString> reason,
                                                              std::optional<UpdateSource> source,
                                                              std::optional<QUrl> manualURL)
{
    Entry entry;
    entry.key = std::move(releaseKey);
    entry.at = now;
    entry.refused = trueOrAbsent(category == u"failed_checks");
    entry.manualURL = std::move(manualURL);
    entry.held = trueOrAbsent(isRefusal(category, reason, source));
    if (reason == u"not_published")
        entry.retryAfter = notPublishedRetryAfter;
    return entry;
}

bool FailedReleases::Entry::stillApplies(bool offersUpdate, const std::optional<QString> &currentReleaseKey,
                                         Timestamp now) const
{
    if (!offersUpdate)
        return false;
    if (key != currentReleaseKey)
        return false;
    if (refused == true || held == true)
        return true;
    // Strictly less: an entry exactly as old as its time is dropped. Doubles from the store
    // are finite, so the difference cannot trap; a date in the future simply stays.
    const double age = now.secondsSinceReferenceDate - at.secondsSinceReferenceDate;
    return age < retryAfter.value_or(defaultRetryAfter);
}

FailedReleases FailedReleases::fromStoredData(const std::optional<QByteArray> &data)
{
    return {releaseMemoryCoding::decodeEntries(data, defaultsKey, jsonRead::record(decodeEntry))};
}

QByteArray FailedReleases::storedData() const
{
    return releaseMemoryCoding::encodeEntries(entries, jsonWrite::record(encodeEntry));
}

FailedReleases FailedReleases::load(const UserDefaults &defaults)
{
    return fromStoredData(releaseMemoryCoding::storedData(defaults, defaultsKey));
}

bool FailedReleases::save(UserDefaults &defaults) const
{
    // JSON has no form for an infinite or undefined number (it would come back as an absent
    // member, with another meaning), so such a memory is not written: the stored one stays.
    for (const Entry &entry : entries) {
        if (!std::isfinite(entry.at.secondsSinceReferenceDate)
            || (entry.retryAfter && !std::isfinite(*entry.retryAfter)))
            return false;
    }
    return releaseMemoryCoding::storeData(defaults, defaultsKey, storedData());
}

bool FailedReleases::hasEntry(const QString &appId) const
{
    return entries.contains(appId);
}

void FailedReleases::removeIDs(const QStringList &ids)
{
    for (const QString &id : ids)
        entries.remove(id);
}

bool FailedReleases::isHeld(const QString &appId) const
{
    const auto found = entries.constFind(appId);
    if (found == entries.constEnd())
        return false;
    return found->refused == true || found->held == true || found->retryAfter.has_value();
}

bool FailedReleases::isRefusal(const std::optional<QString> &category, const std::optional<QString> &reason,
                               std::optional<UpdateSource> source)
{
    if (category == u"app_store")
        return true;
    if (!reason)
        return false;
    if (*reason == u"other_app")
        return true;
    if (*reason == u"unchanged")
        return source == UpdateSource::homebrew || source == UpdateSource::macAppStore;
    return false;
}

} // namespace quillmoss
