#include "records/SeparateAppReleases.h"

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
    return {releaseMemoryCoding::decodeEntries(data, jsonRead::record(decodeEntry))};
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

bool SeparateAppReleases::keepsEntry(const Entry &entry, const std::optional<QString> &currentReleaseKey)
{
    return currentReleaseKey && *currentReleaseKey == entry.key;
}

} // namespace quillmoss
