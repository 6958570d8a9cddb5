#pragma once

#include "core/JsonDecoder.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QStringView>

#include <optional>
#include <type_traits>

namespace quillmoss {

// The reader both of brew's outdated listings share: the objects of the array under `key`,
// each read by `entry`, which refuses an object by answering nothing. Nothing when the output
// is not an object holding an array of objects there, so that an unreadable listing is told
// from one that lists nothing.
template <typename Entry>
auto parseOutdatedList(const QByteArray &output, QStringView key, Entry entry)
    -> std::optional<QList<typename std::invoke_result_t<Entry, const QJsonObject &>::value_type>>
{
    using Record = typename std::invoke_result_t<Entry, const QJsonObject &>::value_type;
    const Result<QJsonValue, DecodeError> document = parseJson(output);
    if (!document || !document->isObject())
        return std::nullopt;
    JsonDecoder listing(document->toObject());
    const std::optional<QList<QJsonObject>> objects = listing.lenient(key, jsonRead::array(jsonRead::object));
    if (!objects)
        return std::nullopt;
    QList<Record> records;
    for (const QJsonObject &object : *objects) {
        if (std::optional<Record> record = entry(object))
            records.append(std::move(*record));
    }
    return records;
}

} // namespace quillmoss
