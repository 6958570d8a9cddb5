#include "tools/GlobalPackageParser.h"

#include "core/JsonDecoder.h"
#include "tools/MajorUpgrade.h"
#include "tools/ToolNameOrder.h"

#include <QJsonObject>

namespace quillmoss {

namespace {

std::optional<QString> dependencyVersion(const QJsonObject &listing, const QString &name)
{
    const std::optional<QJsonObject> dependencies = JsonDecoder(listing).lenient(u"dependencies", jsonRead::object);
    if (!dependencies)
        return std::nullopt;
    const std::optional<QJsonObject> package = JsonDecoder(*dependencies).lenient(name, jsonRead::object);
    return package ? JsonDecoder(*package).lenient(u"version", jsonRead::text) : std::nullopt;
}

} // namespace

std::optional<QList<ToolUpdate>> globalPackageUpdates(const QByteArray &output, ToolManagerID manager, int year)
{
    // Nothing outdated makes npm print nothing at all; that is an empty list, not a failure.
    const QString text = QString::fromUtf8(output).trimmed();
    if (text.isEmpty())
        return QList<ToolUpdate>();
    const Result<QJsonValue, DecodeError> document = parseJson(text.toUtf8());
    if (!document || !document->isObject())
        return std::nullopt;
    QList<ToolUpdate> rows;
    const QJsonObject packages = document->toObject();
    for (auto member = packages.constBegin(); member != packages.constEnd(); ++member) {
        if (std::optional<ToolUpdate> row = globalPackageUpdate(member.key(), member.value(), manager, year))
            rows.append(std::move(*row));
    }
    sortByName(rows);
    return rows;
}

std::optional<ToolUpdate> globalPackageUpdate(const QString &name, const QJsonValue &value, ToolManagerID manager,
                                              int year)
{
    if (!value.isObject())
        return std::nullopt;
    JsonDecoder package(value.toObject());
    const std::optional<QString> current = package.lenient(u"current", jsonRead::text);
    const std::optional<QString> latest = package.lenient(u"latest", jsonRead::text);
    if (!current || !latest || *current == *latest)
        return std::nullopt;
    ToolUpdate row;
    row.manager = manager;
    row.name = name;
    row.installed = *current;
    row.latest = *latest;
    if (isMajorUpgrade(*current, *latest, year))
        row.risk = ToolRisk::major;
    return row;
}

std::optional<QString> npmInstalledVersion(const QString &name, const QByteArray &output)
{
    const Result<QJsonValue, DecodeError> document = parseJson(output);
    if (!document || !document->isObject())
        return std::nullopt;
    return dependencyVersion(document->toObject(), name);
}

std::optional<QString> pnpmInstalledVersion(const QString &name, const QByteArray &output)
{
    const Result<QJsonValue, DecodeError> document = parseJson(output);
    if (!document || !document->isArray())
        return std::nullopt;
    const Result<QList<QJsonObject>, DecodeError> listings = decodeValue(*document, jsonRead::array(jsonRead::object));
    if (!listings)
        return std::nullopt;
    for (const QJsonObject &listing : *listings) {
        if (std::optional<QString> version = dependencyVersion(listing, name))
            return version;
    }
    return std::nullopt;
}

} // namespace quillmoss
