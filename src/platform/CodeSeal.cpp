#include "platform/CodeSeal.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace quillmoss {

namespace {

constexpr int sealFormat = 1;
constexpr qsizetype publicKeyBytes = 32;
constexpr qsizetype signatureBytes = 64;

QJsonObject unsignedObject(const CodeSeal &seal)
{
    QJsonObject object;
    object.insert(QStringLiteral("format"), sealFormat);
    object.insert(QStringLiteral("identifier"), seal.identifier);
    if (seal.teamIdentifier)
        object.insert(QStringLiteral("teamIdentifier"), *seal.teamIdentifier);
    if (seal.signer)
        object.insert(QStringLiteral("signer"), *seal.signer);
    object.insert(QStringLiteral("anchor"), rawValue(seal.anchor));
    object.insert(QStringLiteral("notarized"), seal.notarized);
    object.insert(QStringLiteral("publicKey"), QString::fromLatin1(seal.publicKey.toBase64()));
    QJsonArray files;
    for (const SealedFile &file : seal.files) {
        files.append(QJsonObject{{QStringLiteral("path"), file.path},
                                 {file.isLink ? QStringLiteral("link") : QStringLiteral("sha256"), file.value}});
    }
    object.insert(QStringLiteral("files"), files);
    return object;
}

std::optional<QString> optionalText(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined())
        return std::nullopt;
    if (!value.isString())
        return QString(); // present but not text: the caller refuses the seal
    return value.toString();
}

std::optional<QByteArray> strictBase64(const QJsonValue &value, qsizetype size)
{
    if (!value.isString())
        return std::nullopt;
    const auto decoded =
        QByteArray::fromBase64Encoding(value.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != size)
        return std::nullopt;
    return decoded.decoded;
}

bool isSha256Hex(const QString &text)
{
    if (text.size() != 64)
        return false;
    for (const QChar c : text) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    }
    return true;
}

} // namespace

QString rawValue(SealAnchor anchor)
{
    switch (anchor) {
    case SealAnchor::apple:
        return QStringLiteral("apple");
    case SealAnchor::developer:
        return QStringLiteral("developer");
    case SealAnchor::adHoc:
        return QStringLiteral("ad-hoc");
    }
    return {};
}

std::optional<SealAnchor> sealAnchorFromRawValue(const QString &text)
{
    for (const SealAnchor anchor : {SealAnchor::apple, SealAnchor::developer, SealAnchor::adHoc}) {
        if (text == rawValue(anchor))
            return anchor;
    }
    return std::nullopt;
}

QByteArray CodeSeal::signedBytes() const
{
    return QJsonDocument(unsignedObject(*this)).toJson(QJsonDocument::Compact);
}

QByteArray CodeSeal::toJson() const
{
    QJsonObject object = unsignedObject(*this);
    object.insert(QStringLiteral("signature"), QString::fromLatin1(signature.toBase64()));
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

std::optional<CodeSeal> CodeSeal::fromJson(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    if (object.value(QStringLiteral("format")) != QJsonValue(sealFormat))
        return std::nullopt;

    CodeSeal seal;
    const QJsonValue identifier = object.value(QStringLiteral("identifier"));
    const auto anchor = sealAnchorFromRawValue(object.value(QStringLiteral("anchor")).toString());
    const QJsonValue notarized = object.value(QStringLiteral("notarized"));
    const auto publicKey = strictBase64(object.value(QStringLiteral("publicKey")), publicKeyBytes);
    const auto signature = strictBase64(object.value(QStringLiteral("signature")), signatureBytes);
    const QJsonValue files = object.value(QStringLiteral("files"));
    if (!identifier.isString() || !anchor || !notarized.isBool() || !publicKey || !signature || !files.isArray())
        return std::nullopt;
    seal.identifier = identifier.toString();
    seal.teamIdentifier = optionalText(object, QStringLiteral("teamIdentifier"));
    seal.signer = optionalText(object, QStringLiteral("signer"));
    if ((seal.teamIdentifier && seal.teamIdentifier->isEmpty()) || (seal.signer && seal.signer->isEmpty()))
        return std::nullopt;
    seal.anchor = *anchor;
    seal.notarized = notarized.toBool();
    seal.publicKey = *publicKey;
    seal.signature = *signature;

    const QJsonArray list = files.toArray();
    seal.files.reserve(list.size());
    for (const QJsonValue &item : list) {
        const QJsonObject file = item.toObject();
        const QJsonValue path = file.value(QStringLiteral("path"));
        const QJsonValue digest = file.value(QStringLiteral("sha256"));
        const QJsonValue link = file.value(QStringLiteral("link"));
        if (!path.isString() || digest.isUndefined() == link.isUndefined())
            return std::nullopt;
        if (link.isUndefined() ? !isSha256Hex(digest.toString()) : !link.isString())
            return std::nullopt;
        seal.files.append(
            {path.toString(), !link.isUndefined(), link.isUndefined() ? digest.toString() : link.toString()});
    }
    return seal;
}

} // namespace quillmoss
