#include "records/SameBuildReleases.h"

#include "records/ReleaseMemoryCoding.h"

namespace quillmoss {

namespace {

SameBuildReleases::Entry decodeEntry(JsonDecoder &in)
{
    SameBuildReleases::Entry entry;
    entry.key = in.text(u"key");
    entry.shortVersion = in.text(u"short");
    entry.build = in.optionalText(u"build");
    return entry;
}

void encodeEntry(JsonEncoder &out, const SameBuildReleases::Entry &entry)
{
    out.text(u"key", entry.key);
    out.text(u"short", entry.shortVersion);
    out.text(u"build", entry.build);
}

// Exact texts; an absent build matches only an absent build.
bool reportsNotedVersion(const InstalledApp &app, const SameBuildReleases::Entry &entry)
{
    return app.shortVersion == entry.shortVersion && app.buildVersion == entry.build;
}

} // namespace

SameBuildReleases SameBuildReleases::fromStoredData(const std::optional<QByteArray> &data)
{
    return {releaseMemoryCoding::decodeEntries(data, defaultsKey, jsonRead::record(decodeEntry))};
}

QByteArray SameBuildReleases::storedData() const
{
    return releaseMemoryCoding::encodeEntries(entries, jsonWrite::record(encodeEntry));
}

SameBuildReleases SameBuildReleases::load(const UserDefaults &defaults)
{
    return fromStoredData(releaseMemoryCoding::storedData(defaults, defaultsKey));
}

bool SameBuildReleases::save(UserDefaults &defaults) const
{
    return releaseMemoryCoding::storeData(defaults, defaultsKey, storedData());
}

QList<AppRecord> SameBuildReleases::hidden(QList<AppRecord> records) const
{
    if (entries.isEmpty())
        return records;
    for (AppRecord &record : records) {
        const auto found = entries.constFind(record.id());
        if (found == entries.constEnd())
            continue;
        const std::optional<QString> releaseKey = record.releaseKey();
        if (!releaseKey || *releaseKey != found->key)
            continue;
        if (reportsNotedVersion(record.app, *found))
            record.update.reset();
    }
    return records;
}

bool SameBuildReleases::keepsEntry(const Entry &entry, const std::optional<QString> &releaseKey,
                                   const std::optional<InstalledApp> &installed)
{
    if (!installed)
        return false;
    // A record without an offered update keeps the entry: the offer may come back.
    if (releaseKey && *releaseKey != entry.key)
        return false;
    return reportsNotedVersion(*installed, entry);
}

} // namespace quillmoss
