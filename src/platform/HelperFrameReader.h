#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonObject>

#include <optional>

namespace quillmoss {

// The framing of the app's exchanges with its privileged helper: each message is a JSON
// object in UTF-8 after its length as 4 bytes, most significant first. Both ends read what
// the other sends through this, so a frame longer than maxLength, or one that holds anything
// but a JSON object, breaks the exchange for good.
class HelperFrameReader
{
public:
    static constexpr qsizetype maxLength = 1024 * 1024;

    static QByteArray encode(const QJsonObject &message);

    // Takes bytes as they arrive, split anywhere.
    void append(QByteArrayView bytes);
    // The next whole message, in order; nothing until one is complete or once broken.
    std::optional<QJsonObject> next();
    bool isBroken() const { return m_broken; }

private:
    QByteArray m_pending;
    bool m_broken = false;
};

} // namespace quillmoss
