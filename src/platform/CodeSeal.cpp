#include "platform/CodeSeal.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace quillmoss {

namespace {

// 2: entries name their kind, folders are listed, and files and folders carry their mode.
constexpr int sealFormat = 2;
constexpr qsizetype publicKeyBytes = 32;
constexpr qsizetype signatureBytes = 64;

QString kindName(SealedFile::Kind kind)
{
    switch (kind) {
    case SealedFile::Kind::file:
        return QStringLiteral("file");
    case SealedFile::Kind::link:
        return QStringLiteral("link");
    case SealedFile::Kind::folder:
        return QStringLiteral("folder");
    }
    return {};
}

// The member that carries an entry's value, if its kind has one.
QString valueMember(SealedFile::Kind kind)
{
    switch (kind) {
    case SealedFile::Kind::file:
        return QStringLiteral("sha256");
    case SealedFile::Kind::link:
        return QStringLiteral("target");
    case SealedFile::Kind::folder:
        return {};
    }
    return {};
}

// Four octal digits, as chmod takes them.
QString modeText(quint16 mode)
{
    return QStringLiteral("%1").arg(mode, 4, 8, QLatin1Char('0'));
}

std::optional<quint16> modeFromText(const QJsonValue &value)
{
    const QString text = value.toString();
    if (!value.isString() || text.size() != 4)
        return std::nullopt;
    for (const QChar c : text) {
        if (c < u'0' || c > u'7')
            return std::nullopt;
    }
    return quint16(text.toUShort(nullptr, 8));
}

QJsonObject entryObject(const SealedFile &file)
{
    QJsonObject entry{{QStringLiteral("kind"), kindName(file.kind)}, {QStringLiteral("path"), file.path}};
    if (const QString member = valueMember(file.kind); !member.isEmpty())
        entry.insert(member, file.value);
    if (file.mode)
        entry.insert(QStringLiteral("mode"), modeText(*file.mode));
    return entry;
}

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
    for (const SealedFile &file : seal.files)
        files.append(entryObject(file));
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

std::optional<SealedFile::Kind> kindFromName(const QJsonValue &value)
{
    for (const auto kind : {SealedFile::Kind::file, SealedFile::Kind::link, SealedFile::Kind::folder}) {
        if (value == QJsonValue(kindName(kind)))
            return kind;
    }
    return std::nullopt;
}

std::optional<SealedFile> entryFromObject(const QJsonValue &item)
{
    const QJsonObject object = item.toObject();
    const QJsonValue path = object.value(QStringLiteral("path"));
    const QJsonValue mode = object.value(QStringLiteral("mode"));
    const auto kind = kindFromName(object.value(QStringLiteral("kind")));
    if (!item.isObject() || !path.isString() || !kind)
        return std::nullopt;
    SealedFile file{path.toString(), *kind, {}, {}};
    qsizetype members = 2;
    if (const QString member = valueMember(*kind); !member.isEmpty()) {
        const QJsonValue value = object.value(member);
        if (!value.isString() || (*kind == SealedFile::Kind::file && !isSha256Hex(value.toString())))
            return std::nullopt;
        file.value = value.toString();
        ++members;
    }
    // A folder always has a mode and a link never; a single sealed file has none.
    if (!mode.isUndefined()) {
        file.mode = modeFromText(mode);
        if (!file.mode || *kind == SealedFile::Kind::link)
            return std::nullopt;
        ++members;
    } else if (*kind == SealedFile::Kind::folder) {
        return std::nullopt;
    }
    if (object.size() != members)
        return std::nullopt;
    return file;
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
    // Seven members are required (each is checked below) and two optional; anything more
    // would not be covered by the signature.
    const qsizetype members = 7 + qsizetype(object.contains(QStringLiteral("teamIdentifier")))
                              + qsizetype(object.contains(QStringLiteral("signer")));
    if (object.size() != members)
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
        const auto file = entryFromObject(item);
        if (!file)
            return std::nullopt;
        seal.files.append(*file);
    }
    return seal;
}

} // namespace quillmoss
