#include "tools/ToolJson.h"

#include <QJsonParseError>
#include <QJsonValue>

namespace quillmoss::toolJson {

std::optional<QJsonDocument> parse(const QByteArray &bytes)
{
    QJsonParseError error;
    QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || document.isNull())
        return std::nullopt;
    return document;
}

std::optional<QString> string(const QJsonObject &object, QStringView key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

std::optional<bool> boolean(const QJsonObject &object, QStringView key)
{
    const QJsonValue value = object.value(key);
    return value.isBool() ? std::optional(value.toBool()) : std::nullopt;
}

std::optional<QJsonObject> object(const QJsonObject &object, QStringView key)
{
    const QJsonValue value = object.value(key);
    return value.isObject() ? std::optional(value.toObject()) : std::nullopt;
}

std::optional<QStringList> strings(const QJsonObject &object, QStringView key)
{
    const QJsonValue value = object.value(key);
    if (!value.isArray())
        return std::nullopt;
    QStringList texts;
    for (const QJsonValue element : value.toArray()) {
        if (!element.isString())
            return std::nullopt;
        texts.append(element.toString());
    }
    return texts;
}

std::optional<QList<QJsonObject>> objects(const QJsonObject &object, QStringView key)
{
    const QJsonValue value = object.value(key);
    return value.isArray() ? objects(value.toArray()) : std::nullopt;
}

std::optional<QList<QJsonObject>> objects(const QJsonArray &array)
{
    QList<QJsonObject> list;
    list.reserve(array.size());
    for (const QJsonValue element : array) {
        if (!element.isObject())
            return std::nullopt;
        list.append(element.toObject());
    }
    return list;
}

} // namespace quillmoss::toolJson
