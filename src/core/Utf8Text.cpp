#include "core/Utf8Text.h"

#include <QStringDecoder>

namespace quillmoss {

std::optional<QString> utf8Text(QByteArrayView bytes)
{
    // Stateless: a sequence cut off at the end is an error, not something kept for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace quillmoss
