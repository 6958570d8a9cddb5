#include "platform/PropertyList.h"

#include "platform/BinaryPlistCheck.h"
#include "platform/RegularFile.h"
#include "platform/XmlPlistReader.h"

#include <QFile>

#include <plist/plist.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

namespace quillmoss::PropertyList {

namespace {

// Seconds from the Unix epoch to the property-list reference date, 2001-01-01 UTC.
constexpr qint64 referenceDateOffset = 978307200;

struct NodeDeleter {
    void operator()(void *node) const { plist_free(node); }
};
using Node = std::unique_ptr<void, NodeDeleter>;

// Strings the library hands out are malloc'd and ours to free.
struct MallocDeleter {
    void operator()(char *text) const { std::free(text); }
};
using MallocText = std::unique_ptr<char, MallocDeleter>;

// libplist keeps whether a large integer was written unsigned, but only shows it in its output.
bool isUnsignedAboveInt64(plist_t node)
{
    char *xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(node, &xml, &length);
    const bool negative = xml && QByteArray::fromRawData(xml, int(length)).contains("<integer>-");
    plist_to_xml_free(xml);
    return !negative;
}

class Reader
{
public:
    std::optional<PropertyValue> convert(plist_t node, int depth)
    {
        if (++m_values > maxValues)
            return std::nullopt;
        switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            uint8_t value = 0;
            plist_get_bool_val(node, &value);
            return PropertyValue(value != 0);
        }
        case PLIST_UINT: {
            uint64_t bits = 0;
            plist_get_uint_val(node, &bits);
            if (bits > uint64_t(std::numeric_limits<int64_t>::max()) && isUnsignedAboveInt64(node))
                return PropertyValue(bits);
            return PropertyValue(static_cast<int64_t>(bits));
        }
        case PLIST_REAL: {
            double value = 0;
            plist_get_real_val(node, &value);
            return PropertyValue(value);
        }
        case PLIST_STRING: {
            char *raw = nullptr;
            plist_get_string_val(node, &raw);
            const MallocText text(raw);
            return PropertyValue(QString::fromUtf8(text.get()));
        }
        case PLIST_DATE: {
            int32_t seconds = 0;
            int32_t microseconds = 0;
            plist_get_date_val(node, &seconds, &microseconds);
            if (microseconds <= -1'000'000 || microseconds >= 1'000'000)
                return std::nullopt;
            // Before 2001 libplist answers whole seconds rounded toward zero with the fraction's
            // magnitude, so -1.25 reads as (-1, 250000). (Within the second before 2001 the
            // sign would be lost altogether; the structure check refuses those dates.)
            const qint64 fraction = seconds < 0 ? -qint64(std::abs(microseconds)) : microseconds;
            const qint64 totalMicroseconds = (referenceDateOffset + qint64(seconds)) * 1'000'000 + fraction;
            // libplist goes through a double in seconds, so a written 0.123 can come back as
            // 0.122999; rounding to the nearest millisecond keeps what was written.
            const qint64 milliseconds = std::llround(double(totalMicroseconds) / 1000.0);
            return PropertyValue(QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::UTC));
        }
        case PLIST_DATA: {
            char *raw = nullptr;
            uint64_t length = 0;
            plist_get_data_val(node, &raw, &length);
            const MallocText bytes(raw);
            if (length > uint64_t(maxUnfoldedBytes))
                return std::nullopt;
            return PropertyValue(QByteArray(bytes.get(), qsizetype(length)));
        }
        case PLIST_UID: {
            uint64_t value = 0;
            plist_get_uid_val(node, &value);
            return PropertyValue(PropertyValue::Dictionary{{QStringLiteral("CF$UID"), PropertyValue(value)}});
        }
        case PLIST_ARRAY:
            return convertArray(node, depth + 1);
        case PLIST_DICT:
            return convertDictionary(node, depth + 1);
        case PLIST_KEY:
        case PLIST_NONE:
            break;
        }
        return std::nullopt;
    }

private:
    std::optional<PropertyValue> convertArray(plist_t node, int depth)
    {
        if (depth > maxDepth)
            return std::nullopt;
        PropertyValue::Array array;
        array.reserve(qsizetype(std::min<uint32_t>(plist_array_get_size(node), maxValues)));
        // The iterator, not plist_array_get_item: on a parsed array that looks each index up
        // from the start, so reading every item would take the square of the array's length.
        plist_array_iter iterator = nullptr;
        plist_array_new_iter(node, &iterator);
        const std::unique_ptr<void, decltype(&std::free)> ownedIterator(iterator, &std::free);
        while (true) {
            plist_t child = nullptr;
            plist_array_next_item(node, iterator, &child);
            if (!child)
                break;
            auto item = convert(child, depth);
            if (!item)
                return std::nullopt;
            array.append(std::move(*item));
        }
        return PropertyValue(std::move(array));
    }

    std::optional<PropertyValue> convertDictionary(plist_t node, int depth)
    {
        if (depth > maxDepth)
            return std::nullopt;
        PropertyValue::Dictionary dictionary;
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(node, &iterator);
        const std::unique_ptr<void, decltype(&std::free)> ownedIterator(iterator, &std::free);
        while (true) {
            char *rawKey = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(node, iterator, &rawKey, &item);
            const MallocText key(rawKey);
            if (!item)
                break;
            if (++m_values > maxValues)
                return std::nullopt;
            QString name = QString::fromUtf8(key.get());
            // libplist keeps a repeated key of a binary dictionary; one of its values would be lost.
            if (dictionary.contains(name))
                return std::nullopt;
            auto value = convert(item, depth);
            if (!value)
                return std::nullopt;
            dictionary.insert(std::move(name), std::move(*value));
        }
        return PropertyValue(std::move(dictionary));
    }

    qsizetype m_values = 0;
};

