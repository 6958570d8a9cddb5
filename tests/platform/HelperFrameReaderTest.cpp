#include "platform/HelperFrameReader.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace Qt::StringLiterals;

namespace {

QByteArray frame(const QByteArray &body)
{
    const auto length = quint32(body.size());
    QByteArray header;
    header.append(char(length >> 24)).append(char(length >> 16)).append(char(length >> 8)).append(char(length));
    return header + body;
}

TEST(HelperFrameReader, MessagesSplitAnywhereComeOutWholeAndInOrder)
{
    const QJsonObject first{{u"selector"_s, u"installPackageAtPath:reply:"_s}, {u"args"_s, QJsonArray{u"/a b/ü"_s}}};
    const QJsonObject second{{u"error"_s, QJsonValue::Null}};
    const QByteArray bytes = HelperFrameReader::encode(first) + HelperFrameReader::encode(second);

    for (const qsizetype chunk : {qsizetype(1), qsizetype(3), bytes.size()}) {
        HelperFrameReader reader;
        QList<QJsonObject> messages;
        for (qsizetype at = 0; at < bytes.size(); at += chunk) {
            reader.append(bytes.mid(at, chunk));
            while (const std::optional<QJsonObject> message = reader.next())
                messages.append(*message);
        }
        EXPECT_EQ(messages, (QList<QJsonObject>{first, second})) << chunk;
        EXPECT_FALSE(reader.isBroken());
    }
}

TEST(HelperFrameReader, AnythingButABoundedObjectBreaksTheExchange)
{
    QByteArray oversized(4, '\0');
    oversized[1] = char(0x10);
    oversized[3] = char(0x01); // one byte over 1 MiB, announced before any of it arrives
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"over 1 MiB", oversized},
        {"an array", frame("[1, 2]")},
        {"not JSON", frame("{\"a\": ")},
        {"empty", frame("")},
        {"invalid UTF-8", frame("{\"a\": \"\xff\xfe\"}")},
    };
    for (const auto &c : cases) {
        HelperFrameReader reader;
        reader.append(c.bytes + HelperFrameReader::encode({{u"after"_s, true}}));
        EXPECT_FALSE(reader.next()) << c.name;
        EXPECT_TRUE(reader.isBroken()) << c.name;
        EXPECT_FALSE(reader.next()) << c.name;
    }

    // Exactly 1 MiB is still a message.
    QByteArray body = "{\"pad\": \"" + QByteArray(HelperFrameReader::maxLength - 12, 'x') + "\"}";
    body.append(HelperFrameReader::maxLength - body.size(), ' ');
    HelperFrameReader reader;
    reader.append(frame(body));
    EXPECT_TRUE(reader.next());
}

} // namespace
