#include "records/StoreFallbacks.h"

#include "records/ReleaseMemoryCoding.h"

namespace quillmoss {

StoreFallbacks StoreFallbacks::fromStoredData(const std::optional<QByteArray> &data)
{
    return {releaseMemoryCoding::decodeEntries(data, defaultsKey, jsonRead::text)};
}

QByteArray StoreFallbacks::storedData() const
{
    return releaseMemoryCoding::encodeEntries(entries, jsonWrite::text);
}

StoreFallbacks StoreFallbacks::load(const UserDefaults &defaults)
{
    return fromStoredData(releaseMemoryCoding::storedData(defaults, defaultsKey));
}

bool StoreFallbacks::save(UserDefaults &defaults) const
{
    return releaseMemoryCoding::storeData(defaults, defaultsKey, storedData());
}

bool StoreFallbacks::keepsEntry(const QString &storedReleaseKey, const std::optional<QString> &currentReleaseKey)
{
    return currentReleaseKey && *currentReleaseKey == storedReleaseKey;
}

} // namespace quillmoss
