#include "backups/BundleInfo.h"

#include "platform/PropertyList.h"

namespace quillmoss {

namespace {

std::optional<PropertyValue::Dictionary> readInfo(const QString &appPath)
{
    const std::optional<PropertyValue> info = PropertyList::readFile(appPath + QStringLiteral("/Contents/Info.plist"));
    if (!info)
        return std::nullopt;
    return info->asDictionary();
}

std::optional<QString> textOf(const PropertyValue::Dictionary &info, const QString &key)
{
    const auto found = info.find(key);
    if (found == info.end())
        return std::nullopt;
    return found->asString();
}

} // namespace

VersionAndBuild readVersionAndBuild(const QString &appPath)
{
    const std::optional<PropertyValue::Dictionary> info = readInfo(appPath);
    if (!info)
        return {};
    return {textOf(*info, QStringLiteral("CFBundleShortVersionString")),
            textOf(*info, QStringLiteral("CFBundleVersion"))};
}

std::optional<QString> readBundleName(const QString &appPath)
{
    const std::optional<PropertyValue::Dictionary> info = readInfo(appPath);
    if (!info)
        return std::nullopt;
    return textOf(*info, QStringLiteral("CFBundleName"));
}

std::optional<QString> readBundleIdentifier(const QString &appPath)
{
    const std::optional<PropertyValue::Dictionary> info = readInfo(appPath);
    if (!info)
        return std::nullopt;
    return textOf(*info, QStringLiteral("CFBundleIdentifier"));
}

} // namespace quillmoss
