#include "core/SwiftJsonWriter.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMetaType>
#include <QVariant>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillmoss {

namespace {

// The encoder prints doubles as its language's description (shortest digits that read back
// to the same double) and then drops a trailing ".0". The description switches to exponent
// form when the decimal exponent is below -3 or the magnitude above 2^53.
QByteArray formatDouble(double value)
{
    if (!std::isfinite(value))
        return "null";
    if (value == 0)
        return std::signbit(value) ? "-0" : "0";

    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    if (error != std::errc())
        return "null";
    // The shortest form reads "-d.ddde-xx"; split it into sign, digits and exponent.
    const std::string_view scientific(buffer, static_cast<std::size_t>(end - buffer));
    const std::size_t e = scientific.find('e');
    const bool negative = scientific.front() == '-';
    std::string digits;
    for (char c : scientific.substr(negative ? 1 : 0, e - (negative ? 1 : 0))) {
        if (c != '.')
            digits.push_back(c);
    }
    const int exponent = std::atoi(std::string(scientific.substr(e + 1)).c_str());
    // Position of the decimal point relative to the first digit: 0.1 has 0, 12.5 has 2.
    const int pointAt = exponent + 1;
    const int count = static_cast<int>(digits.size());

    std::string out = negative ? "-" : "";
    if (pointAt < -3 || std::fabs(value) > 9007199254740992.0) {
        out += digits.front();
        if (count > 1)
            out += '.' + digits.substr(1);
        const int shown = std::abs(exponent);
        out += exponent < 0 ? "e-" : "e+";
        if (shown < 10)
            out += '0';
        out += std::to_string(shown);
    } else if (pointAt <= 0) {
        out += "0." + std::string(static_cast<std::size_t>(-pointAt), '0') + digits;
    } else if (pointAt < count) {
        out += digits.substr(0, static_cast<std::size_t>(pointAt)) + '.'
               + digits.substr(static_cast<std::size_t>(pointAt));
    } else {
        out += digits + std::string(static_cast<std::size_t>(pointAt - count), '0');
    }
    return QByteArray::fromStdString(out);
}

} // namespace

QByteArray SwiftJsonWriter::write(const QJsonValue &value, SwiftJsonOptions options)
{
    SwiftJsonWriter writer(options);
    writer.writeValue(value, 0);
    return std::move(writer.m_out);
}

void SwiftJsonWriter::writeValue(const QJsonValue &value, int depth)
{
    switch (value.type()) {
    case QJsonValue::Object:
        writeObject(value.toObject(), depth);
        return;
    case QJsonValue::Array:
        writeArray(value.toArray(), depth);
        return;
    case QJsonValue::String:
        writeString(value.toString());
        return;
    case QJsonValue::Double:
        writeNumber(value);
        return;
    case QJsonValue::Bool:
        m_out += value.toBool() ? "true" : "false";
        return;
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    m_out += "null";
}

void SwiftJsonWriter::writeObject(const QJsonObject &object, int depth)
{
    struct Member {
        QByteArray sortKey;
        QString key;
        QJsonValue value;
    };
    std::vector<Member> members;
    members.reserve(static_cast<std::size_t>(object.size()));
    for (auto it = object.begin(); it != object.end(); ++it)
        members.push_back({it.key().toUtf8(), it.key(), it.value()});
    std::sort(members.begin(), members.end(), [](const Member &a, const Member &b) { return a.sortKey < b.sortKey; });

    m_out += '{';
    bool first = true;
    for (const Member &member : members) {
        if (!first)
            m_out += ',';
        first = false;
        newLine(depth + 1);
        writeString(member.key);
        m_out += m_options.pretty ? " : " : ":";
        writeValue(member.value, depth + 1);
    }
    if (m_options.pretty) {
        // The encoder opens and closes each container on its own line even when it is empty.
        if (first)
            m_out += '\n';
        newLine(depth);
    }
    m_out += '}';
}

void SwiftJsonWriter::writeArray(const QJsonArray &array, int depth)
{
    m_out += '[';
    bool first = true;
    for (const QJsonValue &element : array) {
        if (!first)
            m_out += ',';
        first = false;
        newLine(depth + 1);
        writeValue(element, depth + 1);
    }
    if (m_options.pretty) {
        if (first)
            m_out += '\n';
        newLine(depth);
    }
    m_out += ']';
}

void SwiftJsonWriter::newLine(int depth)
{
    if (!m_options.pretty)
        return;
    m_out += '\n';
    m_out.append(2 * depth, ' ');
}

void SwiftJsonWriter::writeString(const QString &text)
{
    static constexpr char hex[] = "0123456789abcdef";
    m_out += '"';
    for (const char c : text.toUtf8()) {
        switch (c) {
        case '"':
            m_out += "\\\"";
            break;
        case '\\':
            m_out += "\\\\";
            break;
        case '/':
            m_out += m_options.escapeSlashes ? "\\/" : "/";
            break;
        case '\b':
            m_out += "\\b";
            break;
        case '\f':
            m_out += "\\f";
            break;
        case '\n':
            m_out += "\\n";
            break;
        case '\r':
            m_out += "\\r";
            break;
        case '\t':
            m_out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                m_out += "\\u00";
                m_out += hex[(c >> 4) & 0xf];
                m_out += hex[c & 0xf];
            } else {
                m_out += c;
            }
        }
    }
    m_out += '"';
}

void SwiftJsonWriter::writeNumber(const QJsonValue &value)
{
    // Qt keeps integers that fit a qint64 apart from doubles; they are written exactly.
    const QVariant number = value.toVariant();
    if (number.typeId() == QMetaType::LongLong)
        m_out += QByteArray::number(number.toLongLong());
    else
        m_out += formatDouble(value.toDouble());
}

} // namespace quillmoss
