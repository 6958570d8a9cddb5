#include "core/JsonDecoder.h"

#include "core/Url.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QMetaType>
#include <QStringList>
#include <QVariant>

#include <cmath>

namespace quillmoss {

namespace {

QString jsonTypeName(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("a Boolean");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::String:
        return QStringLiteral("a string");
    case QJsonValue::Array:
        return QStringLiteral("an array");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("nothing");
}

// Doubles hold every integer up to 2^53 exactly; beyond that a whole double may be the
// rounding of some other number.
constexpr double largestExactDouble = 9007199254740992.0;

} // namespace

JsonDecoder::JsonDecoder(QJsonObject object, JsonDateForm dates)
    : m_ownState{dates, std::nullopt}
    , m_state(&m_ownState)
    , m_object(std::move(object))
{}

JsonDecoder::JsonDecoder(State *state, const JsonDecoder *parent, QStringView name, qsizetype index,
                         const QJsonValue &value)
    : m_ownState{state->dates, std::nullopt}
    , m_state(state)
    , m_parent(parent)
    , m_name(name)
    , m_index(index)
    , m_object(value.isObject() ? value.toObject() : QJsonObject())
{}

JsonDecoder JsonDecoder::member(QStringView name, const QJsonValue &value) const
{
    return JsonDecoder(m_state, this, name, -1, value);
}

JsonDecoder JsonDecoder::element(qsizetype index, const QJsonValue &value) const
{
    return JsonDecoder(m_state, this, {}, index, value);
}

QString JsonDecoder::path() const
{
    QStringList parts;
    for (const JsonDecoder *at = this; at && at->m_parent; at = at->m_parent) {
        if (at->m_index >= 0)
            parts.prepend(QStringLiteral("[%1]").arg(at->m_index));
        else
            parts.prepend(QStringLiteral(".") + at->m_name.toString());
    }
    QString joined = parts.join(QString());
    if (joined.startsWith(u'.'))
        joined.remove(0, 1);
    return joined;
}

void JsonDecoder::reject(DecodeError::Kind kind, const QString &description)
{
    if (!m_state->error)
        m_state->error = DecodeError{kind, path(), description};
}

void JsonDecoder::rejectType(QStringView expected, const QJsonValue &found)
{
    reject(DecodeError::Kind::TypeMismatch,
           QStringLiteral("Expected to decode %1 but found %2 instead.").arg(expected, jsonTypeName(found)));
}

int JsonDecoder::enumCase(std::initializer_list<QStringView> cases)
{
    int found = -1;
    int present = 0;
    int index = 0;
    for (QStringView name : cases) {
        if (m_object.contains(name)) {
            found = index;
            ++present;
        }
        ++index;
    }
    if (present != 1) {
        reject(DecodeError::Kind::TypeMismatch, QStringLiteral("Invalid number of keys found, expected one."));
        return -1;
    }
    const QStringView name = *(cases.begin() + found);
    const QJsonValue inner = m_object.value(name);
    if (!inner.isObject()) {
        member(name, inner).rejectType(u"an object", inner);
        return -1;
    }
    return found;
}

Result<QJsonValue, DecodeError> parseJson(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return fail(DecodeError{DecodeError::Kind::DataCorrupted,
                                {},
                                QStringLiteral("The given data was not valid JSON (%1 at offset %2).")
                                    .arg(error.errorString())
                                    .arg(error.offset)});
    if (document.isArray())
        return QJsonValue(document.array());
    return QJsonValue(document.object());
}

namespace jsonRead {

std::optional<QString> text(const QJsonValue &value, JsonDecoder &at)
{
    if (!value.isString()) {
        at.rejectType(u"text", value);
        return std::nullopt;
    }
    return value.toString();
}

std::optional<qint64> integer(const QJsonValue &value, JsonDecoder &at)
{
    if (!value.isDouble()) {
        at.rejectType(u"an integer", value);
        return std::nullopt;
    }
    // Qt keeps numbers that fit a qint64 as integers and the rest as doubles; the variant
    // tells the two apart, so integers beyond 2^53 are never taken from a rounded double.
    const QVariant number = value.toVariant();
    if (number.typeId() == QMetaType::LongLong)
        return number.toLongLong();
    const double real = value.toDouble();
    if (std::isfinite(real) && std::trunc(real) == real && std::fabs(real) < largestExactDouble)
        return static_cast<qint64>(real);
    at.reject(DecodeError::Kind::DataCorrupted,
              QStringLiteral("The number %1 is not a 64-bit integer.").arg(real, 0, 'g', 17));
    return std::nullopt;
}

std::optional<bool> boolean(const QJsonValue &value, JsonDecoder &at)
{
    if (!value.isBool()) {
        at.rejectType(u"a Boolean", value);
        return std::nullopt;
    }
    return value.toBool();
}

std::optional<double> real(const QJsonValue &value, JsonDecoder &at)
{
    if (!value.isDouble()) {
        at.rejectType(u"a number", value);
        return std::nullopt;
    }
    return value.toDouble();
}

std::optional<QUrl> url(const QJsonValue &value, JsonDecoder &at)
{
    if (!value.isString()) {
        at.rejectType(u"a URL", value);
        return std::nullopt;
    }
    std::optional<QUrl> parsed = parseUrl(value.toString());
    if (!parsed)
        at.reject(DecodeError::Kind::DataCorrupted, QStringLiteral("Invalid URL string."));
    return parsed;
}

std::optional<Timestamp> date(const QJsonValue &value, JsonDecoder &at)
{
    if (at.dateForm() == JsonDateForm::Iso8601) {
        if (!value.isString()) {
            at.rejectType(u"an ISO 8601 date", value);
            return std::nullopt;
        }
        std::optional<Timestamp> parsed = Timestamp::fromWrittenIso8601(value.toString());
        if (!parsed)
            at.reject(DecodeError::Kind::DataCorrupted,
                      QStringLiteral("Expected date string to be ISO8601-formatted."));
        return parsed;
    }
    if (!value.isDouble()) {
        at.rejectType(u"a date", value);
        return std::nullopt;
    }
    return Timestamp{value.toDouble()};
}

std::optional<qint64> wholeNumber(const QJsonValue &value, JsonDecoder &at)
{
    if (!value.isDouble()) {
        at.rejectType(u"a whole number", value);
        return std::nullopt;
    }
    // toInteger answers its default for anything that is not a representable whole number;
    // two different defaults tell that apart from a real 0 or 1.
    const qint64 whole = value.toInteger(0);
    if (whole != value.toInteger(1)) {
        at.reject(DecodeError::Kind::DataCorrupted,
                  QStringLiteral("The number %1 is not a 64-bit integer.").arg(value.toDouble(), 0, 'g', 17));
        return std::nullopt;
    }
    return whole;
}

std::optional<QJsonObject> object(const QJsonValue &value, JsonDecoder &at)
{
    if (!value.isObject()) {
        at.rejectType(u"an object", value);
        return std::nullopt;
    }
    return value.toObject();
}

std::optional<QJsonArray> elements(const QJsonValue &value, JsonDecoder &at)
{
    if (!value.isArray()) {
        at.rejectType(u"an array", value);
        return std::nullopt;
    }
    return value.toArray();
}

} // namespace jsonRead

} // namespace quillmoss
