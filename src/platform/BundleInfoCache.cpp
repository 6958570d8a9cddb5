#include "platform/BundleInfoCache.h"

#include "platform/PropertyList.h"

#include <QFileInfo>

namespace quillmoss {

namespace {

// Info.plist flags come as booleans, numbers or the text "1".
bool flag(const PropertyValue::Dictionary &info, const QString &key)
{
    const auto found = info.constFind(key);
    if (found == info.cend())
        return false;
    if (const auto value = found->asBoolean())
        return *value;
    if (const auto number = found->asInteger())
        return *number == 1;
    if (const auto real = found->asReal())
        return *real == 1.0;
    return found->asString() == QStringLiteral("1");
}

BundleInfoCache::Info readInfo(const QString &infoPath)
{
    BundleInfoCache::Info read;
    const std::optional<PropertyValue> plist = PropertyList::readFile(infoPath);
    const auto dictionary = plist ? plist->asDictionary() : std::nullopt;
    if (!dictionary)
        return read;
    const auto identifier = dictionary->constFind(QStringLiteral("CFBundleIdentifier"));
    if (identifier != dictionary->cend())
        read.identifier = identifier->asString().value_or(QString());
    if (flag(*dictionary, QStringLiteral("LSBackgroundOnly")))
        read.policy = ActivationPolicy::prohibited;
    else if (flag(*dictionary, QStringLiteral("LSUIElement")))
        read.policy = ActivationPolicy::accessory;
    return read;
}

} // namespace

BundleInfoCache::Info BundleInfoCache::read(const QString &bundle) const
{
    const QString infoPath = bundle + QStringLiteral("/Contents/Info.plist");
    const QDateTime modified = QFileInfo(infoPath).lastModified();
    {
        const std::lock_guard lock(m_mutex);
        const auto known = m_bundles.constFind(bundle);
        if (known != m_bundles.constEnd() && known->modified == modified)
            return known->info;
    }
    // Read outside the lock: another thread reading the same bundle meanwhile is harmless.
    Info info = readInfo(infoPath);
    const std::lock_guard lock(m_mutex);
    m_bundles.insert(bundle, {modified, info});
    return info;
}

} // namespace quillmoss
