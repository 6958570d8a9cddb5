#include "platform/TrustStore.h"

#include "core/AtomicFile.h"
#include "platform/Ed25519KeyPair.h"
#include "platform/PlatformLog.h"
#include "platform/SystemPaths.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <sodium.h>

namespace quillmoss {

namespace {

constexpr qint64 maxEntryBytes = 64 * 1024;

std::optional<TrustStore::Entry> readEntry(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return std::nullopt;
    // A listed key that cannot be read vouches for nothing; the store goes on without it.
    const auto unreadable = [&path](const char *reason) -> std::optional<TrustStore::Entry> {
        qCWarning(lcPlatform).noquote() << "passed over the trust-store entry" << path << ":" << reason;
        return std::nullopt;
    };
    if (!file.open(QIODevice::ReadOnly))
        return unreadable("cannot be opened");
    if (file.size() > maxEntryBytes)
        return unreadable("too large");
    const QJsonObject object = QJsonDocument::fromJson(file.read(maxEntryBytes)).object();
    const auto anchor = sealAnchorFromRawValue(object.value(QStringLiteral("anchor")).toString());
    const auto key = QByteArray::fromBase64Encoding(object.value(QStringLiteral("publicKey")).toString().toLatin1(),
                                                    QByteArray::AbortOnBase64DecodingErrors);
    // Ad-hoc seals carry their own key; listing one would vouch for nothing.
    if (!anchor || *anchor == SealAnchor::adHoc || !key || key.decoded.size() != Ed25519KeyPair::publicKeyBytes)
        return unreadable("no apple or developer anchor with an Ed25519 key");
    // Read loosely, a malformed team would turn into "no team" and let the key vouch for code
    // that claims none.
    const QJsonValue team = object.value(QStringLiteral("team"));
    if (!team.isUndefined() && (!team.isString() || team.toString().isEmpty()))
        return unreadable("the team is not a text");
    return TrustStore::Entry{object.value(QStringLiteral("name")).toString(), *anchor, key.decoded,
                             team.isString() ? std::optional(team.toString()) : std::nullopt};
}

bool writeFile(const QString &path, const QByteArray &bytes, QFileDevice::Permissions permissions)
{
    return AtomicFile::write(path, bytes, AtomicFile::Folder::MustExist, permissions).isOk();
}

} // namespace

TrustStore::TrustStore(QString folder)
    : m_folder(std::move(folder))
{}

QString TrustStore::defaultFolder()
{
    const QString configured = qEnvironmentVariable("QUILLMOSS_TRUST_STORE");
    if (QDir::isAbsolutePath(configured))
        return QDir::cleanPath(configured);
    return SystemPaths::fromEnvironment().resolve(QStringLiteral("/Library/Security/Quillmoss Trust Store"));
}

TrustStore TrustStore::system()
{
    return TrustStore(defaultFolder());
}

bool TrustStore::isValidName(const QString &name)
{
    if (name.isEmpty() || name.startsWith(u'.') || name.size() > 128)
        return false;
    for (const QChar c : name) {
        const bool allowed = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')
                             || c == u'.' || c == u'_' || c == u'-';
        if (!allowed)
            return false;
    }
    return true;
}

std::optional<TrustStore::Entry> TrustStore::entryForKey(const QByteArray &publicKey) const
{
    const QDir folder(m_folder);
    const QStringList names = folder.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        const auto entry = readEntry(folder.filePath(name));
        if (entry && entry->publicKey == publicKey)
            return entry;
    }
    return std::nullopt;
}

std::optional<TrustStore::Entry> TrustStore::entry(const QString &name) const
{
    if (!isValidName(name))
        return std::nullopt;
    return readEntry(QDir(m_folder).filePath(name + QStringLiteral(".json")));
}

Result<TrustStore::Entry, QString> TrustStore::createKey(const QString &name, SealAnchor anchor,
                                                         const std::optional<QString> &teamIdentifier) const
{
    if (!isValidName(name))
        return fail(QStringLiteral("\"%1\" is not a key name (letters, digits, \".\", \"_\", \"-\")").arg(name));
    if (anchor == SealAnchor::adHoc)
        return fail(QStringLiteral("ad-hoc seals carry their own key; the trust store lists apple and developer keys"));
    if (teamIdentifier && teamIdentifier->isEmpty())
        return fail(QStringLiteral("the team identifier is empty"));
    const QDir folder(m_folder);
    const QString entryPath = folder.filePath(name + QStringLiteral(".json"));
    if (QFile::exists(entryPath))
        return fail(QStringLiteral("the trust store already has a key named %1").arg(name));
    if (!folder.mkpath(QStringLiteral(".")))
        return fail(QStringLiteral("cannot create the trust store %1").arg(m_folder));
    const auto key = Ed25519KeyPair::generate();
    if (!key)
        return fail(QStringLiteral("the signature library could not start"));

    QByteArray secretText = key->secretKey().toBase64() + '\n';
    const bool secretWritten = writeFile(folder.filePath(name + QStringLiteral(".secret")), secretText,
                                         QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    sodium_memzero(secretText.data(), size_t(secretText.size()));
    if (!secretWritten)
        return fail(QStringLiteral("cannot write the private key of %1").arg(name));
    const QByteArray publicKey = key->publicKey();
    const Entry entry{name, anchor, publicKey, teamIdentifier};
    QJsonObject object{{QStringLiteral("name"), name},
                       {QStringLiteral("anchor"), rawValue(anchor)},
                       {QStringLiteral("publicKey"), QString::fromLatin1(publicKey.toBase64())}};
    if (teamIdentifier)
        object.insert(QStringLiteral("team"), *teamIdentifier);
    if (!writeFile(entryPath, QJsonDocument(object).toJson(),
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther))
        return fail(QStringLiteral("cannot write the trust-store entry of %1").arg(name));
    return entry;
}

std::optional<QByteArray> TrustStore::secretKey(const QString &name) const
{
    if (!isValidName(name))
        return std::nullopt;
    QFile file(QDir(m_folder).filePath(name + QStringLiteral(".secret")));
    if (!file.open(QIODevice::ReadOnly)) {
        if (file.exists())
            qCWarning(lcPlatform).noquote() << "could not read the private key of" << name << ":" << file.errorString();
        return std::nullopt;
    }
    const auto key = QByteArray::fromBase64Encoding(file.read(1024).trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!key || key.decoded.size() != Ed25519KeyPair::secretKeyBytes) {
        qCWarning(lcPlatform).noquote() << "the private key of" << name << "is not an Ed25519 key";
        return std::nullopt;
    }
    return key.decoded;
}

} // namespace quillmoss
