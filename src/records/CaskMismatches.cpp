#include "records/CaskMismatches.h"

#include "core/TextCase.h"
#include "records/ReleaseMemoryCoding.h"

namespace quillmoss {

CaskMismatches CaskMismatches::fromStoredData(const std::optional<QByteArray> &data)
{
    return {releaseMemoryCoding::decodeEntries(data, defaultsKey, jsonRead::objectMap(jsonRead::text))};
}

QByteArray CaskMismatches::storedData() const
{
    return releaseMemoryCoding::encodeEntries(entries, releaseMemoryCoding::dictionaryWriter(jsonWrite::text));
}

CaskMismatches CaskMismatches::load(const UserDefaults &defaults)
{
    return fromStoredData(releaseMemoryCoding::storedData(defaults, defaultsKey));
}

bool CaskMismatches::save(UserDefaults &defaults) const
{
    return releaseMemoryCoding::storeData(defaults, defaultsKey, storedData());
}

void CaskMismatches::record(const QString &appId, const QString &caskToken, const QString &version)
{
    entries[lowercased(appId)].insert(lowercased(caskToken), version);
}

bool CaskMismatches::contains(const QString &appId, const QString &caskToken, const QString &version) const
{
    const auto app = entries.constFind(lowercased(appId));
    if (app == entries.constEnd())
        return false;
    const auto token = app->constFind(lowercased(caskToken));
    return token != app->constEnd() && *token == version;
}

} // namespace quillmoss
