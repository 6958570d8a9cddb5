#include "tools/BrewFormulaParser.h"

#include "core/JsonDecoder.h"
#include "tools/BrewOutdatedList.h"

#include <QJsonValue>

namespace quillmoss::BrewFormulaParser {

namespace {

// The keg whose facts count. Homebrew lists a formula's kegs oldest first, so with several
// installed the linked one is the one in use, else the newest.
std::optional<QJsonObject> currentKeg(JsonDecoder &formula)
{
    const std::optional<QList<QJsonObject>> kegs = formula.lenient(u"installed", jsonRead::array(jsonRead::object));
    if (!kegs || kegs->isEmpty())
        return std::nullopt;
    if (const std::optional<QString> linked = formula.lenient(u"linked_keg", jsonRead::text)) {
        for (const QJsonObject &keg : *kegs) {
            if (JsonDecoder(keg).lenient(u"version", jsonRead::text) == *linked)
                return keg;
        }
    }
    return kegs->last();
}

QStringList runtimeDependencies(JsonDecoder &keg)
{
    QStringList names;
    const std::optional<QList<QJsonObject>> dependencies =
        keg.lenient(u"runtime_dependencies", jsonRead::array(jsonRead::object));
    if (!dependencies)
        return names;
    for (const QJsonObject &dependency : *dependencies) {
        if (std::optional<QString> name = JsonDecoder(dependency).lenient(u"full_name", jsonRead::text))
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
    JsonDecoder formula(object);
    const std::optional<QString> name = formula.lenient(u"name", jsonRead::text);
    const std::optional<QString> current = formula.lenient(u"current_version", jsonRead::text);
    const std::optional<QStringList> installed =
        formula.lenient(u"installed_versions", jsonRead::array(jsonRead::text));
    if (!name || !current || !installed || installed->isEmpty())
        return std::nullopt;
    return Outdated{*name, installed->last(), *current, formula.lenient(u"pinned", jsonRead::boolean).value_or(false)};
}

QHash<QString, Info> parseInfo(const QByteArray &output)
{
    QHash<QString, Info> facts;
    const Result<QJsonValue, DecodeError> document = parseJson(output);
    if (!document || !document->isObject())
        return facts;
    JsonDecoder listing(document->toObject());
    const std::optional<QList<QJsonObject>> formulae = listing.lenient(u"formulae", jsonRead::array(jsonRead::object));
    if (!formulae)
        return facts;
    for (const QJsonObject &object : *formulae) {
        JsonDecoder formula(object);
        const std::optional<QString> name = formula.lenient(u"name", jsonRead::text);
        if (!name)
            continue;
        Info info;
        info.isService = object.contains(u"service") && !object.value(u"service").isNull();
        info.summary = formula.lenient(u"desc", jsonRead::text);
        info.fullName = formula.lenient(u"full_name", jsonRead::text);
        if (const std::optional<QJsonObject> current = currentKeg(formula)) {
            JsonDecoder keg(*current);
            info.onRequest = keg.lenient(u"installed_on_request", jsonRead::boolean).value_or(true);
            info.runtimeDependencies = runtimeDependencies(keg);
        }
        facts.insert(*name, std::move(info));
    }
    return facts;
}

} // namespace quillmoss::BrewFormulaParser
