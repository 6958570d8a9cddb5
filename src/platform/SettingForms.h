#pragma once

#include "core/RawEnum.h"
#include "platform/UserDefaults.h"

#include <QDateTime>
#include <QMap>
#include <QSet>
#include <QString>

#include <optional>

namespace quillmoss {

using IdSet = QSet<QString>;
using TextMap = QMap<QString, QString>;
using DateMap = QMap<QString, QDateTime>;

// The stored forms of the model's settings and how each reads back. Nothing that is read
// fails: a missing key or a value of another kind gives the caller's default, and a stored
// value so refused is logged with the reason.
namespace SettingForms {

// Logs that the value stored under `key` was refused, and why.
void reportRefused(const QString &key, const QString &why);
// Logs that a change of `key` was not stored; the store keeps what it held.
void reportUnsaved(const UserDefaults &defaults, const QString &key);

// The stored object when it is a Boolean.
std::optional<bool> objectBool(const UserDefaults &defaults, const QString &key);
// The user defaults' own Boolean reading: a Boolean as it is, a number when not zero, a text
// that starts (after blanks, a sign and zeros) with Y, y, T, t or a digit 1 to 9; anything
// else, a missing key included, is false.
bool lenientBool(const UserDefaults &defaults, const QString &key);
// The stored object when it is an integer that an int holds.
std::optional<int> objectInt(const UserDefaults &defaults, const QString &key);
std::optional<QDateTime> objectDate(const UserDefaults &defaults, const QString &key);

// An array of texts as a set; anything else (an element that is not a text included) is empty.
IdSet idSet(const UserDefaults &defaults, const QString &key);
// Answer whether the store took the change.
bool storeIdSet(UserDefaults &defaults, const QString &key, const IdSet &ids);
bool storeTextMap(UserDefaults &defaults, const QString &key, const TextMap &map);

// The dictionary when every value is a text (or a date); nothing otherwise.
std::optional<TextMap> stringsByKey(const PropertyValue::Dictionary &dictionary);
std::optional<DateMap> datesByKey(const PropertyValue::Dictionary &dictionary);
TextMap textMap(const UserDefaults &defaults, const QString &key);

template <typename E>
E enumValue(const UserDefaults &defaults, const QString &key, E fallback)
{
    if (!defaults.value(key))
        return fallback;
    const std::optional<QString> stored = defaults.stringValue(key);
    if (!stored) {
        reportRefused(key, QStringLiteral("not a text"));
        return fallback;
    }
    const std::optional<E> known = fromRawValue<E>(*stored);
    if (!known)
        reportRefused(key, QStringLiteral("no choice is named \"%1\"").arg(*stored));
    return known.value_or(fallback);
}

} // namespace SettingForms

} // namespace quillmoss
