#include "platform/SealDigest.h"

#include <QFile>

#include <openssl/evp.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <memory>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmoss {

namespace {

constexpr qsizetype blockSize = 1024 * 1024;
// Deeper than any real bundle; a hostile one ends here instead of exhausting descriptors.
constexpr int maxDepth = 128;

struct Walk {
    QByteArray sealPath;
    bool skipResources = false;
    QList<SealedFile> entries;
    QList<QByteArray> keys; // UTF-8 paths, parallel to entries, for sorting
};

std::optional<QString> utf8(const QByteArray &bytes)
{
    const QString text = QString::fromUtf8(bytes);
    if (text.toUtf8() != bytes)
        return std::nullopt;
    return text;
}

class Descriptor
{
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

bool add(Walk &walk, const QByteArray &path, bool isLink, const QString &value)
{
    const auto text = utf8(path);
    if (!text)
        return false;
    walk.entries.append({*text, isLink, value});
    walk.keys.append(path);
    return true;
}

bool walkFolder(int folderFd, const QByteArray &prefix, int depth, Walk &walk)
{
    if (depth > maxDepth)
        return false;
    const int listFd = ::dup(folderFd);
    if (listFd < 0)
        return false;
    const std::unique_ptr<DIR, int (*)(DIR *)> folder(::fdopendir(listFd), ::closedir);
    if (!folder) {
        ::close(listFd);
        return false;
    }
    for (;;) {
        errno = 0;
        const dirent *entry = ::readdir(folder.get());
        if (!entry)
            return errno == 0;
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        const QByteArray path = prefix.isEmpty() ? name : prefix + '/' + name;
        if (path == walk.sealPath || (walk.skipResources && path == "Contents/Resources"))
            continue;
        struct stat info {};
        if (::fstatat(folderFd, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            return false;
        if (S_ISDIR(info.st_mode)) {
            const Descriptor sub(::openat(folderFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (sub.get() < 0 || !walkFolder(sub.get(), path, depth + 1, walk))
                return false;
        } else if (S_ISLNK(info.st_mode)) {
            QByteArray target(PATH_MAX, Qt::Uninitialized);
            const ssize_t length = ::readlinkat(folderFd, name.constData(), target.data(), target.size());
            if (length < 0 || length >= target.size())
                return false;
            target.truncate(length);
            const auto text = utf8(target);
            if (!text || !add(walk, path, true, *text))
                return false;
        } else if (S_ISREG(info.st_mode)) {
            const Descriptor file(::openat(folderFd, name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
            if (file.get() < 0)
                return false;
            const auto digest = SealDigest::sha256Hex(file.get());
            if (!digest || !add(walk, path, false, *digest))
                return false;
        } else {
            return false; // devices, sockets and pipes have no place in a bundle
        }
    }
}

} // namespace

std::optional<QList<SealedFile>> SealDigest::bundleFiles(const QString &bundle, const QString &sealPath,
                                                         bool skipResources)
{
    Walk walk;
    walk.sealPath = sealPath.toUtf8();
    walk.skipResources = skipResources;
    const Descriptor root(::open(QFile::encodeName(bundle).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (root.get() < 0 || !walkFolder(root.get(), {}, 0, walk))
        return std::nullopt;

    std::vector<qsizetype> order(walk.entries.size());
    for (qsizetype i = 0; i < walk.entries.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) { return walk.keys[a] < walk.keys[b]; });
    QList<SealedFile> sorted;
    sorted.reserve(walk.entries.size());
    for (const qsizetype i : order)
        sorted.append(walk.entries[i]);
    return sorted;
}

std::optional<QList<SealedFile>> SealDigest::singleFile(const QString &file, qint64 contentLength)
{
    const Descriptor fd(::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        return std::nullopt;
    const auto digest = sha256Hex(fd.get(), contentLength);
    if (!digest)
        return std::nullopt;
    return QList<SealedFile>{{QString(), false, *digest}};
}

std::optional<QString> SealDigest::sha256Hex(int fd, qint64 limit)
{
    const std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX *)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
        return std::nullopt;
    thread_local std::vector<char> buffer(blockSize);
    qint64 remaining = limit;
    while (limit < 0 || remaining > 0) {
        const size_t wanted = limit < 0 ? buffer.size() : size_t(std::min<qint64>(remaining, qint64(buffer.size())));
        const ssize_t got = ::read(fd, buffer.data(), wanted);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        if (got == 0)
            break;
        if (EVP_DigestUpdate(context.get(), buffer.data(), size_t(got)) != 1)
            return std::nullopt;
        remaining -= got;
    }
    if (limit > 0 && remaining > 0)
        return std::nullopt;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest, &length) != 1)
        return std::nullopt;
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(digest), int(length)).toHex());
}

} // namespace quillmoss
