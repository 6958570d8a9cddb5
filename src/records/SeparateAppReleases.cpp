#include "records/SeparateAppReleases.h"

#include "records/AvailableUpdate.h"
#include "records/ReleaseMemoryCoding.h"

namespace quillmoss {

namespace {

SeparateAppReleases::Entry decodeEntry(JsonDecoder &in)
{
    SeparateAppReleases::Entry entry;
    entry.key = in.text(u"key");
    entry.link = in.optionalUrl(u"link");
    return entry;
}

void encodeEntry(JsonEncoder &out, const SeparateAppReleases::Entry &entry)
{
    out.text(u"key", entry.key);
    out.url(u"link", entry.link);
}

} // namespace

SeparateAppReleases SeparateAppReleases::fromStoredData(const std::optional<QByteArray> &data)
{
    return {releaseMemoryCoding::decodeEntries(data, defaultsKey, jsonRead::record(decodeEntry))};
}

QByteArray SeparateAppReleases::storedData() const
{
    return releaseMemoryCoding::encodeEntries(entries, jsonWrite::record(encodeEntry));
}

SeparateAppReleases SeparateAppReleases::load(const UserDefaults &defaults)
{
    return fromStoredData(releaseMemoryCoding::storedData(defaults, defaultsKey));
}

bool SeparateAppReleases::save(UserDefaults &defaults) const
{
    return releaseMemoryCoding::storeData(defaults, defaultsKey, storedData());
}

QList<AppRecord> SeparateAppReleases::applied(QList<AppRecord> records) const
{
    if (entries.isEmpty())
        return records;
    for (AppRecord &record : records) {
        const auto found = entries.constFind(record.id());
        if (found == entries.constEnd() || !record.update || record.update->manualReason)
            continue;
        if (record.releaseKey() != found->key)
            continue;
        const AvailableUpdate &update = *record.update;
        std::optional<QUrl> link = found->link;
        if (!link)
            link = update.releaseNotesURL ? update.releaseNotesURL : update.downloadURL;
        record.update = update.asManual(ManualReason::newMajorApp, std::move(link));
    }
    return records;
}

bool SeparateAppReleases::keepsEntry(const Entry &entry, const std::optional<QString> &currentReleaseKey)
{
    return currentReleaseKey && *currentReleaseKey == entry.key;
}

} // namespace quillmoss
