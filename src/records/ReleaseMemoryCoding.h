#pragma once

#include "core/DecodeError.h"
#include "core/JsonDecoder.h"
#include "core/JsonEncoder.h"
#include "core/JsonObjectMap.h"
#include "core/Result.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QString>

#include <optional>
#include <utility>

namespace quillmoss {

class UserDefaults;

// The stored form shared by the release memories: a defaults data value holding one compact
// JSON object whose member names are the memory's keys. Data that does not decode in full
// gives the empty map, so one malformed entry empties the whole memory rather than leaving
// a memory that silently lost part of what it knew.
namespace releaseMemoryCoding {

// Writes a map as a JSON object, every value written by `element` (a jsonWrite writer).
template <typename Writer>
auto dictionaryWriter(Writer element)
{
    return [element = std::move(element)](const auto &values, const JsonEncoder &context) {
        QJsonObject object;
        for (auto it = values.constBegin(); it != values.constEnd(); ++it)
            object.insert(it.key(), element(it.value(), context));
        return QJsonValue(object);
    };
}

QByteArray compactJson(const QJsonValue &value);

// Says that the memory stored under `key` is dropped, and why.
void reportUnreadable(const char16_t *key, const DecodeError &error);

template <typename Reader>
QMap<QString, JsonReadType<Reader>> decodeEntries(const std::optional<QByteArray> &data, const char16_t *key,
                                                  Reader element)
{
    if (!data)
        return {};
    Result<QJsonValue, DecodeError> parsed = parseJson(*data);
    if (!parsed) {
        reportUnreadable(key, parsed.error());
        return {};
    }
    auto decoded = decodeValue(*parsed, jsonRead::objectMap(std::move(element)));
    if (!decoded) {
        reportUnreadable(key, decoded.error());
        return {};
    }
    return std::move(decoded).value();
}

template <typename T, typename Writer>
QByteArray encodeEntries(const QMap<QString, T> &entries, Writer element)
{
    const JsonEncoder context;
    return compactJson(dictionaryWriter(std::move(element))(entries, context));
}

// The data stored under `key`; absent when nothing is, or when the value is not data.
std::optional<QByteArray> storedData(const UserDefaults &defaults, const char16_t *key);
bool storeData(UserDefaults &defaults, const char16_t *key, const QByteArray &data);

} // namespace releaseMemoryCoding

} // namespace quillmoss
