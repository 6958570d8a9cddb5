#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// Tools' JSON is read member by member: a member counts only when it has the type the reader
// expects, and anything else (null included) counts as absent. A list that should hold
// objects counts as absent when any element is not one.
namespace quillmoss::toolJson {

// The whole output as a document; nothing when it is not JSON with an object or an array at
// the top.
std::optional<QJsonDocument> parse(const QByteArray &bytes);

std::optional<QString> string(const QJsonObject &object, QStringView key);
std::optional<bool> boolean(const QJsonObject &object, QStringView key);
std::optional<QJsonObject> object(const QJsonObject &object, QStringView key);
std::optional<QStringList> strings(const QJsonObject &object, QStringView key);
std::optional<QList<QJsonObject>> objects(const QJsonObject &object, QStringView key);
std::optional<QList<QJsonObject>> objects(const QJsonArray &array);

} // namespace quillmoss::toolJson
