#pragma once

#include "core/DecodeError.h"
#include "core/JsonDateForm.h"
#include "core/Result.h"
#include "core/Timestamp.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringView>
#include <QUrl>

#include <functional>
#include <initializer_list>
#include <optional>
#include <type_traits>
#include <utility>

namespace quillmoss {

class JsonDecoder;

// A reader turns one JSON value into a T, answering std::optional<T>: nothing after recording
// on `at` why it cannot. `at` is the decoder positioned at that value: its path names the value
// in failures and, when the value is an object, it reads the object's members.
template <typename Reader>
using JsonReadType = typename std::invoke_result_t<Reader &, const QJsonValue &, JsonDecoder &>::value_type;

// A record's decode function reads its members from the decoder: `Sample decodeSample(JsonDecoder &in)`.
template <typename Decode>
using JsonDecodedType = std::decay_t<std::invoke_result_t<Decode &, JsonDecoder &>>;

// Readers of each kind of value, for array elements and for custom members.
// - integer: a JSON number without fraction within 64-bit signed range; others fail. Written
//   in integer notation ("9007199254740993") it is exact over the whole range. Where Qt's
//   parser goes through a double, its limits show: a number written with a fraction or
//   exponent ("1.0", "1e3") must be whole and beyond 2^53 is the double's value
//   ("9007199254740993.0" reads as 9007199254740992), and an integer at most 1024 below the
//   64-bit minimum rounds to the minimum instead of failing.
// - url: through parseUrl (absolute, strict). date: as the decoder's JsonDateForm says.
namespace jsonRead {
std::optional<QString> text(const QJsonValue &value, JsonDecoder &at);
std::optional<qint64> integer(const QJsonValue &value, JsonDecoder &at);
std::optional<bool> boolean(const QJsonValue &value, JsonDecoder &at);
std::optional<double> real(const QJsonValue &value, JsonDecoder &at);
std::optional<QUrl> url(const QJsonValue &value, JsonDecoder &at);
std::optional<Timestamp> date(const QJsonValue &value, JsonDecoder &at);
// For other programs' numbers: any whole number within 64-bit signed range, taken from the
// double Qt parsed where it did (1e17 reads as 100000000000000000, 1.5 and 1e30 fail).
std::optional<qint64> wholeNumber(const QJsonValue &value, JsonDecoder &at);
// An object or an array as it is, its members or elements unread (null ones included).
std::optional<QJsonObject> object(const QJsonValue &value, JsonDecoder &at);
std::optional<QJsonArray> elements(const QJsonValue &value, JsonDecoder &at);
// A text that `fromRawValue(const QString &) -> std::optional<E>` knows.
template <typename FromRaw>
auto rawEnum(FromRaw fromRawValue);
// An object read by `decode(JsonDecoder &) -> T`.
template <typename Decode>
auto record(Decode decode);
// An array of values each read by `element`, as a QList; a null element fails.
template <typename Reader>
auto array(Reader element);
// For tolerant readers of other programs' output: a value `read` cannot read answers nothing
// and fails nothing, so through `optional` it counts as absent.
template <typename Reader>
auto lenient(Reader read);
} // namespace jsonRead

// Reads one record from a JSON object: one line per field, each getter answering the member's
// value. Missing, null or unreadable required members and unreadable optional members record
// a failure (only the first is kept) and answer an empty value; finish() then answers the
// failure instead of the record. Members with other names are ignored.
//
//     Sample decodeSample(JsonDecoder &in)
//     {
//         Sample s;
//         s.name = in.text(u"name");
//         s.homepage = in.optionalUrl(u"homepage");
//         s.channel = in.rawEnum(u"channel", channelFromRawValue);
//         s.requirement = in.optionalRecord(u"requirement", decodeRequirement);
//         return s;
//     }
//     Result<Sample, DecodeError> sample = decodeRecord(object, decodeSample);
class JsonDecoder
{
public:
    explicit JsonDecoder(QJsonObject object, JsonDateForm dates = JsonDateForm::SecondsSinceReferenceDate);
    JsonDecoder(const JsonDecoder &) = delete;
    JsonDecoder &operator=(const JsonDecoder &) = delete;

    // A missing or null member fails; otherwise `read` decides.
    template <typename Reader>
    JsonReadType<Reader> required(QStringView name, Reader read);
    // A missing or null member answers nothing; otherwise `read` decides.
    template <typename Reader>
    std::optional<JsonReadType<Reader>> optional(QStringView name, Reader read);
    // For tolerant readers of other programs' output: a member that is missing, null or that
    // `read` cannot read answers nothing and fails nothing.
    template <typename Reader>
    std::optional<JsonReadType<Reader>> lenient(QStringView name, Reader read)
    {
        return optional(name, jsonRead::lenient(std::move(read)));
    }

