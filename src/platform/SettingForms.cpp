#include "platform/SettingForms.h"

#include "platform/PlatformLog.h"

#include <limits>

namespace quillmoss {

void SettingForms::reportRefused(const QString &key, const QString &why)
{
    qCWarning(lcPlatform).noquote() << QStringLiteral("the stored setting %1 is refused: %2").arg(key, why);
}

void SettingForms::reportUnsaved(const UserDefaults &defaults, const QString &key)
{
    const QString why = defaults.isReadOnly() ? QStringLiteral("the settings are read-only")
                                              : QStringLiteral("the store did not take it");
    qCWarning(lcPlatform).noquote() << QStringLiteral("could not save %1 (%2); what was stored stays").arg(key, why);
}

namespace {
// A value stored under `key` that is not of the kind asked for.
template <typename T>
std::optional<T> ofKind(const UserDefaults &defaults, const QString &key, const std::optional<T> &read,
                        const char *kind)
{
    if (!read && defaults.value(key))
        SettingForms::reportRefused(key, QStringLiteral("not %1").arg(QLatin1String(kind)));
    return read;
}
} // namespace

std::optional<bool> SettingForms::objectBool(const UserDefaults &defaults, const QString &key)
{
    return ofKind(defaults, key, defaults.boolValue(key), "a Boolean");
}

namespace {
bool textReadsTrue(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-'))
        ++i;
    while (i < text.size() && text.at(i) == u'0')
        ++i;
    if (i == text.size())
        return false;
    const QChar c = text.at(i);
    return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
}
} // namespace

bool SettingForms::lenientBool(const UserDefaults &defaults, const QString &key)
{
    const std::optional<PropertyValue> stored = defaults.value(key);
    if (!stored)
        return false;
    if (const auto boolean = stored->asBoolean())
        return *boolean;
    if (const auto integer = stored->asInteger())
        return *integer != 0;
    if (stored->asUnsignedInteger())
        return true; // above INT64_MAX, so not zero
    if (const auto real = stored->asReal())
        return *real != 0;
    if (const auto text = stored->asString())
        return textReadsTrue(*text);
    reportRefused(key, QStringLiteral("not a Boolean, number or text"));
    return false;
}

std::optional<int> SettingForms::objectInt(const UserDefaults &defaults, const QString &key)
{
    const std::optional<std::int64_t> stored = ofKind(defaults, key, defaults.integerValue(key), "an integer");
    if (!stored)
        return std::nullopt;
    if (*stored < std::numeric_limits<int>::min() || *stored > std::numeric_limits<int>::max()) {
        reportRefused(key, QStringLiteral("%1 is out of range").arg(*stored));
        return std::nullopt;
    }
    return static_cast<int>(*stored);
}

std::optional<QDateTime> SettingForms::objectDate(const UserDefaults &defaults, const QString &key)
{
    return ofKind(defaults, key, defaults.dateValue(key), "a date");
}

IdSet SettingForms::idSet(const UserDefaults &defaults, const QString &key)
{
    const std::optional<PropertyValue::Array> stored = ofKind(defaults, key, defaults.arrayValue(key), "a list");
    if (!stored)
        return {};
    IdSet ids;
    for (const PropertyValue &element : *stored) {
        const std::optional<QString> id = element.asString();
        if (!id) {
            reportRefused(key, QStringLiteral("an element is not a text"));
            return {};
        }
        ids.insert(*id);
    }
    return ids;
}

bool SettingForms::storeIdSet(UserDefaults &defaults, const QString &key, const IdSet &ids)
{
    PropertyValue::Array array;
    array.reserve(ids.size());
    for (const QString &id : ids)
        array.append(PropertyValue(id));
    return defaults.setArray(key, array);
}

bool SettingForms::storeTextMap(UserDefaults &defaults, const QString &key, const TextMap &map)
{
    PropertyValue::Dictionary dictionary;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        dictionary.insert(it.key(), PropertyValue(it.value()));
    return defaults.setDictionary(key, dictionary);
}

std::optional<TextMap> SettingForms::stringsByKey(const PropertyValue::Dictionary &dictionary)
{
    TextMap map;
    for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it) {
        const std::optional<QString> text = it.value().asString();
        if (!text)
            return std::nullopt;
        map.insert(it.key(), *text);
    }
    return map;
}

std::optional<DateMap> SettingForms::datesByKey(const PropertyValue::Dictionary &dictionary)
{
    DateMap map;
    for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it) {
        const std::optional<QDateTime> date = it.value().asDate();
        if (!date)
            return std::nullopt;
        map.insert(it.key(), *date);
    }
    return map;
}

TextMap SettingForms::textMap(const UserDefaults &defaults, const QString &key)
{
    const std::optional<PropertyValue::Dictionary> stored =
        ofKind(defaults, key, defaults.dictionaryValue(key), "a dictionary");
    if (!stored)
        return {};
    std::optional<TextMap> map = stringsByKey(*stored);
    if (!map)
        reportRefused(key, QStringLiteral("a value is not a text"));
    return map.value_or(TextMap{});
}

} // namespace quillmoss
