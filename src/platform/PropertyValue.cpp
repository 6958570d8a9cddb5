#include "platform/PropertyValue.h"

#include <limits>

namespace quillmoss {

namespace {

template <typename T, typename Variant>
std::optional<T> alternative(const Variant &value)
{
    if (const T *found = std::get_if<T>(&value))
        return *found;
    return std::nullopt;
}

} // namespace

std::optional<QString> PropertyValue::asString() const
{
    return alternative<QString>(m_value);
}

std::optional<std::int64_t> PropertyValue::asInteger() const
{
    const Integer *integer = std::get_if<Integer>(&m_value);
    if (!integer)
        return std::nullopt;
    if (!integer->negative && integer->bits > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return std::nullopt;
    return static_cast<std::int64_t>(integer->bits);
}

std::optional<std::uint64_t> PropertyValue::asUnsignedInteger() const
{
    const Integer *integer = std::get_if<Integer>(&m_value);
    if (!integer || integer->negative)
        return std::nullopt;
    return integer->bits;
}

std::optional<double> PropertyValue::asReal() const
{
    return alternative<double>(m_value);
}

std::optional<bool> PropertyValue::asBoolean() const
{
    return alternative<bool>(m_value);
}

std::optional<QDateTime> PropertyValue::asDate() const
{
    return alternative<QDateTime>(m_value);
}

std::optional<QByteArray> PropertyValue::asData() const
{
    return alternative<QByteArray>(m_value);
}

std::optional<PropertyValue::Array> PropertyValue::asArray() const
{
    return alternative<Array>(m_value);
}

std::optional<PropertyValue::Dictionary> PropertyValue::asDictionary() const
{
    return alternative<Dictionary>(m_value);
}

std::optional<PropertyValue> PropertyValue::value(const QString &key) const
{
    const Dictionary *dictionary = std::get_if<Dictionary>(&m_value);
    if (!dictionary)
        return std::nullopt;
    const auto found = dictionary->constFind(key);
    if (found == dictionary->constEnd())
        return std::nullopt;
    return *found;
}

bool PropertyValue::operator==(const PropertyValue &other) const
{
    return m_value == other.m_value;
}

} // namespace quillmoss