    QString text(QStringView name) { return required(name, jsonRead::text); }
    std::optional<QString> optionalText(QStringView name) { return optional(name, jsonRead::text); }
    qint64 integer(QStringView name) { return required(name, jsonRead::integer); }
    std::optional<qint64> optionalInteger(QStringView name) { return optional(name, jsonRead::integer); }
    bool boolean(QStringView name) { return required(name, jsonRead::boolean); }
    std::optional<bool> optionalBoolean(QStringView name) { return optional(name, jsonRead::boolean); }
    double real(QStringView name) { return required(name, jsonRead::real); }
    std::optional<double> optionalReal(QStringView name) { return optional(name, jsonRead::real); }
    QUrl url(QStringView name) { return required(name, jsonRead::url); }
    std::optional<QUrl> optionalUrl(QStringView name) { return optional(name, jsonRead::url); }
    Timestamp date(QStringView name) { return required(name, jsonRead::date); }
    std::optional<Timestamp> optionalDate(QStringView name) { return optional(name, jsonRead::date); }

    template <typename FromRaw>
    auto rawEnum(QStringView name, FromRaw fromRawValue)
    {
        return required(name, jsonRead::rawEnum(std::move(fromRawValue)));
    }
    template <typename FromRaw>
    auto optionalRawEnum(QStringView name, FromRaw fromRawValue)
    {
        return optional(name, jsonRead::rawEnum(std::move(fromRawValue)));
    }
    template <typename Decode>
    auto record(QStringView name, Decode decode)
    {
        return required(name, jsonRead::record(std::move(decode)));
    }
    template <typename Decode>
    auto optionalRecord(QStringView name, Decode decode)
    {
        return optional(name, jsonRead::record(std::move(decode)));
    }
    template <typename Reader>
    auto array(QStringView name, Reader element)
    {
        return required(name, jsonRead::array(std::move(element)));
    }
    template <typename Reader>
    auto optionalArray(QStringView name, Reader element)
    {
        return optional(name, jsonRead::array(std::move(element)));
    }

    // An enum whose cases carry values is an object with one member named after its case:
    // {"macOS":{"_0":"14.0"}} or {"appleSilicon":{}}. Answers the index in `cases` of the one
    // case present, or -1 after failing with "Invalid number of keys found, expected one."
    // when none or several are (members that are not cases are ignored), or when the case's
    // member is not an object.
    int enumCase(std::initializer_list<QStringView> cases);
    // The value of a case with one unnamed value: the member "_0" of the case's object.
    template <typename Reader>
    JsonReadType<Reader> caseValue(QStringView caseName, Reader read)
    {
        JsonDecoder inner = member(caseName, m_object.value(caseName));
        return inner.required(u"_0", std::move(read));
    }

    // For readers of their own: a decoder positioned at a member or element of this one.
    JsonDecoder member(QStringView name, const QJsonValue &value) const;
    JsonDecoder element(qsizetype index, const QJsonValue &value) const;

    // Records a failure at this decoder's position unless one is recorded already.
    void reject(DecodeError::Kind kind, const QString &description);
    // Fails with "Expected to decode <expected> but found <the JSON type of found> instead."
    void rejectType(QStringView expected, const QJsonValue &found);

    const QJsonObject &object() const { return m_object; }
    JsonDateForm dateForm() const { return m_state->dates; }
    bool failed() const { return m_state->error.has_value(); }
    const std::optional<DecodeError> &error() const { return m_state->error; }
    QString path() const;

    template <typename T>
    Result<T, DecodeError> finish(T value) const
    {
        if (m_state->error)
            return quillmoss::fail(*m_state->error);
        return value;
    }

private:
    struct State {
        JsonDateForm dates;
        std::optional<DecodeError> error;
    };
    JsonDecoder(State *state, const JsonDecoder *parent, QStringView name, qsizetype index, const QJsonValue &value);

