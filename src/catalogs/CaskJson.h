#pragma once

#include "catalogs/CaskIndex.h"

#include <QString>

#include <simdjson.h>

#include <string_view>

// The pieces of the cask index reader shared by its files. Every reader answers false only
// when the JSON itself is broken, which makes the whole document unreadable whatever the
// reader's tolerance; a lenient reader looks at a value's type before it reads, so a value of
// the wrong shape is stepped over rather than treated as an error.
namespace quillmoss::caskjson {

namespace od = simdjson::ondemand;

inline QString text(std::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

inline bool typeOf(od::value &value, od::json_type &type)
{
    return value.type().get(type) == simdjson::SUCCESS;
}

// A null is read through so that a misspelt literal is not taken for one.
inline bool isNull(od::value &value, od::json_type type)
{
    bool null = false;
    return type == od::json_type::null && value.is_null().get(null) == simdjson::SUCCESS && null;
}

inline bool readString(od::value &value, QString &out)
{
    std::string_view s;
    if (value.get_string().get(s) != simdjson::SUCCESS)
        return false;
    out = text(s);
    return true;
}

// Visits each member of an object as (key, value): false when the JSON is broken or `visit`
// answers false.
template <typename Visit>
bool forEachMember(od::object &object, Visit &&visit)
{
    for (auto member : object) {
        od::field field;
        std::string_view key;
        if (std::move(member).get(field) != simdjson::SUCCESS || field.unescaped_key().get(key) != simdjson::SUCCESS)
            return false;
        if (!visit(key, field.value()))
            return false;
    }
    return true;
}

// Visits each element of an array as a value: false when the JSON is broken or `visit` answers
// false.
template <typename Visit>
bool forEachElement(od::array &array, Visit &&visit)
{
    for (auto element : array) {
        od::value item;
        if (element.get(item) != simdjson::SUCCESS || !visit(item))
            return false;
    }
    return true;
}

// Lenient shapes: the members of a value that is an object, the elements of a value that is
// an array; a value of any other shape is stepped over. False only when the JSON is broken or
// `visit` answers false.
template <typename Visit>
bool forEachMemberIfObject(od::value &value, Visit &&visit)
{
    od::json_type type;
    if (!typeOf(value, type))
        return false;
    if (type != od::json_type::object)
        return true;
    od::object object;
    return value.get_object().get(object) == simdjson::SUCCESS && forEachMember(object, visit);
}

template <typename Visit>
bool forEachElementIfArray(od::value &value, Visit &&visit)
{
    od::json_type type;
    if (!typeOf(value, type))
        return false;
    if (type != od::json_type::array)
        return true;
    od::array array;
    return value.get_array().get(array) == simdjson::SUCCESS && forEachElement(array, visit);
}

// Visits every text anywhere in the value, member names excepted, down to the stanza depth
// bound: past it a value is left for the iterator to step over, unread.
template <typename Visit>
bool forEachLeaf(od::value &value, int depth, Visit &visit)
{
    od::json_type type;
    if (!typeOf(value, type))
        return false;
    if (type == od::json_type::string) {
        std::string_view s;
        if (value.get_string().get(s) != simdjson::SUCCESS)
            return false;
        visit(s);
        return true;
    }
    if (depth >= CaskIndex::maxStanzaDepth)
        return true;
    if (type == od::json_type::array) {
        od::array array;
        return value.get_array().get(array) == simdjson::SUCCESS
               && forEachElement(array, [&](od::value &item) { return forEachLeaf(item, depth + 1, visit); });
    }
    if (type == od::json_type::object) {
        od::object object;
        return value.get_object().get(object) == simdjson::SUCCESS
               && forEachMember(
                   object, [&](std::string_view, od::value &member) { return forEachLeaf(member, depth + 1, visit); });
    }
    return true;
}

// Any value gives an artifact; one that is not an object gives an empty one.
bool readArtifact(od::value &value, CaskIndex::Artifact &out);

// Appends every text found anywhere in the value, member names excepted.
bool collectLeaves(od::value &value, int depth, QStringList &out);

} // namespace quillmoss::caskjson
