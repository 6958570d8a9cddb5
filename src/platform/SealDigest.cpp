#include "platform/SealDigest.h"

#include "core/FileDescriptor.h"
#include "platform/Digest.h"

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

// Deeper than any real bundle; a hostile one ends here instead of exhausting descriptors.
constexpr int maxDepth = 128;

struct Walk {
    QByteArray sealPath;
    bool skipResources = false;
    bool hashFiles = true;
    SealWalkOptions options;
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

// Lower-case hex SHA-256 of what `fd` reads, at most `limit` bytes when it is not negative.
std::optional<QString> sha256Hex(int fd, qint64 limit = -1, const Deadline &deadline = {})
{
    const auto digest = Digest::ofDescriptor(Digest::Algorithm::sha256, fd, limit, deadline);
    if (!digest)
        return std::nullopt;
    return QString::fromLatin1(digest->toHex());
}

bool add(Walk &walk, const QByteArray &path, SealedFile::Kind kind, const QString &value, std::optional<quint16> mode)
{
    const auto text = utf8(path);
    if (!text || (walk.options.maxEntries >= 0 && walk.entries.size() >= walk.options.maxEntries))
        return false;
    walk.entries.append({*text, kind, value, mode});
    walk.keys.append(path);
    return true;
}

// The permission bits of what `fd` has open, when it is of `type` (S_IFREG, S_IFDIR).
// Read from the open descriptor, so the mode recorded is that of what was read.
std::optional<quint16> modeOf(const FileDescriptor &fd, mode_t type)
{
    struct stat info {};
    if (!fd.isOpen() || ::fstat(fd.get(), &info) != 0 || (info.st_mode & S_IFMT) != type)
        return std::nullopt;
    return quint16(info.st_mode & 07777);
}

// A file's value in the walk: nothing read for a listing, the digest the caller took already
// of this very file, or else its digest.
std::optional<QString> fileValue(const Walk &walk, const QByteArray &path, const FileDescriptor &file,
                                 const struct stat &info)
{
    if (!walk.hashFiles)
        return QString();
    const std::optional<SealWalkOptions::KnownFile> &known = walk.options.known;
    if (known && path == known->path.toUtf8() && info.st_dev == known->device && info.st_ino == known->inode)
        return known->sha256;
    return sha256Hex(file.get(), -1, walk.options.deadline);
}

// A folder's, a file's or a link's type as the listing tells it, looked up only where the file
// system leaves it unknown; 0 for any other type or when the look fails. What is then opened
// is checked again through its own descriptor.
mode_t typeOf(const FileDescriptor &folder, const dirent &entry)
{
    switch (entry.d_type) {
    case DT_DIR:
        return S_IFDIR;
    case DT_REG:
        return S_IFREG;
    case DT_LNK:
        return S_IFLNK;
    case DT_UNKNOWN:
        break;
    default:
        return 0;
    }
    struct stat info {};
    if (::fstatat(folder.get(), entry.d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
        return 0;
    const mode_t type = info.st_mode & S_IFMT;
    return type == S_IFDIR || type == S_IFREG || type == S_IFLNK ? type : 0;
}

bool walkFolder(const FileDescriptor &folder, const QByteArray &prefix, int depth, Walk &walk)
{
    if (depth > maxDepth)
        return false;
    // The listing gets a descriptor of its own: closedir closes what fdopendir was given.
    FileDescriptor listing(::fcntl(folder.get(), F_DUPFD_CLOEXEC, 0));
    if (!listing.isOpen())
        return false;
    const std::unique_ptr<DIR, int (*)(DIR *)> entries(::fdopendir(listing.get()), ::closedir);
    if (!entries)
        return false;
    listing.release();
    for (;;) {
        errno = 0;
        const dirent *entry = ::readdir(entries.get());
        if (!entry)
            return errno == 0;
        if (walk.options.deadline.hasPassed())
            return false;
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        const QByteArray path = prefix.isEmpty() ? name : prefix + '/' + name;
        if (path == walk.sealPath || (walk.skipResources && path == "Contents/Resources"))
            continue;
        const mode_t type = typeOf(folder, *entry);
        if (type == S_IFDIR) {
            const FileDescriptor sub = FileDescriptor::openAt(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
            const auto mode = modeOf(sub, S_IFDIR);
            if (!mode || !add(walk, path, SealedFile::Kind::folder, {}, mode)
                || !walkFolder(sub, path, depth + 1, walk))
                return false;
        } else if (type == S_IFLNK) {
            QByteArray target(PATH_MAX, Qt::Uninitialized);
            const ssize_t length = ::readlinkat(folder.get(), name.constData(), target.data(), target.size());
            if (length < 0 || length >= target.size())
                return false;
            target.truncate(length);
            const auto text = utf8(target);
            if (!text || !add(walk, path, SealedFile::Kind::link, *text, std::nullopt))
                return false;
        } else if (type == S_IFREG) {
            // Non-blocking, so a pipe swapped in since the listing is refused, not waited on.
            const FileDescriptor file = FileDescriptor::openAt(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
            // The mode recorded is that of what was read.
            struct stat info {};
            if (!file.isOpen() || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
                return false;
            const std::optional<QString> digest = fileValue(walk, path, file, info);
            if (!digest || !add(walk, path, SealedFile::Kind::file, *digest, quint16(info.st_mode & 07777)))
                return false;
        } else {
            return false; // devices, sockets and pipes have no place in a bundle
        }
    }
}

std::optional<QList<SealedFile>> walkBundle(const QString &bundle, Walk &walk)
{
    const FileDescriptor root = FileDescriptor::open(bundle, O_RDONLY | O_DIRECTORY);
    if (!root.isOpen() || !walkFolder(root, {}, 0, walk))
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

} // namespace

std::optional<QList<SealedFile>> SealDigest::bundleFiles(const QString &bundle, const QString &sealPath,
                                                         bool skipResources, const SealWalkOptions &options)
{
    Walk walk;
    walk.sealPath = sealPath.toUtf8();
    walk.skipResources = skipResources;
    walk.options = options;
    return walkBundle(bundle, walk);
}

std::optional<QList<SealedFile>> SealDigest::bundleListing(const QString &bundle, const QString &sealPath,
                                                           const SealWalkOptions &options)
{
    Walk walk;
    walk.sealPath = sealPath.toUtf8();
    walk.hashFiles = false;
    walk.options = options;
    return walkBundle(bundle, walk);
}

std::optional<QList<SealedFile>> SealDigest::singleFile(const QString &file, qint64 contentLength,
                                                        const Deadline &deadline)
{
    const FileDescriptor fd = FileDescriptor::open(file, O_RDONLY);
    if (!fd.isOpen())
        return std::nullopt;
    const auto digest = sha256Hex(fd.get(), contentLength, deadline);
    if (!digest)
        return std::nullopt;
    return QList<SealedFile>{{QString(), SealedFile::Kind::file, *digest, std::nullopt}};
}

} // namespace quillmoss