class Writer
{
public:
    Node convert(const PropertyValue &value, int depth)
    {
        switch (value.kind()) {
        case PropertyValue::Kind::String:
            return string(*value.asString());
        case PropertyValue::Kind::Integer:
            return integer(value);
        case PropertyValue::Kind::Real:
            return Node(plist_new_real(*value.asReal()));
        case PropertyValue::Kind::Boolean:
            return Node(plist_new_bool(*value.asBoolean() ? 1 : 0));
        case PropertyValue::Kind::Date:
            return date(*value.asDate());
        case PropertyValue::Kind::Data: {
            const QByteArray data = *value.asData();
            return Node(plist_new_data(data.constData(), uint64_t(data.size())));
        }
        case PropertyValue::Kind::Array:
            return array(*value.asArray(), depth + 1);
        case PropertyValue::Kind::Dictionary:
            return dictionary(*value.asDictionary(), depth + 1);
        }
        return nullptr;
    }

private:
    // The library keeps C strings: a NUL inside would silently cut the text short.
    static std::optional<QByteArray> cString(const QString &text)
    {
        if (text.contains(QChar(0)))
            return std::nullopt;
        return text.toUtf8();
    }

    static Node string(const QString &text)
    {
        const auto utf8 = cString(text);
        return utf8 ? Node(plist_new_string(utf8->constData())) : nullptr;
    }

    static Node integer(const PropertyValue &value)
    {
        if (const auto signedValue = value.asInteger())
            return Node(plist_new_uint(static_cast<uint64_t>(*signedValue)));
        // A node made with plist_new_uint would be written back as negative; only the library's
        // own parser makes one that it writes as unsigned.
        const QByteArray xml =
            "<plist><integer>" + QByteArray::number(quint64(*value.asUnsignedInteger())) + "</integer></plist>";
        plist_t node = nullptr;
        plist_from_xml(xml.constData(), uint32_t(xml.size()), &node);
        return Node(node);
    }

    static Node date(const QDateTime &date)
    {
        if (!date.isValid())
            return nullptr;
        const qint64 milliseconds = date.toMSecsSinceEpoch() - referenceDateOffset * 1000;
        const qint64 seconds = milliseconds >= 0 ? milliseconds / 1000 : -((-milliseconds + 999) / 1000);
        if (seconds < std::numeric_limits<int32_t>::min() || seconds > std::numeric_limits<int32_t>::max())
            return nullptr;
        return Node(plist_new_date(int32_t(seconds), int32_t((milliseconds - seconds * 1000) * 1000)));
    }

    Node array(const PropertyValue::Array &items, int depth)
    {
        if (depth > maxDepth)
            return nullptr;
        Node node(plist_new_array());
        for (const PropertyValue &item : items) {
            Node child = convert(item, depth);
            if (!child)
                return nullptr;
            plist_array_append_item(node.get(), child.release());
        }
        return node;
    }

    Node dictionary(const PropertyValue::Dictionary &entries, int depth)
    {
        if (depth > maxDepth)
            return nullptr;
        Node node(plist_new_dict());
        for (auto entry = entries.cbegin(); entry != entries.cend(); ++entry) {
            const auto key = cString(entry.key());
            Node child = convert(entry.value(), depth);
            if (!key || !child)
                return nullptr;
            plist_dict_set_item(node.get(), key->constData(), child.release());
        }
        return node;
    }
};

std::optional<PropertyValue> readBinary(const QByteArray &bytes)
{
    if (!binaryPlistIsWithinLimits(bytes, {maxDepth, maxValues, maxUnfoldedBytes}))
        return std::nullopt;
    plist_t raw = nullptr;
    plist_from_bin(bytes.constData(), uint32_t(bytes.size()), &raw);
    const Node root(raw);
    if (!root)
        return std::nullopt;
    return Reader().convert(root.get(), 0);
}

} // namespace

std::optional<PropertyValue> read(const QByteArray &bytes)
{
    if (bytes.isEmpty() || bytes.size() > maxInputBytes)
        return std::nullopt;
    if (bytes.startsWith("bplist00"))
        return readBinary(bytes);
    return readXmlPlist(bytes, {maxDepth, maxValues});
}

std::optional<PropertyValue> readFile(const QString &path)
{
    const auto bytes = readRegularFilePrefix(path, maxInputBytes + 1);
    if (!bytes)
        return std::nullopt;
    return read(*bytes);
}

std::optional<QByteArray> write(const PropertyValue &value, Format format)
{
    const Node root = Writer().convert(value, 0);
    if (!root)
        return std::nullopt;
    char *raw = nullptr;
    uint32_t length = 0;
    QByteArray bytes;
    if (format == Format::Xml) {
        plist_to_xml(root.get(), &raw, &length);
        bytes = QByteArray(raw, qsizetype(length));
        plist_to_xml_free(raw);
    } else {
        plist_to_bin(root.get(), &raw, &length);
        bytes = QByteArray(raw, qsizetype(length));
        plist_to_bin_free(raw);
    }
    if (bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

} // namespace quillmoss::PropertyList
