#include "move/MacUpdaterImport.h"

#include "platform/PropertyList.h"
#include "platform/RegularFile.h"
#include "platform/StringsFile.h"

namespace quillmoss::MacUpdaterImport {

QString domain()
{
    return QStringLiteral("com.corecode.MacUpdater");
}

QString settingsFile(const QString &homeFolder)
{
    return homeFolder + QStringLiteral("/Library/Preferences/") + domain() + QStringLiteral(".plist");
}

bool hasImportableKeys(const Settings &settings)
{
    return settings.contains(QStringLiteral("IgnoreApps")) || settings.contains(QStringLiteral("IgnoreUpdates"))
           || settings.contains(QStringLiteral("IgnoreFolders"));
}

std::optional<Settings> readSettings(const QByteArray &bytes)
{
    if (bytes.size() > PropertyList::maxInputBytes)
        return std::nullopt;
    std::optional<PropertyValue> value = PropertyList::read(bytes);
    if (!value)
        value = StringsFile::readPropertyList(bytes);
    return value ? value->asDictionary() : std::nullopt;
}

namespace {

std::optional<Settings> fromDomain(const DomainOpener &openDomain)
{
    if (!openDomain)
        return std::nullopt;
    const std::unique_ptr<UserDefaults> defaults = openDomain(domain());
    if (!defaults)
        return std::nullopt;
    Settings settings;
    for (const QString &key : defaults->keys()) {
        if (auto value = defaults->value(key))
            settings.insert(key, std::move(*value));
    }
    return settings;
}

} // namespace

std::optional<Settings> load(const DomainOpener &openDomain, const QString &homeFolder)
{
    if (auto settings = fromDomain(openDomain); settings && hasImportableKeys(*settings))
        return settings;
    const std::optional<QByteArray> bytes =
        readRegularFilePrefix(settingsFile(homeFolder), PropertyList::maxInputBytes + 1);
    if (!bytes)
        return std::nullopt;
    if (auto settings = readSettings(*bytes); settings && hasImportableKeys(*settings))
        return settings;
    return std::nullopt;
}

} // namespace quillmoss::MacUpdaterImport
