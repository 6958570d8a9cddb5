/*
 * Decodes both texts first and has the file verified only when both decode, because `||` stops at
 * the first failure. A caller sees one badSignature for all causes and cannot tell an unreadable
 * file from a mismatch.
 */
#include "download/SparkleInstallEdSignature.h"

#include "core/Base64.h"
#include "platform/Ed25519KeyPair.h"

namespace quillmoss::SparkleInstall {

Result<void, Failure> checkEdSignature(const QString &file, const QString &signature, const QString &publicKey)
{
    const std::optional<QByteArray> signatureBytes = decodeBase64(QStringView(signature));
    const std::optional<QByteArray> keyBytes = decodeBase64(QStringView(publicKey));
    if (!signatureBytes || !keyBytes || !Ed25519KeyPair::verifyFile(*signatureBytes, file, *keyBytes))
        return fail(Failure(Failure::Case::badSignature));
    return {};
}

} // namespace quillmoss::SparkleInstall
