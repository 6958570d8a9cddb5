#pragma once

#include "core/JsonDateForm.h"
#include "core/Timestamp.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringView>
#include <QUrl>

#include <functional>
#include <optional>
#include <utility>

namespace quillmoss {

class JsonEncoder;

// Writers of each kind of value, for array elements and custom members: `(const T &, const
// JsonEncoder &context) -> QJsonValue`. Integers stay integers (exact over 64 bits), a URL is
// its fully encoded absolute string, a date follows the encoder's JsonDateForm.
namespace jsonWrite {
QJsonValue text(const QString &value, const JsonEncoder &context);
QJsonValue integer(qint64 value, const JsonEncoder &context);
QJsonValue boolean(bool value, const JsonEncoder &context);
QJsonValue real(double value, const JsonEncoder &context);
QJsonValue url(const QUrl &value, const JsonEncoder &context);
QJsonValue date(Timestamp value, const JsonEncoder &context);
// `rawValue(E)` answers the enum's raw text.
template <typename ToRaw>
auto rawEnum(ToRaw rawValue);
// `encode(JsonEncoder &, const T &)` writes the record's members.
template <typename Encode>
auto record(Encode encode);
template <typename Writer>
auto array(Writer element);
} // namespace jsonWrite

// Writes one record as a JSON object, one line per field. Required fields are passed as plain
// values and always written; optional ones as std::optional and written only when present
// (never as null).
//
//     void encodeSample(JsonEncoder &out, const Sample &s)
//     {
//         out.text(u"name", s.name);
//         out.url(u"homepage", s.homepage);          // std::optional<QUrl>
//         out.rawEnum(u"channel", s.channel, rawValue);
//         out.record(u"requirement", s.requirement, encodeRequirement);
//     }
//     QJsonObject object = encodeRecord(sample, encodeSample);
class JsonEncoder
{
public:
    explicit JsonEncoder(JsonDateForm dates = JsonDateForm::SecondsSinceReferenceDate)
        : m_dates(dates)
    {}

    // Writes `value` through `write` (a jsonWrite writer); the optional form skips an absent value.
    template <typename T, typename Writer>
    void member(QStringView name, const T &value, Writer write)
    {
        m_object.insert(name, write(value, *this));
    }
    template <typename T, typename Writer>
    void member(QStringView name, const std::optional<T> &value, Writer write)
    {
        if (value)
            m_object.insert(name, write(*value, *this));
    }

    void text(QStringView name, const QString &value) { member(name, value, jsonWrite::text); }
    void text(QStringView name, const std::optional<QString> &value) { member(name, value, jsonWrite::text); }
    void integer(QStringView name, qint64 value) { member(name, value, jsonWrite::integer); }
    void integer(QStringView name, const std::optional<qint64> &value) { member(name, value, jsonWrite::integer); }
    void boolean(QStringView name, bool value) { member(name, value, jsonWrite::boolean); }
    void boolean(QStringView name, const std::optional<bool> &value) { member(name, value, jsonWrite::boolean); }
    void real(QStringView name, double value) { member(name, value, jsonWrite::real); }
    void real(QStringView name, const std::optional<double> &value) { member(name, value, jsonWrite::real); }
    void url(QStringView name, const QUrl &value) { member(name, value, jsonWrite::url); }
    void url(QStringView name, const std::optional<QUrl> &value) { member(name, value, jsonWrite::url); }
    void date(QStringView name, Timestamp value) { member(name, value, jsonWrite::date); }
    void date(QStringView name, const std::optional<Timestamp> &value) { member(name, value, jsonWrite::date); }

    // These take a plain value or a std::optional of it.
    template <typename E, typename ToRaw>
    void rawEnum(QStringView name, const E &value, ToRaw rawValue)
    {
        member(name, value, jsonWrite::rawEnum(std::move(rawValue)));
    }
    template <typename T, typename Encode>
    void record(QStringView name, const T &value, Encode encode)
    {
        member(name, value, jsonWrite::record(std::move(encode)));
    }
    template <typename T, typename Writer>
    void array(QStringView name, const T &values, Writer element)
    {
        member(name, values, jsonWrite::array(std::move(element)));
    }

    // The enum-with-values form, written into an encoder of the enum itself: a case without
    // values is {"case":{}}; `fill` writes a case's values, one unnamed value under "_0":
    //     out.enumCase(u"macOS", [&](JsonEncoder &values) { values.text(u"_0", version); });
    void enumCase(QStringView caseName) { m_object.insert(caseName, QJsonObject()); }
    template <typename Fill>
    void enumCase(QStringView caseName, Fill fill)
    {
        JsonEncoder values(m_dates);
        std::invoke(fill, values);
        m_object.insert(caseName, values.object());
    }

    JsonDateForm dateForm() const { return m_dates; }
    const QJsonObject &object() const { return m_object; }

private:
    JsonDateForm m_dates;
    QJsonObject m_object;
};

template <typename ToRaw>
auto jsonWrite::rawEnum(ToRaw rawValue)
{
    return [rawValue = std::move(rawValue)](const auto &value, const JsonEncoder &) {
        return QJsonValue(QString(std::invoke(rawValue, value)));
    };
}

template <typename Encode>
auto jsonWrite::record(Encode encode)
{
    return [encode = std::move(encode)](const auto &value, const JsonEncoder &context) {
        JsonEncoder inner(context.dateForm());
        std::invoke(encode, inner, value);
        return QJsonValue(inner.object());
    };
}

template <typename Writer>
auto jsonWrite::array(Writer element)
{
    return [element = std::move(element)](const auto &values, const JsonEncoder &context) {
        QJsonArray items;
        for (const auto &value : values)
            items.append(element(value, context));
        return QJsonValue(items);
    };
}

template <typename T, typename Encode>
QJsonObject encodeRecord(const T &value, Encode encode, JsonDateForm dates = JsonDateForm::SecondsSinceReferenceDate)
{
    JsonEncoder out(dates);
    std::invoke(encode, out, value);
    return out.object();
}

} // namespace quillmoss
