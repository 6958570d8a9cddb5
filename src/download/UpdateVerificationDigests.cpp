#include "download/UpdateVerification.h"

#include <QByteArray>
#include <QFile>

#include <openssl/evp.h>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace quillmoss {

namespace {

constexpr std::size_t blockSize = 1 << 20;

struct DigestContextFree {
    void operator()(EVP_MD_CTX *context) const { EVP_MD_CTX_free(context); }
};

class OpenFile
{
public:
    explicit OpenFile(const QByteArray &path)
        : m_fd(::open(path.constData(), O_RDONLY | O_CLOEXEC))
    {}
    ~OpenFile()
    {
        if (m_fd >= 0)
            ::close(m_fd); // nothing was written, so a failed close loses nothing
    }
    OpenFile(const OpenFile &) = delete;
    OpenFile &operator=(const OpenFile &) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

std::optional<QByteArray> fileDigest(const QUrl &file, const EVP_MD *algorithm)
{
    if (!file.isLocalFile())
        return std::nullopt;
    const OpenFile opened(QFile::encodeName(file.toLocalFile()));
    if (opened.fd() < 0)
        return std::nullopt;
    ::posix_fadvise(opened.fd(), 0, 0, POSIX_FADV_SEQUENTIAL);

    const std::unique_ptr<EVP_MD_CTX, DigestContextFree> context(EVP_MD_CTX_new());
    if (!context || EVP_DigestInit_ex(context.get(), algorithm, nullptr) != 1)
        return std::nullopt;
    const std::unique_ptr<unsigned char[]> block(new unsigned char[blockSize]);
    for (;;) {
        const ssize_t read = ::read(opened.fd(), block.get(), blockSize);
        if (read < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        if (read == 0)
            break;
        if (EVP_DigestUpdate(context.get(), block.get(), static_cast<std::size_t>(read)) != 1)
            return std::nullopt;
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest, &length) != 1)
        return std::nullopt;
    return QByteArray(reinterpret_cast<const char *>(digest), static_cast<qsizetype>(length));
}

} // namespace

std::optional<QString> UpdateVerification::sha256Hex(const QUrl &file)
{
    const std::optional<QByteArray> digest = fileDigest(file, EVP_sha256());
    if (!digest)
        return std::nullopt;
    return hexString(*digest);
}

std::optional<QString> UpdateVerification::sha512Base64(const QUrl &file)
{
    const std::optional<QByteArray> digest = fileDigest(file, EVP_sha512());
    if (!digest)
        return std::nullopt;
    return QString::fromLatin1(digest->toBase64());
}

} // namespace quillmoss
