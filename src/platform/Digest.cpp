#include "platform/Digest.h"

#include "core/FileDescriptor.h"
#include "platform/Sodium.h"

#include <openssl/evp.h>
#include <sodium.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace quillmoss {

namespace {

constexpr size_t blockSize = 1024 * 1024;

struct EvpContextFree {
    void operator()(EVP_MD_CTX *context) const { EVP_MD_CTX_free(context); }
};

// One running digest of either library, fed in pieces.
class Hasher
{
public:
    explicit Hasher(Digest::Algorithm algorithm)
        : m_algorithm(algorithm)
    {
        if (algorithm == Digest::Algorithm::blake2b512) {
            // Not ready only means the portable code, which hashes the same.
            Sodium::start();
            m_ready = crypto_generichash_init(&m_blake2b, nullptr, 0, crypto_generichash_BYTES_MAX) == 0;
            return;
        }
        m_evp.reset(EVP_MD_CTX_new());
        const EVP_MD *md = algorithm == Digest::Algorithm::sha256 ? EVP_sha256() : EVP_sha512();
        m_ready = m_evp && EVP_DigestInit_ex(m_evp.get(), md, nullptr) == 1;
    }

    bool update(const char *data, size_t size)
    {
        if (!m_ready)
            return false;
        if (m_algorithm == Digest::Algorithm::blake2b512)
            m_ready = crypto_generichash_update(&m_blake2b, reinterpret_cast<const unsigned char *>(data), size) == 0;
        else
            m_ready = EVP_DigestUpdate(m_evp.get(), data, size) == 1;
        return m_ready;
    }

    std::optional<QByteArray> finish()
    {
        if (!m_ready)
            return std::nullopt;
        if (m_algorithm == Digest::Algorithm::blake2b512) {
            QByteArray digest(crypto_generichash_BYTES_MAX, Qt::Uninitialized);
            if (crypto_generichash_final(&m_blake2b, reinterpret_cast<unsigned char *>(digest.data()),
                                         size_t(digest.size()))
                != 0)
                return std::nullopt;
            return digest;
        }
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        if (EVP_DigestFinal_ex(m_evp.get(), digest, &length) != 1)
            return std::nullopt;
        return QByteArray(reinterpret_cast<const char *>(digest), qsizetype(length));
    }

private:
    Digest::Algorithm m_algorithm;
    bool m_ready = false;
    std::unique_ptr<EVP_MD_CTX, EvpContextFree> m_evp;
    crypto_generichash_state m_blake2b{};
};

} // namespace

std::optional<QByteArray> Digest::ofBytes(Algorithm algorithm, QByteArrayView bytes)
{
    Hasher hasher(algorithm);
    if (!hasher.update(bytes.data(), size_t(bytes.size())))
        return std::nullopt;
    return hasher.finish();
}

std::optional<QByteArray> Digest::ofFile(Algorithm algorithm, const QString &path)
{
    const FileDescriptor file = FileDescriptor::open(path, O_RDONLY);
    if (!file.isOpen())
        return std::nullopt;
    ::posix_fadvise(file.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    return ofDescriptor(algorithm, file.get());
}

std::optional<QByteArray> Digest::ofDescriptor(Algorithm algorithm, int fd, qint64 limit, const Deadline &deadline)
{
    Hasher hasher(algorithm);
    // One buffer per thread: a bundle walk hashes thousands of small files in a row.
    thread_local std::vector<char> buffer(blockSize);
    qint64 remaining = limit;
    while (limit < 0 || remaining > 0) {
        if (deadline.hasPassed())
            return std::nullopt;
        const size_t wanted = limit < 0 ? buffer.size() : size_t(std::min<qint64>(remaining, qint64(buffer.size())));
        const ssize_t got = ::read(fd, buffer.data(), wanted);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        if (!hasher.update(buffer.data(), size_t(got)))
            return std::nullopt;
        remaining -= got;
    }
    if (limit > 0 && remaining > 0)
        return std::nullopt;
    return hasher.finish();
}

} // namespace quillmoss
