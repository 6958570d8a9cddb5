#include "model/SettingForms.h"

#include <limits>

namespace quillmoss {

std::optional<bool> SettingForms::objectBool(const UserDefaults &defaults, const QString &key)
{
    return defaults.boolValue(key);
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
    return false;
}

std::optional<int> SettingForms::objectInt(const UserDefaults &defaults, const QString &key)
{
    const std::optional<std::int64_t> stored = defaults.integerValue(key);
    if (!stored || *stored < std::numeric_limits<int>::min() || *stored > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*stored);
}

std::optional<QDateTime> SettingForms::objectDate(const UserDefaults &defaults, const QString &key)
{
    return defaults.dateValue(key);
}

IdSet SettingForms::idSet(const UserDefaults &defaults, const QString &key)
{
    const std::optional<PropertyValue::Array> stored = defaults.arrayValue(key);
    if (!stored)
        return {};
    IdSet ids;
    for (const PropertyValue &element : *stored) {
        const std::optional<QString> id = element.asString();
        if (!id)
            return {};
        ids.insert(*id);
    }
    return ids;
}

void SettingForms::storeIdSet(UserDefaults &defaults, const QString &key, const IdSet &ids)
{
    PropertyValue::Array array;
    array.reserve(ids.size());
    for (const QString &id : ids)
        array.append(PropertyValue(id));
    defaults.setArray(key, array);
}

void SettingForms::storeTextMap(UserDefaults &defaults, const QString &key, const TextMap &map)
{
    PropertyValue::Dictionary dictionary;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        dictionary.insert(it.key(), PropertyValue(it.value()));
    defaults.setDictionary(key, dictionary);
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
    const std::optional<PropertyValue::Dictionary> stored = defaults.dictionaryValue(key);
    return stored ? stringsByKey(*stored).value_or(TextMap{}) : TextMap{};
}

} // namespace quillmoss
