#include "download/UpdateVerification.h"

#include "platform/Digest.h"

#include <QByteArray>

namespace quillmoss {

namespace {

std::optional<QByteArray> fileDigest(const QUrl &file, Digest::Algorithm algorithm)
{
    if (!file.isLocalFile())
        return std::nullopt;
    return Digest::ofFile(algorithm, file.toLocalFile());
}

} // namespace

std::optional<QString> UpdateVerification::sha256Hex(const QUrl &file)
{
    const std::optional<QByteArray> digest = fileDigest(file, Digest::Algorithm::sha256);
    if (!digest)
        return std::nullopt;
    return hexString(*digest);
}

std::optional<QString> UpdateVerification::sha512Base64(const QUrl &file)
{
    const std::optional<QByteArray> digest = fileDigest(file, Digest::Algorithm::sha512);
    if (!digest)
        return std::nullopt;
    return QString::fromLatin1(digest->toBase64());
}

} // namespace quillmoss
