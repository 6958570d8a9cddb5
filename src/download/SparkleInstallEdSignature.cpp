#include "download/SparkleInstallEdSignature.h"

#include "core/Base64.h"
#include "core/Log.h"

#include <QFile>

#include <sodium.h>

namespace quillmoss::SparkleInstall {

namespace {

bool verifies(const QByteArray &signature, QByteArrayView message, const QByteArray &key)
{
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(signature.constData()),
                                       reinterpret_cast<const unsigned char *>(message.data()),
                                       static_cast<unsigned long long>(message.size()),
                                       reinterpret_cast<const unsigned char *>(key.constData()))
           == 0;
}

} // namespace

Result<void, Failure> checkEdSignature(const QString &file, const QString &signature, const QString &publicKey)
{
    const Failure bad(Failure::Case::badSignature);
    const std::optional<QByteArray> signatureBytes = decodeBase64(QStringView(signature));
    const std::optional<QByteArray> keyBytes = decodeBase64(QStringView(publicKey));
    if (!signatureBytes || signatureBytes->size() != crypto_sign_BYTES || !keyBytes
        || keyBytes->size() != crypto_sign_PUBLICKEYBYTES)
        return fail(bad);
    if (sodium_init() < 0)
        return fail(bad);

    QFile input(file);
    if (!input.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        qCWarning(lcUpdater).noquote() << "could not read" << file << "to check its signature:" << input.errorString();
        return fail(bad);
    }
    const qint64 size = input.size();
    if (size > 0) {
        if (const uchar *mapped = input.map(0, size))
            return verifies(*signatureBytes, QByteArrayView(mapped, size), *keyBytes) ? Result<void, Failure>()
                                                                                      : fail(bad);
    }
    // Files that cannot be mapped (empty ones among them) are read whole.
    const QByteArray whole = input.readAll();
    if (input.error() != QFileDevice::NoError) {
        qCWarning(lcUpdater).noquote() << "could not read" << file << "to check its signature:" << input.errorString();
        return fail(bad);
    }
    return verifies(*signatureBytes, whole, *keyBytes) ? Result<void, Failure>() : fail(bad);
}

} // namespace quillmoss::SparkleInstall
