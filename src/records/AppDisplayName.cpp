#include "records/AppDisplayName.h"

#include "platform/UserDefaults.h"
#include "records/AppLocale.h"
#include "records/LocalizedBundleName.h"

namespace quillmoss {

QString displayName(const InstalledApp &app, const UserDefaults &appDefaults, const UserDefaults &globalDefaults,
                    DisplayNameCache &cache)
{
    return displayName(app, currentAppLocale(appDefaults, globalDefaults).name(), cache);
}

QString displayName(const InstalledApp &app, const QString &localeIdentifier, DisplayNameCache &cache)
{
    const QString key = app.path.toLocalFile() + QLatin1Char('|') + localeIdentifier;
    if (const auto cached = cache.find(key))
        return cached->value_or(app.name);
    // Two callers missing the same key both read the bundle; they store the same answer.
    const std::optional<QString> localized = localizedBundleName(app.path, localeIdentifier);
    cache.store(key, localized);
    return localized.value_or(app.name);
}

} // namespace quillmoss
