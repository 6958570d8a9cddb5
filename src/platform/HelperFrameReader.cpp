#include "platform/HelperFrameReader.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <array>

namespace quillmoss {

namespace {

constexpr qsizetype headerLength = 4;

quint32 lengthOf(const QByteArray &bytes)
{
    const auto *header = reinterpret_cast<const unsigned char *>(bytes.constData());
    return (quint32(header[0]) << 24) | (quint32(header[1]) << 16) | (quint32(header[2]) << 8) | quint32(header[3]);
}

} // namespace

QByteArray HelperFrameReader::encode(const QJsonObject &message)
{
    const QByteArray body = QJsonDocument(message).toJson(QJsonDocument::Compact);
    const auto length = static_cast<quint32>(body.size());
    const std::array<char, headerLength> header{char(length >> 24), char(length >> 16), char(length >> 8),
                                                char(length)};
    return QByteArray(header.data(), headerLength) + body;
}

void HelperFrameReader::append(QByteArrayView bytes)
{
    if (!m_broken)
        m_pending.append(bytes);
}

std::optional<QJsonObject> HelperFrameReader::next()
{
    if (m_broken || m_pending.size() < headerLength)
        return std::nullopt;
    const quint32 length = lengthOf(m_pending);
    if (length > quint32(maxLength)) {
        m_broken = true;
        m_pending.clear();
        return std::nullopt;
    }
    if (m_pending.size() < headerLength + qsizetype(length))
        return std::nullopt;
    const QByteArray body = m_pending.mid(headerLength, length);
    m_pending.remove(0, headerLength + length);
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        m_broken = true;
        m_pending.clear();
        return std::nullopt;
    }
    return document.object();
}

} // namespace quillmoss
