#include "platform/UserDefaults.h"

namespace quillmoss {

QString UserDefaults::standardDomain()
{
    return QStringLiteral("com.tidalsparrow.quillmoss");
}

bool UserDefaults::setValue(const QString &key, const PropertyValue &value)
{
    if (!storeValue(key, value))
        return false;
    Q_EMIT changed(key);
    return true;
}

bool UserDefaults::setValues(const PropertyValue::Dictionary &values)
{
    if (!storeValues(values))
        return false;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        Q_EMIT changed(it.key());
    return true;
}

bool UserDefaults::storeValues(const PropertyValue::Dictionary &values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (!storeValue(it.key(), it.value()))
            return false;
    }
    return true;
}

bool UserDefaults::remove(const QString &key)
{
    if (!removeValue(key))
        return false;
    Q_EMIT changed(key);
    return true;
}

std::optional<bool> UserDefaults::boolValue(const QString &key) const
{
    const auto stored = value(key);
    return stored ? stored->asBoolean() : std::nullopt;
}

std::optional<std::int64_t> UserDefaults::integerValue(const QString &key) const
{
    const auto stored = value(key);
    return stored ? stored->asInteger() : std::nullopt;
}

std::optional<double> UserDefaults::realValue(const QString &key) const
{
    const auto stored = value(key);
    return stored ? stored->asReal() : std::nullopt;
}

std::optional<QString> UserDefaults::stringValue(const QString &key) const
{
    const auto stored = value(key);
    return stored ? stored->asString() : std::nullopt;
}

std::optional<QDateTime> UserDefaults::dateValue(const QString &key) const
{
    const auto stored = value(key);
    return stored ? stored->asDate() : std::nullopt;
}

std::optional<QByteArray> UserDefaults::dataValue(const QString &key) const
{
    const auto stored = value(key);
    return stored ? stored->asData() : std::nullopt;
}

std::optional<PropertyValue::Array> UserDefaults::arrayValue(const QString &key) const
{
    const auto stored = value(key);
    return stored ? stored->asArray() : std::nullopt;
}

std::optional<PropertyValue::Dictionary> UserDefaults::dictionaryValue(const QString &key) const
{
    const auto stored = value(key);
    return stored ? stored->asDictionary() : std::nullopt;
}

bool UserDefaults::setBool(const QString &key, bool value)
{
    return setValue(key, PropertyValue(value));
}

bool UserDefaults::setInteger(const QString &key, std::int64_t value)
{
    return setValue(key, PropertyValue(value));
}

bool UserDefaults::setReal(const QString &key, double value)
{
    return setValue(key, PropertyValue(value));
}

bool UserDefaults::setString(const QString &key, const QString &value)
{
    return setValue(key, PropertyValue(value));
}

bool UserDefaults::setDate(const QString &key, const QDateTime &value)
{
    if (!value.isValid())
        return false;
    return setValue(key, PropertyValue(value));
}

bool UserDefaults::setData(const QString &key, const QByteArray &value)
{
    return setValue(key, PropertyValue(value));
}

bool UserDefaults::setArray(const QString &key, const PropertyValue::Array &value)
{
    return setValue(key, PropertyValue(value));
}

bool UserDefaults::setDictionary(const QString &key, const PropertyValue::Dictionary &value)
{
    return setValue(key, PropertyValue(value));
}

} // namespace quillmoss