    State m_ownState;
    State *m_state;
    // Decoders below the root live only while their parent reads them, so the path is kept
    // as a chain and spelled out only when something fails.
    const JsonDecoder *m_parent = nullptr;
    QStringView m_name;
    qsizetype m_index = -1;
    QJsonObject m_object;
};

template <typename Reader>
JsonReadType<Reader> JsonDecoder::required(QStringView name, Reader read)
{
    const QJsonValue value = m_object.value(name);
    JsonDecoder at = member(name, value);
    if (value.isUndefined()) {
        at.reject(DecodeError::Kind::KeyNotFound, QStringLiteral("No value associated with key \"%1\".").arg(name));
        return {};
    }
    if (value.isNull()) {
        at.reject(DecodeError::Kind::ValueNotFound, QStringLiteral("Expected a value but found null instead."));
        return {};
    }
    std::optional<JsonReadType<Reader>> result = read(value, at);
    if (!result)
        return {};
    return std::move(*result);
}

template <typename Reader>
std::optional<JsonReadType<Reader>> JsonDecoder::optional(QStringView name, Reader read)
{
    const QJsonValue value = m_object.value(name);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    JsonDecoder at = member(name, value);
    return read(value, at);
}

template <typename FromRaw>
auto jsonRead::rawEnum(FromRaw fromRawValue)
{
    using Enum = typename std::invoke_result_t<FromRaw &, const QString &>::value_type;
    return [fromRawValue = std::move(fromRawValue)](const QJsonValue &value, JsonDecoder &at) -> std::optional<Enum> {
        const std::optional<QString> raw = text(value, at);
        if (!raw)
            return std::nullopt;
        std::optional<Enum> known = std::invoke(fromRawValue, *raw);
        if (!known)
            at.reject(DecodeError::Kind::DataCorrupted, QStringLiteral("Unknown value \"%1\".").arg(*raw));
        return known;
    };
}

template <typename Decode>
auto jsonRead::record(Decode decode)
{
    return [decode = std::move(decode)](const QJsonValue &value,
                                        JsonDecoder &at) -> std::optional<JsonDecodedType<Decode>> {
        if (!value.isObject()) {
            at.rejectType(u"an object", value);
            return std::nullopt;
        }
        JsonDecodedType<Decode> result = std::invoke(decode, at);
        if (at.failed())
            return std::nullopt;
        return result;
    };
}

template <typename Reader>
auto jsonRead::array(Reader element)
{
    using Element = JsonReadType<Reader>;
    return [element = std::move(element)](const QJsonValue &value, JsonDecoder &at) -> std::optional<QList<Element>> {
        if (!value.isArray()) {
            at.rejectType(u"an array", value);
            return std::nullopt;
        }
        const QJsonArray items = value.toArray();
        QList<Element> result;
        result.reserve(items.size());
        for (qsizetype i = 0; i < items.size(); ++i) {
            const QJsonValue item = items.at(i);
            JsonDecoder itemAt = at.element(i, item);
            if (item.isNull()) {
                itemAt.reject(DecodeError::Kind::ValueNotFound,
                              QStringLiteral("Expected a value but found null instead."));
                return std::nullopt;
            }
            std::optional<Element> read = element(item, itemAt);
            if (!read)
                return std::nullopt;
            result.append(std::move(*read));
        }
        return result;
    };
}

template <typename Reader>
auto jsonRead::lenient(Reader read)
{
    return [read = std::move(read)](const QJsonValue &value, JsonDecoder &at) -> std::optional<JsonReadType<Reader>> {
        // The reader records its failure on a decoder of its own, which is then forgotten.
        JsonDecoder scratch(value.isObject() ? value.toObject() : QJsonObject(), at.dateForm());
        std::optional<JsonReadType<Reader>> result = read(value, scratch);
        if (scratch.failed())
            return std::nullopt;
        return result;
    };
}

// Answers `value` read by `read` with the decoder's failure, if any: the entry for documents
// whose top level is not one record (an array of records, for one).
template <typename Reader>
Result<JsonReadType<Reader>, DecodeError> decodeValue(const QJsonValue &value, Reader read,
                                                      JsonDateForm dates = JsonDateForm::SecondsSinceReferenceDate)
{
    JsonDecoder root(value.isObject() ? value.toObject() : QJsonObject(), dates);
    if (value.isUndefined() || value.isNull()) {
        root.reject(DecodeError::Kind::ValueNotFound, QStringLiteral("Expected a value but found null instead."));
        return quillmoss::fail(*root.error());
    }
    std::optional<JsonReadType<Reader>> result = read(value, root);
    if (!result && !root.failed())
        root.reject(DecodeError::Kind::DataCorrupted, QStringLiteral("The value could not be read."));
    if (root.failed())
        return quillmoss::fail(*root.error());
    return std::move(*result);
}

template <typename Decode>
Result<JsonDecodedType<Decode>, DecodeError> decodeRecord(const QJsonObject &object, Decode decode,
                                                          JsonDateForm dates = JsonDateForm::SecondsSinceReferenceDate)
{
    JsonDecoder root(object, dates);
    return root.finish(std::invoke(decode, root));
}

// Parses JSON text; a failure is DataCorrupted and names the offset.
Result<QJsonValue, DecodeError> parseJson(const QByteArray &bytes);

template <typename Decode>
Result<JsonDecodedType<Decode>, DecodeError> decodeRecord(const QByteArray &json, Decode decode,
                                                          JsonDateForm dates = JsonDateForm::SecondsSinceReferenceDate)
{
    Result<QJsonValue, DecodeError> parsed = parseJson(json);
    if (!parsed)
        return quillmoss::fail(parsed.error());
    return decodeValue(*parsed, jsonRead::record(std::move(decode)), dates);
}

} // namespace quillmoss
