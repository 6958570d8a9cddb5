#include "core/SwiftJsonWriter.h"
#include "support/Printers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <limits>

using namespace quillmoss;
using namespace Qt::StringLiterals;

namespace {

QJsonValue parsed(const char *json)
{
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(json));
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

struct Case {
    const char *name;
    QJsonValue value;
    SwiftJsonOptions options;
    QByteArray expected;
};

void expectBytes(const Case &c)
{
    EXPECT_EQ(SwiftJsonWriter::write(c.value, c.options), c.expected) << c.name;
}

} // namespace

TEST(SwiftJsonWriter, LaysOutContainersAsThePlatformEncoder)
{
    const SwiftJsonOptions pretty{.pretty = true};
    const Case cases[] = {
        {"compact, keys sorted",
         parsed(R"({"b":1,"a":"x","C":true,"d":null})"),
         {},
         R"({"C":true,"a":"x","b":1,"d":null})"},
        {"compact nesting",
         parsed(R"({"list":[1,[2,{}],[]],"obj":{"z":{},"y":[]}})"),
         {},
         R"({"list":[1,[2,{}],[]],"obj":{"y":[],"z":{}}})"},
        {"pretty nesting", parsed(R"({"name":"A","list":[1,2],"obj":{"k":null}})"), pretty,
         "{\n  \"list\" : [\n    1,\n    2\n  ],\n  \"name\" : \"A\",\n  \"obj\" : {\n    \"k\" : null\n  }\n}"},
        {"pretty empty containers", parsed(R"({"a":[],"b":{}})"), pretty,
         "{\n  \"a\" : [\n\n  ],\n  \"b\" : {\n\n  }\n}"},
        {"pretty empty top-level array", QJsonArray(), pretty, "[\n\n]"},
        {"pretty empty top-level object", QJsonObject(), pretty, "{\n\n}"},
        {"compact empties", parsed(R"([[],{}])"), {}, "[[],{}]"},
        {"pretty array of objects", parsed(R"([{"a":1},{"b":[true,false]}])"), pretty,
         "[\n  {\n    \"a\" : 1\n  },\n  {\n    \"b\" : [\n      true,\n      false\n    ]\n  }\n]"},
    };
    for (const Case &c : cases)
        expectBytes(c);
}

TEST(SwiftJsonWriter, SortsKeysByTheirUtf8Bytes)
{
    // UTF-16 order would put the emoji (a surrogate pair, D83D) before the full-width A (FF21).
    QJsonObject object;
    for (const QString &key : {u"\U0001F600"_s, u"\uFF21"_s, u"é"_s, u"z"_s, u"Z"_s, u"a"_s, u"_0"_s, u"aa"_s})
        object.insert(key, 1);
    EXPECT_EQ(SwiftJsonWriter::write(object),
              QByteArray("{\"Z\":1,\"_0\":1,\"a\":1,\"aa\":1,\"z\":1,\"é\":1,\"Ａ\":1,\"\U0001F600\":1}"));
}

TEST(SwiftJsonWriter, EscapesStringsAsThePlatformEncoder)
{
    const QString text = u"q\" b\\ s/ n\n t\t r\r b\b f\f x\u0001\u001f del\u007f é 日本 \U0001F600"_s;
    const QByteArray escaped =
        "\"q\\\" b\\\\ s\\/ n\\n t\\t r\\r b\\b f\\f x\\u0001\\u001f del\x7f é 日本 \U0001F600\"";
    const Case cases[] = {
        {"slashes escaped", text, {}, escaped},
        {"slashes kept", u"https://example.com/a"_s, {.escapeSlashes = false}, R"("https://example.com/a")"},
        {"slashes in keys", QJsonObject{{u"a/b"_s, u"c/d"_s}}, {}, R"({"a\/b":"c\/d"})"},
        {"empty string", u""_s, {}, R"("")"},
    };
    for (const Case &c : cases)
        expectBytes(c);
}

TEST(SwiftJsonWriter, WritesNumbersAsThePlatformEncoder)
{
    const struct {
        QJsonValue value;
        QByteArray expected;
    } cases[] = {
        {700000000.0, "700000000"},
        {700000000.5, "700000000.5"},
        {737000000.123456, "737000000.123456"},
        {0.1, "0.1"},
        {0.3, "0.3"},
        {1.0 / 3.0, "0.3333333333333333"},
        {-2.5, "-2.5"},
        {123456.789, "123456.789"},
        {0.0, "0"},
        {0.0001, "0.0001"},
        {0.00001, "1e-05"},
        {0.000123, "0.000123"},
        {-0.0000123, "-1.23e-05"},
        {9007199254740992.0, "9007199254740992"},
        {1e16, "1e+16"},
        {1.5e20, "1.5e+20"},
        {1e100, "1e+100"},
        {5e-324, "5e-324"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {std::numeric_limits<double>::infinity(), "null"},
        {qint64(42), "42"},
        {qint64(-7), "-7"},
        {qint64(9007199254740993LL), "9007199254740993"},
        {std::numeric_limits<qint64>::max(), "9223372036854775807"},
        {std::numeric_limits<qint64>::min(), "-9223372036854775808"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SwiftJsonWriter::write(QJsonArray{c.value}), "[" + c.expected + "]") << c.expected.toStdString();
}

TEST(SwiftJsonWriter, OutputReadsBackToTheSameValue)
{
    const QJsonValue original = parsed(R"({"apps":[{"name":"Ä/B \"q\"","date":737000000.25,"size":9223372036854775807,
        "ok":true,"none":null,"tags":[],"nested":{"x":{"_0":"14.0"}}}]})");
    for (const SwiftJsonOptions options : {SwiftJsonOptions{}, SwiftJsonOptions{.pretty = true},
                                           SwiftJsonOptions{.pretty = true, .escapeSlashes = false}}) {
        const QByteArray bytes = SwiftJsonWriter::write(original, options);
        EXPECT_EQ(parsed(bytes.constData()), original) << bytes.toStdString();
    }
}
