#pragma once

#include "core/Deadline.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace quillmoss {

// The program's one digest reader: bytes in memory, whole files and open descriptors, with
// files read in 1 MiB blocks so a large download or bundle never sits in memory whole.
// SHA-2 comes from OpenSSL, BLAKE2b from libsodium. Every answer is the raw digest; absent
// whenever a read fails, so a digest of part of a file never passes for the file's.
class Digest
{
public:
    enum class Algorithm {
        sha256,
        sha512,
        blake2b512, // unkeyed, 64-byte output
    };

    static std::optional<QByteArray> ofBytes(Algorithm algorithm, QByteArrayView bytes);
    static std::optional<QByteArray> ofFile(Algorithm algorithm, const QString &path);
    // What `fd` reads from its current offset: at most `limit` bytes when it is not negative,
    // and then absent when the descriptor ends before `limit`. Absent too once `deadline` has
    // passed: it is looked at before each block, so no more than a block is read after it.
    static std::optional<QByteArray> ofDescriptor(Algorithm algorithm, int fd, qint64 limit = -1,
                                                  const Deadline &deadline = {});
};

} // namespace quillmoss
