#include "tools/GlobalPackageParser.h"

#include "tools/MajorUpgrade.h"
#include "tools/ToolJson.h"
#include "tools/ToolNameOrder.h"

#include <QJsonObject>

namespace quillmoss {

namespace {

std::optional<QString> dependencyVersion(const QJsonObject &listing, const QString &name)
{
    const std::optional<QJsonObject> dependencies = toolJson::object(listing, u"dependencies");
    if (!dependencies)
        return std::nullopt;
    const std::optional<QJsonObject> package = toolJson::object(*dependencies, name);
    return package ? toolJson::string(*package, u"version") : std::nullopt;
}

} // namespace

std::optional<QList<ToolUpdate>> globalPackageUpdates(const QByteArray &output, ToolManagerID manager, int year)
{
    // Nothing outdated makes npm print nothing at all; that is an empty list, not a failure.
    const QString text = QString::fromUtf8(output).trimmed();
    if (text.isEmpty())
        return QList<ToolUpdate>();
    const std::optional<QJsonDocument> document = toolJson::parse(text.toUtf8());
    if (!document || !document->isObject())
        return std::nullopt;
    QList<ToolUpdate> rows;
    const QJsonObject packages = document->object();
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
    const QJsonObject package = value.toObject();
    const std::optional<QString> current = toolJson::string(package, u"current");
    const std::optional<QString> latest = toolJson::string(package, u"latest");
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
    const std::optional<QJsonDocument> document = toolJson::parse(output);
    if (!document || !document->isObject())
        return std::nullopt;
    return dependencyVersion(document->object(), name);
}

std::optional<QString> pnpmInstalledVersion(const QString &name, const QByteArray &output)
{
    const std::optional<QJsonDocument> document = toolJson::parse(output);
    if (!document || !document->isArray())
        return std::nullopt;
    const std::optional<QList<QJsonObject>> listings = toolJson::objects(document->array());
    if (!listings)
        return std::nullopt;
    for (const QJsonObject &listing : *listings) {
        if (std::optional<QString> version = dependencyVersion(listing, name))
            return version;
    }
    return std::nullopt;
}

} // namespace quillmoss
