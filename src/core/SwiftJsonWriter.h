#pragma once

#include <QByteArray>
#include <QJsonValue>

namespace quillmoss {

struct SwiftJsonOptions {
    bool pretty = false;       // two-space indentation, one member or element per line, " : "
    bool escapeSlashes = true; // "/" written as "\/"
};

// Writes JSON byte for byte as the platform's standard encoder does with sorted keys, for
// the stores whose files must match it exactly:
// - keys sorted by the bytes of their UTF-8 form;
// - compact: no whitespace at all; pretty: "{\n  \"a\" : 1\n}", an empty array or object
//   pretty-printed as "[\n\n]" / "{\n\n}" (the closing bracket indented to its level), no
//   newline at the end;
// - strings as UTF-8, with \" \\ \b \f \n \r \t escaped, other control characters as
//   \u00xx (lower-case hex), "/" as "\/" unless turned off, nothing else escaped;
// - integers as integers; doubles in their shortest round-trip digits, whole ones without a
//   fraction (700000000.0 → 700000000, 0.1 → 0.1), in exponent form below 1e-4 and above
//   2^53 in magnitude (1e-05, 1e+16); a non-finite double (which no record holds) as null.
//   QJsonValue holds whole doubles up to 2^53 as integers and has no negative zero, which
//   changes nothing in the bytes except that -0.0 is written as 0.
class SwiftJsonWriter
{
public:
    static QByteArray write(const QJsonValue &value, SwiftJsonOptions options = {});

private:
    explicit SwiftJsonWriter(SwiftJsonOptions options)
        : m_options(options)
    {}

    void writeValue(const QJsonValue &value, int depth);
    void writeObject(const QJsonObject &object, int depth);
    void writeArray(const QJsonArray &array, int depth);
    void writeString(const QString &text);
    void writeNumber(const QJsonValue &value);
    void newLine(int depth);

    SwiftJsonOptions m_options;
    QByteArray m_out;
};

} // namespace quillmoss
