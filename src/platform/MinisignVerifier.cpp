#include "platform/MinisignVerifier.h"

#include "core/Base64.h"
#include "platform/Digest.h"
#include "platform/Ed25519KeyPair.h"
#include "platform/PlatformLog.h"

#include <QStringDecoder>

namespace quillmoss {

namespace {

constexpr qsizetype maxCarriedBytes = 16383;
// Strict base64 of 16,383 bytes is 21,844 characters; anything longer cannot decode to less.
constexpr qsizetype maxCarriedText = (maxCarriedBytes + 2) / 3 * 4;
constexpr qsizetype keyPacketSize = 42;
constexpr qsizetype signaturePacketSize = 74;

const QString untrustedPrefix = QStringLiteral("untrusted comment: ");
const QString trustedPrefix = QStringLiteral("trusted comment: ");
const QString versionPrefix = QStringLiteral("version:");

bool startsWithAlgorithm(const QByteArray &packet, char second)
{
    return packet.size() >= 2 && packet[0] == 'E' && packet[1] == second;
}

QByteArrayView keyId(const QByteArray &packet)
{
    return QByteArrayView(packet).sliced(2, 8);
}

QStringView withoutLeadingV(QStringView version)
{
    return version.startsWith(u'v') ? version.sliced(1) : version;
}

bool versionMatches(const QString &comment, QStringView expectedVersion, bool versionRequired)
{
    QStringList named;
    for (const QString &field : comment.split(u'\t', Qt::SkipEmptyParts)) {
        if (field.startsWith(versionPrefix))
            named.append(field.sliced(versionPrefix.size()));
    }
    if (named.isEmpty())
        return !versionRequired;
    if (named.size() > 1)
        return false;
    return withoutLeadingV(named.first()) == withoutLeadingV(expectedVersion);
}

// A prehashed signature is over the file's BLAKE2b-512 digest, read block by block so a
// large download never sits in memory whole; a plain one is over the file itself.
bool fileSignatureValid(const QString &path, bool prehashed, QByteArrayView signature, QByteArrayView publicKey)
{
    if (!prehashed)
        return Ed25519KeyPair::verifyFile(signature, path, publicKey);
    const std::optional<QByteArray> digest = Digest::ofFile(Digest::Algorithm::blake2b512, path);
    if (!digest) {
        qCWarning(lcPlatform).noquote() << "could not read" << path << "to check its signature";
        return false;
    }
    return Ed25519KeyPair::verify(signature, *digest, publicKey);
}

} // namespace

std::optional<QStringList> MinisignVerifier::decodedLines(QStringView text)
{
    if (text.size() > maxCarriedText)
        return std::nullopt;
    const std::optional<QByteArray> bytes = decodeBase64(text);
    if (!bytes || bytes->size() > maxCarriedBytes)
        return std::nullopt;
    // A byte-order mark is kept, as any other text before "untrusted comment: " would be.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString decoded = utf8(*bytes);
    if (utf8.hasError())
        return std::nullopt;
    decoded.remove(u'\r');
    return decoded.split(u'\n');
}

std::optional<QByteArray> MinisignVerifier::parsePublicKey(QStringView text)
{
    const std::optional<QStringList> lines = decodedLines(text);
    if (!lines || lines->size() < 2 || !lines->at(0).startsWith(untrustedPrefix))
        return std::nullopt;
    std::optional<QByteArray> packet = decodeBase64(lines->at(1));
    if (!packet || packet->size() != keyPacketSize || !startsWithAlgorithm(*packet, 'd'))
        return std::nullopt;
    return packet;
}

bool MinisignVerifier::isValidPublicKey(QStringView text)
{
    return parsePublicKey(text).has_value();
}

std::optional<MinisignVerifier::Signature> MinisignVerifier::parseSignature(QStringView text)
{
    const std::optional<QStringList> lines = decodedLines(text);
    if (!lines || lines->size() < 4 || !lines->at(0).startsWith(untrustedPrefix))
        return std::nullopt;
    std::optional<QByteArray> packet = decodeBase64(lines->at(1));
    if (!packet || packet->size() != signaturePacketSize
        || !(startsWithAlgorithm(*packet, 'd') || startsWithAlgorithm(*packet, 'D')))
        return std::nullopt;
    if (!lines->at(2).startsWith(trustedPrefix))
        return std::nullopt;
    std::optional<QByteArray> global = decodeBase64(lines->at(3));
    if (!global || global->size() != Ed25519KeyPair::signatureBytes)
        return std::nullopt;
    for (qsizetype i = 4; i < lines->size(); ++i) {
        if (!lines->at(i).isEmpty())
            return std::nullopt;
    }
    return Signature{std::move(*packet), lines->at(2).sliced(trustedPrefix.size()), std::move(*global)};
}

bool MinisignVerifier::isPrehashed(const Signature &signature)
{
    return startsWithAlgorithm(signature.packet, 'D');
}

bool MinisignVerifier::verify(const QUrl &file, QStringView signatureText, QStringView publicKeyText,
                              QStringView expectedVersion, bool versionRequired)
{
    const std::optional<QByteArray> key = parsePublicKey(publicKeyText);
    const std::optional<Signature> signature = parseSignature(signatureText);
    if (!key || !signature || keyId(*key) != keyId(signature->packet))
        return false;
    if (!versionMatches(signature->comment, expectedVersion, versionRequired))
        return false;
    const QByteArrayView publicKey = QByteArrayView(*key).sliced(10);
    const QByteArrayView fileSignature = QByteArrayView(signature->packet).sliced(10);

    // The global signature is cheap to check and needs no file, so it goes first.
    const QByteArray commented = fileSignature.toByteArray() + signature->comment.toUtf8();
    if (!Ed25519KeyPair::verify(signature->global, commented, publicKey))
        return false;

    if (!file.isLocalFile())
        return false;
    return fileSignatureValid(file.toLocalFile(), isPrehashed(*signature), fileSignature, publicKey);
}

} // namespace quillmoss
