#pragma once

#include "core/Result.h"
#include "download/SparkleInstallFailure.h"

#include <QString>

namespace quillmoss::SparkleInstall {

// Whether `signature` (base64 of 64 bytes) is the developer's Ed25519 signature over the whole
// file at `file`, by `publicKey` (base64 of 32 bytes). badSignature when either text is not
// strict base64 of the right size, the file cannot be read, or the signature does not verify.
// Blocking: the file is mapped and read whole.
Result<void, Failure> checkEdSignature(const QString &file, const QString &signature, const QString &publicKey);

} // namespace quillmoss::SparkleInstall
