#include "tools/BrewFormulaParser.h"

#include "tools/BrewOutdatedList.h"
#include "tools/ToolJson.h"

#include <QJsonValue>

namespace quillmoss::BrewFormulaParser {

namespace {

// The keg whose facts count. Homebrew lists a formula's kegs oldest first, so with several
// installed the linked one is the one in use, else the newest.
std::optional<QJsonObject> currentKeg(const QJsonObject &formula)
{
    const std::optional<QList<QJsonObject>> kegs = toolJson::objects(formula, u"installed");
    if (!kegs || kegs->isEmpty())
        return std::nullopt;
    if (const std::optional<QString> linked = toolJson::string(formula, u"linked_keg")) {
        for (const QJsonObject &keg : *kegs) {
            if (toolJson::string(keg, u"version") == *linked)
                return keg;
        }
    }
    return kegs->last();
}

QStringList runtimeDependencies(const QJsonObject &keg)
{
    QStringList names;
    const std::optional<QList<QJsonObject>> dependencies = toolJson::objects(keg, u"runtime_dependencies");
    if (!dependencies)
        return names;
    for (const QJsonObject &dependency : *dependencies) {
        if (std::optional<QString> name = toolJson::string(dependency, u"full_name"))
            names.append(*name);
    }
    return names;
}

} // namespace

std::optional<QList<Outdated>> parseOutdated(const QByteArray &output)
{
    return parseOutdatedList(output, u"formulae", outdatedEntry);
}

std::optional<Outdated> outdatedEntry(const QJsonObject &object)
{
    const std::optional<QString> name = toolJson::string(object, u"name");
    const std::optional<QString> current = toolJson::string(object, u"current_version");
    const std::optional<QStringList> installed = toolJson::strings(object, u"installed_versions");
    if (!name || !current || !installed || installed->isEmpty())
        return std::nullopt;
    return Outdated{*name, installed->last(), *current, toolJson::boolean(object, u"pinned").value_or(false)};
}

QHash<QString, Info> parseInfo(const QByteArray &output)
{
    QHash<QString, Info> facts;
    const std::optional<QJsonDocument> document = toolJson::parse(output);
    if (!document || !document->isObject())
        return facts;
    const std::optional<QList<QJsonObject>> formulae = toolJson::objects(document->object(), u"formulae");
    if (!formulae)
        return facts;
    for (const QJsonObject &formula : *formulae) {
        const std::optional<QString> name = toolJson::string(formula, u"name");
        if (!name)
            continue;
        Info info;
        info.isService = formula.contains(u"service") && !formula.value(u"service").isNull();
        info.summary = toolJson::string(formula, u"desc");
        info.fullName = toolJson::string(formula, u"full_name");
        if (const std::optional<QJsonObject> keg = currentKeg(formula)) {
            info.onRequest = toolJson::boolean(*keg, u"installed_on_request").value_or(true);
            info.runtimeDependencies = runtimeDependencies(*keg);
        }
        facts.insert(*name, std::move(info));
    }
    return facts;
}

} // namespace quillmoss::BrewFormulaParser
