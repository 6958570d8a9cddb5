#include "catalogs/CaskIndex.h"

#include "catalogs/CaskJson.h"
#include "catalogs/CaskRelevance.h"

#include <simdjson.h>

#include <string_view>
#include <utility>

namespace quillmoss {

namespace {

namespace od = simdjson::ondemand;
using namespace caskjson;
using Artifact = CaskIndex::Artifact;
using Cask = CaskIndex::Cask;
using DependsOn = CaskIndex::DependsOn;
using Variation = CaskIndex::Variation;

// Strict readers: absent or null gives none; any other type fails the document.

bool strictText(od::value &value, std::optional<QString> &out)
{
    od::json_type type;
    if (!typeOf(value, type))
        return false;
    if (type == od::json_type::null) {
        out.reset();
        return isNull(value, type);
    }
    QString s;
    if (!readString(value, s))
        return false;
    out = std::move(s);
    return true;
}

bool strictBoolean(od::value &value, std::optional<bool> &out)
{
    od::json_type type;
    if (!typeOf(value, type))
        return false;
    if (type == od::json_type::null) {
        out.reset();
        return isNull(value, type);
    }
    bool b = false;
    if (value.get_bool().get(b) != simdjson::SUCCESS)
        return false;
    out = b;
    return true;
}

bool strictTextList(od::value &value, std::optional<QStringList> &out)
{
    od::json_type type;
    if (!typeOf(value, type))
        return false;
    if (type == od::json_type::null) {
        out.reset();
        return isNull(value, type);
    }
    od::array array;
    if (value.get_array().get(array) != simdjson::SUCCESS)
        return false;
    QStringList list;
    for (auto element : array) {
        od::value item;
        QString s;
        if (element.get(item) != simdjson::SUCCESS || !readString(item, s))
            return false;
        list.append(std::move(s));
    }
    out = std::move(list);
    return true;
}

// Lenient readers.

bool lenientText(od::value &value, std::optional<QString> &out)
{
    od::json_type type;
    if (!typeOf(value, type))
        return false;
    out.reset();
    if (type != od::json_type::string)
        return true;
    QString s;
    if (!readString(value, s))
        return false;
    out = std::move(s);
    return true;
}

bool readMacosMap(od::value &value, std::optional<QMap<QString, QStringList>> &out)
{
    od::json_type type;
    if (!typeOf(value, type))
        return false;
    out.reset();
    if (type != od::json_type::object)
        return true;
    od::object object;
    if (value.get_object().get(object) != simdjson::SUCCESS)
        return false;
    QMap<QString, QStringList> map;
    bool wellFormed = true;
    // The loops run to the end even once the map is known to be unusable: the iterator has
    // to pass over every member to stay in step with the document.
    for (auto member : object) {
        od::field field;
        std::string_view key;
        if (std::move(member).get(field) != simdjson::SUCCESS || field.unescaped_key().get(key) != simdjson::SUCCESS)
            return false;
        od::value &versions = field.value();
        od::json_type versionsType;
        if (!typeOf(versions, versionsType))
            return false;
        if (versionsType != od::json_type::array) {
            wellFormed = false;
            continue;
        }
        od::array array;
        if (versions.get_array().get(array) != simdjson::SUCCESS)
            return false;
        QStringList list;
        for (auto element : array) {
            od::value item;
            od::json_type itemType;
            if (element.get(item) != simdjson::SUCCESS || !typeOf(item, itemType))
                return false;
            QString s;
            if (itemType != od::json_type::string) {
                wellFormed = false;
            } else {
                if (!readString(item, s))
                    return false;
                list.append(std::move(s));
            }
        }
        map.insert(text(key), std::move(list));
    }
    if (wellFormed)
        out = std::move(map);
    return true;
}

bool readDependsOn(od::value &value, DependsOn &out)
{
    out = {};
    return forEachMemberIfObject(value, [&](std::string_view key, od::value &member) {
        if (key == "macos" && !readMacosMap(member, out.macos))
            return false;
        return true;
    });
}

// A dependency member is there unless missing or null; whatever else it holds, it decodes.
bool optionalDependsOn(od::value &value, std::optional<DependsOn> &out)
{
    od::json_type type;
    if (!typeOf(value, type))
        return false;
    if (type == od::json_type::null) {
        out.reset();
        return isNull(value, type);
    }
    DependsOn dependsOn;
    if (!readDependsOn(value, dependsOn))
        return false;
    out = std::move(dependsOn);
    return true;
}

bool readVariation(od::value &value, Variation &out)
{
    out = {};
    return forEachMemberIfObject(value, [&](std::string_view key, od::value &member) {
        bool ok = true;
        if (key == "version")
            ok = lenientText(member, out.version);
        else if (key == "url")
            ok = lenientText(member, out.url);
        else if (key == "sha256")
            ok = lenientText(member, out.sha256);
        else if (key == "depends_on")
            ok = optionalDependsOn(member, out.dependsOn);
        if (!ok)
            return false;
        return true;
    });
}

bool readVariations(od::value &value, std::optional<QMap<QString, Variation>> &out)
{
    od::json_type type;
    if (!typeOf(value, type))
        return false;
    if (type == od::json_type::null) {
        out.reset();
        return isNull(value, type);
    }
    od::object object;
    if (value.get_object().get(object) != simdjson::SUCCESS)
        return false;
    QMap<QString, Variation> map;
    const bool walked = forEachMember(object, [&](std::string_view key, od::value &member) {
        Variation variation;
        if (!readVariation(member, variation))
            return false;
        map.insert(text(key), std::move(variation));
        return true;
    });
    if (!walked)
        return false;
    out = std::move(map);
    return true;
}

bool readArtifacts(od::value &value, std::optional<std::vector<Artifact>> &out)
{
    od::json_type type;
    if (!typeOf(value, type))
        return false;
    if (type == od::json_type::null) {
        out.reset();
        return isNull(value, type);
    }
    od::array array;
    if (value.get_array().get(array) != simdjson::SUCCESS)
        return false;
    std::vector<Artifact> artifacts;
    for (auto element : array) {
        od::value item;
        Artifact artifact;
        if (element.get(item) != simdjson::SUCCESS || !readArtifact(item, artifact))
            return false;
        artifacts.push_back(std::move(artifact));
    }
    out = std::move(artifacts);
    return true;
}

bool readCask(od::object &object, Cask &out)
{
    std::optional<QString> token;
    const bool walked = forEachMember(object, [&](std::string_view key, od::value &member) {
        od::value &v = member;
        bool ok = true;
        if (key == "token")
            ok = strictText(v, token);
        else if (key == "version")
            ok = strictText(v, out.version);
        else if (key == "name")
            ok = strictTextList(v, out.name);
        else if (key == "auto_updates")
            ok = strictBoolean(v, out.autoUpdates);
        else if (key == "disabled")
            ok = strictBoolean(v, out.disabled);
        else if (key == "deprecated")
            ok = strictBoolean(v, out.deprecated);
        else if (key == "disable_reason")
            ok = strictText(v, out.disableReason);
        else if (key == "deprecation_reason")
            ok = strictText(v, out.deprecationReason);
        else if (key == "url")
            ok = strictText(v, out.url);
        else if (key == "homepage")
            ok = strictText(v, out.homepage);
        else if (key == "artifacts")
            ok = readArtifacts(v, out.artifacts);
        else if (key == "depends_on")
            ok = optionalDependsOn(v, out.dependsOn);
        else if (key == "variations")
            ok = readVariations(v, out.variations);
        else if (key == "sha256")
            ok = strictText(v, out.sha256);
        if (!ok)
            return false;
        return true;
    });
    if (!walked)
        return false;
    if (!token)
        return false;
    out.token = std::move(*token);
    return true;
}

std::optional<CaskIndex> decodeDocument(od::document &document, const std::optional<QSet<QString>> &relevantNames,
                                        const ParseLimit &limit)
{
    od::array array;
    if (document.get_array().get(array) != simdjson::SUCCESS)
        return std::nullopt;
    std::optional<RelevantNames> names;
    if (relevantNames)
        names.emplace(*relevantNames);
    CaskIndex index;
    // Room for every cask at once: growing the list step by step would move all the casks read
    // so far each time, and touch fresh memory for them. Counting passes over the casks
    // without reading them, and looks at the limit as the reading does.
    std::size_t count = 0;
    for (auto element : array) {
        if (element.error() != simdjson::SUCCESS || limit.reachedAt(count++))
            return std::nullopt;
    }
    if (array.reset().error() != simdjson::SUCCESS)
        return std::nullopt;
    index.casks.reserve(count);
    std::size_t step = 0;
    for (auto element : array) {
        if (limit.reachedAt(step++))
            return std::nullopt;
        od::value item;
        od::object object;
        if (element.get(item) != simdjson::SUCCESS || item.get_object().get(object) != simdjson::SUCCESS)
            return std::nullopt;
        if (names) {
            // Most casks concern none of the installed apps: those are only skimmed, and only
            // the few that matter are read again in full.
            bool relevant = false;
            if (!skimCask(object, *names, relevant))
                return std::nullopt;
            if (!relevant)
                continue;
            if (object.reset().error() != simdjson::SUCCESS)
                return std::nullopt;
        }
        Cask cask;
        if (!readCask(object, cask))
            return std::nullopt;
        index.casks.push_back(std::move(cask));
    }
    // Whatever follows the array (a second document, an error page glued on) is not an index.
    const char *trailing = nullptr;
    if (document.current_location().get(trailing) == simdjson::SUCCESS)
        return std::nullopt;
    return index;
}

} // namespace

std::optional<CaskIndex> CaskIndex::decode(QByteArrayView bytes, const std::optional<QSet<QString>> &relevantNames,
                                           const ParseLimit &limit)
{
    const simdjson::padded_string padded(bytes.data(), size_t(bytes.size()));
    od::parser parser;
    od::document document;
    if (parser.iterate(padded).get(document) != simdjson::SUCCESS)
        return std::nullopt;
    return decodeDocument(document, relevantNames, limit);
}

std::optional<CaskIndex> CaskIndex::decode(const QByteArray &bytes, const std::optional<QSet<QString>> &relevantNames,
                                           const ParseLimit &limit)
{
    if (bytes.capacity() - bytes.size() < paddingBytes)
        return decode(QByteArrayView(bytes), relevantNames, limit);
    od::parser parser;
    od::document document;
    const simdjson::padded_string_view view(bytes.constData(), size_t(bytes.size()), size_t(bytes.capacity()));
    if (parser.iterate(view).get(document) != simdjson::SUCCESS)
        return std::nullopt;
    return decodeDocument(document, relevantNames, limit);
}

static_assert(CaskIndex::paddingBytes >= qsizetype(simdjson::SIMDJSON_PADDING));

void CaskIndex::reservePadding(QByteArray &bytes)
{
    if (bytes.capacity() - bytes.size() < paddingBytes)
        bytes.reserve(bytes.size() + paddingBytes);
}

} // namespace quillmoss
