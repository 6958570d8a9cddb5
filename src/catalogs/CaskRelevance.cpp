#include "catalogs/CaskRelevance.h"

#include "catalogs/CaskIndex.h"
#include "catalogs/CaskJson.h"
#include "catalogs/HomebrewCatalog.h"

#include <algorithm>
#include <array>

namespace quillmoss::caskjson {

namespace {

bool isAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

std::string_view lastPathComponent(std::string_view path)
{
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The ASCII form of HomebrewCatalog::bundleIDCandidate: the same answer for ASCII texts.
std::optional<std::string_view> asciiBundleIDCandidate(std::string_view text)
{
    std::string_view candidate = lastPathComponent(text);
    if (candidate.find_first_of("* \t") != std::string_view::npos)
        return std::nullopt;
    for (std::string_view suffix :
         {std::string_view(".plist"), std::string_view(".savedState"), std::string_view(".binarycookies")}) {
        if (candidate.size() >= suffix.size() && candidate.substr(candidate.size() - suffix.size()) == suffix)
            candidate.remove_suffix(suffix.size());
    }
    int parts = 1;
    size_t start = 0;
    bool firstPart = true;
    for (size_t i = 0; i <= candidate.size(); ++i) {
        if (i < candidate.size() && candidate[i] != '.')
            continue;
        if (i == start)
            return std::nullopt; // an empty part
        if (firstPart) {
            const std::string_view first = candidate.substr(start, i - start);
            if (!std::all_of(first.begin(), first.end(), [](char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }))
                return std::nullopt;
            firstPart = false;
        }
        if (i < candidate.size())
            ++parts;
        start = i + 1;
    }
    if (parts < 3)
        return std::nullopt;
    return candidate;
}

// A strictly read member may be missing, null or of its one type; anything else makes the
// document unreadable.
bool nullOr(od::value &value, od::json_type expected)
{
    od::json_type type;
    if (!typeOf(value, type))
        return false;
    if (type == od::json_type::null)
        return isNull(value, type);
    return type == expected;
}

bool textListShape(od::value &value)
{
    od::json_type type;
    if (!typeOf(value, type))
        return false;
    if (type == od::json_type::null)
        return isNull(value, type);
    od::array array;
    return value.get_array().get(array) == simdjson::SUCCESS && forEachElement(array, [](od::value &item) {
               od::json_type itemType;
               return typeOf(item, itemType) && itemType == od::json_type::string;
           });
}

bool skimApps(od::value &value, const RelevantNames &names, bool &relevant)
{
    return forEachElementIfArray(value, [&](od::value &item) {
        od::json_type itemType;
        if (!typeOf(item, itemType))
            return false;
        std::string_view app;
        if (itemType != od::json_type::string)
            return true;
        if (item.get_string().get(app) != simdjson::SUCCESS)
            return false;
        relevant = relevant || names.containsLowered(app);
        return true;
    });
}

bool skimArtifacts(od::value &value, const RelevantNames &names, bool &relevant)
{
    od::json_type type;
    if (!typeOf(value, type))
        return false;
    if (type == od::json_type::null)
        return isNull(value, type);
    od::array array;
    if (value.get_array().get(array) != simdjson::SUCCESS)
        return false;
    auto ownedText = [&](std::string_view text) { relevant = relevant || names.containsBundleIDOf(text); };
    return forEachElement(array, [&](od::value &item) {
        return forEachMemberIfObject(item, [&](std::string_view key, od::value &member) {
            if (relevant)
                return true; // the full reader reads this cask again; nothing more to learn
            if (key == "app")
                return skimApps(member, names, relevant);
            if (key == "uninstall" || key == "zap")
                return forEachLeaf(member, 0, ownedText);
            return true;
        });
    });
}

} // namespace

RelevantNames::RelevantNames(const QSet<QString> &names)
    : m_all(names)
{
    for (const QString &name : names)
        m_ascii.insert(name.toStdString());
}

bool RelevantNames::containsLowered(std::string_view text) const
{
    if (!isAscii(text))
        return m_all.contains(QString::fromUtf8(text.data(), qsizetype(text.size())).toLower());
    m_buffer.assign(text);
    std::transform(m_buffer.begin(), m_buffer.end(), m_buffer.begin(), asciiLower);
    return m_ascii.contains(m_buffer);
}

bool RelevantNames::containsBundleIDOf(std::string_view text) const
{
    if (!isAscii(text)) {
        const std::optional<QString> id =
            HomebrewCatalog::bundleIDCandidate(QString::fromUtf8(text.data(), qsizetype(text.size())));
        return id && m_all.contains(id->toLower());
    }
    const std::optional<std::string_view> id = asciiBundleIDCandidate(text);
    return id && containsLowered(*id);
}

bool skimCask(od::object &cask, const RelevantNames &names, bool &relevant)
{
    relevant = false;
    bool hasToken = false;
    const bool walked = forEachMember(cask, [&](std::string_view key, od::value &value) {
        if (key == "token") {
            od::json_type type;
            if (!typeOf(value, type))
                return false;
            if (type == od::json_type::null) {
                hasToken = false; // a null token counts as missing, as in the full reader
                return isNull(value, type);
            }
            std::string_view token;
            if (value.get_string().get(token) != simdjson::SUCCESS)
                return false;
            hasToken = true;
            relevant = relevant || names.containsLowered(token);
            return true;
        }
        if (key == "version" || key == "disable_reason" || key == "deprecation_reason" || key == "url"
            || key == "homepage" || key == "sha256")
            return nullOr(value, od::json_type::string);
        if (key == "auto_updates" || key == "disabled" || key == "deprecated")
            return nullOr(value, od::json_type::boolean);
        if (key == "name")
            return textListShape(value);
        if (key == "variations")
            return nullOr(value, od::json_type::object);
        if (key == "artifacts")
            return skimArtifacts(value, names, relevant);
        return true;
    });
    return walked && hasToken;
}

} // namespace quillmoss::caskjson
