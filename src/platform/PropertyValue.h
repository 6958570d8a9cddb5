#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <concepts>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <variant>

namespace quillmoss {

// One value of a property list. The kinds stay apart: an integer never reads as a real or a
// boolean, and every typed accessor answers nullopt on a kind mismatch, so readers of other
// apps' files can ask for what they expect and treat anything else as absent.
//
// Integers cover the whole range a property list can hold, from INT64_MIN to UINT64_MAX:
// asInteger() answers values that fit in int64, asUnsignedInteger() the non-negative ones.
// Dates are UTC and keep milliseconds (what QDateTime holds).
//
// There is no default constructor on purpose: a default "empty" value would make a missing
// dictionary key look like a present empty one. Look keys up with value(key).
class PropertyValue
{
public:
    enum class Kind { String, Integer, Real, Boolean, Date, Data, Array, Dictionary };

    using Array = QList<PropertyValue>;
    using Dictionary = QMap<QString, PropertyValue>;

    PropertyValue(const QString &string)
        : m_value(string)
    {}
    // Without this, a string literal would silently become a boolean.
    PropertyValue(const char *utf8)
        : m_value(QString::fromUtf8(utf8))
    {}
    PropertyValue(bool boolean)
        : m_value(boolean)
    {}
    template <std::integral T>
    requires(!std::same_as<T, bool>) PropertyValue(T integer)
        : m_value(std::is_signed_v<T> ? Integer::fromSigned(static_cast<std::int64_t>(integer))
                                      : Integer::fromUnsigned(static_cast<std::uint64_t>(integer)))
    {}
    PropertyValue(double real)
        : m_value(real)
    {}
    PropertyValue(const QDateTime &date)
        : m_value(date.toUTC())
    {}
    PropertyValue(const QByteArray &data)
        : m_value(data)
    {}
    PropertyValue(Array array)
        : m_value(std::move(array))
    {}
    PropertyValue(Dictionary dictionary)
        : m_value(std::move(dictionary))
    {}

    Kind kind() const { return static_cast<Kind>(m_value.index()); }

    std::optional<QString> asString() const;
    // Absent for an integer above INT64_MAX as well as for other kinds.
    std::optional<std::int64_t> asInteger() const;
    // Absent for a negative integer as well as for other kinds.
    std::optional<std::uint64_t> asUnsignedInteger() const;
    std::optional<double> asReal() const;
    std::optional<bool> asBoolean() const;
    std::optional<QDateTime> asDate() const;
    std::optional<QByteArray> asData() const;
    // Containers come back as copies (cheap: Qt shares them). Keep the result in a variable
    // before iterating: `for (x : *v.asArray())` iterates a destroyed temporary in C++20.
    std::optional<Array> asArray() const;
    std::optional<Dictionary> asDictionary() const;

    // The value under key; absent when this is no dictionary or the key is missing.
    std::optional<PropertyValue> value(const QString &key) const;

    // Reals compare as doubles (NaN equals nothing); everything else compares by kind and value.
    bool operator==(const PropertyValue &other) const;

private:
    // Two's complement bits plus the sign, so INT64_MIN..UINT64_MAX all fit without loss.
    struct Integer {
        std::uint64_t bits = 0;
        bool negative = false;

        static Integer fromSigned(std::int64_t value) { return {static_cast<std::uint64_t>(value), value < 0}; }
        static Integer fromUnsigned(std::uint64_t value) { return {value, false}; }
        bool operator==(const Integer &) const = default;
    };

    // The order matches Kind.
    std::variant<QString, Integer, double, bool, QDateTime, QByteArray, Array, Dictionary> m_value;
};

} // namespace quillmoss
