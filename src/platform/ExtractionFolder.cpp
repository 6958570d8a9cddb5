#include "platform/ExtractionFolder.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <cstring>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmoss {

namespace {

QString failure(const QByteArray &name, const char *what)
{
    return QStringLiteral("%1: %2: %3")
        .arg(QFile::decodeName(name), QString::fromLatin1(what), QString::fromLocal8Bit(std::strerror(errno)));
}

mode_t keptBits(mode_t mode)
{
    return mode & ExtractionFolder::keptModeBits;
}

// The system's own bound on links followed in one lookup.
constexpr int linkFollowLimit = 40;
// Components looked at over all links of one archive; a hostile archive can make each link
// cost thousands, and a real app needs a few per link.
constexpr qint64 linkStepLimit = 2'000'000;

enum class Reach { inside, outside, tooLong };

// A path of real folders below the root, grown and cut one component at a time.
class FolderTrail
{
public:
    bool atRoot() const { return m_marks.empty(); }
    QByteArray with(const QByteArray &part) const { return atRoot() ? part : m_path + '/' + part; }
    void enter(const QByteArray &part)
    {
        QByteArray entered = with(part);
        m_marks.push_back(m_path.size());
        m_path = std::move(entered);
    }
    void leave()
    {
        m_path.truncate(m_marks.back());
        m_marks.pop_back();
    }

private:
    QByteArray m_path;
    std::vector<qsizetype> m_marks;
};

std::optional<QByteArray> linkTarget(int root, const QByteArray &path)
{
    char target[PATH_MAX];
    const ssize_t length = ::readlinkat(root, path.constData(), target, sizeof target);
    if (length <= 0 || size_t(length) >= sizeof target)
        return std::nullopt;
    return QByteArray(target, length);
}

// Where looking up `path` below the root leads, walked as the system would walk it: one
// component at a time, each link replaced by its target where it is met, so a chain is judged
// by where it really goes and not by how its targets read. Only the names of real folders
// are kept, which makes ".." plain. An item that is missing, or a loop, leads nowhere.
Reach reach(int root, const QByteArrayList &path, qint64 &steps)
{
    std::deque<QByteArray> pending(path.begin(), path.end());
    FolderTrail trail;
    int followed = 0;
    while (!pending.empty()) {
        if (++steps > linkStepLimit)
            return Reach::tooLong;
        const QByteArray part = std::move(pending.front());
        pending.pop_front();
        if (part.isEmpty() || part == ".")
            continue;
        if (part == "..") {
            if (trail.atRoot())
                return Reach::outside;
            trail.leave();
            continue;
        }
        const QByteArray item = trail.with(part);
        struct stat status = {};
        if (::fstatat(root, item.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
            return Reach::inside;
        if (!S_ISLNK(status.st_mode)) {
            trail.enter(part);
            continue;
        }
        if (++followed > linkFollowLimit)
            return Reach::inside;
        const std::optional<QByteArray> target = linkTarget(root, item);
        if (!target || target->startsWith('/'))
            return Reach::outside;
        const QByteArrayList parts = target->split('/');
        pending.insert(pending.begin(), parts.begin(), parts.end());
    }
    return Reach::inside;
}

} // namespace

ExtractionFolder::ExtractionFolder(FileDescriptor root)
    : m_root(std::move(root))
{}

std::optional<ExtractionFolder> ExtractionFolder::open(const QString &path)
{
    FileDescriptor root = FileDescriptor::open(path, O_RDONLY | O_DIRECTORY);
    if (!root.isOpen())
        return std::nullopt;
    return ExtractionFolder(std::move(root));
}

Result<int, QString> ExtractionFolder::parentOf(const QByteArray &name, const QByteArrayList &path)
{
    const QByteArray parentPath = path.mid(0, path.size() - 1).join('/');
    if (m_parent.isOpen() && parentPath == m_parentPath)
        return m_parent.get();
    m_parent.close();
    FileDescriptor folder(::dup(m_root.get()));
    for (qsizetype i = 0; i + 1 < path.size(); ++i) {
        const QByteArray &step = path[i];
        FileDescriptor next(::openat(folder.get(), step.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next.isOpen() && errno == ENOENT) {
            if (::mkdirat(folder.get(), step.constData(), 0755) != 0 && errno != EEXIST)
                return fail(failure(name, "cannot make a folder on its way"));
            next = FileDescriptor(
                ::openat(folder.get(), step.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        }
        if (!next.isOpen()) {
            struct stat status = {};
            if (::fstatat(folder.get(), step.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode))
                return fail(QStringLiteral("%1: would be written through the symbolic link %2")
                                .arg(QFile::decodeName(name), QFile::decodeName(path.mid(0, i + 1).join('/'))));
            return fail(failure(name, "cannot open a folder on its way"));
        }
        folder = std::move(next);
    }
    m_parentPath = parentPath;
    m_parent = std::move(folder);
    return m_parent.get();
}

Result<void, QString> ExtractionFolder::clearForItem(const QByteArray &name, int parent, const QByteArray &item)
{
    struct stat status = {};
    if (::fstatat(parent, item.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return {};
    if (S_ISDIR(status.st_mode)) {
        errno = EISDIR;
        return fail(failure(name, "a folder is in its place"));
    }
    if (::unlinkat(parent, item.constData(), 0) != 0)
        return fail(failure(name, "cannot replace what is in its place"));
    return {};
}

Result<void, QString> ExtractionFolder::makeFolder(const QByteArray &name, const QByteArrayList &path, mode_t mode)
{
    const auto parent = parentOf(name, path);
    if (!parent)
        return fail(parent.error());
    const QByteArray &item = path.last();
    if (::mkdirat(*parent, item.constData(), 0700) != 0 && errno != EEXIST)
        return fail(failure(name, "cannot make the folder"));
    // An item of another kind already there fails here, as it cannot be opened as a folder.
    FileDescriptor folder(::openat(*parent, item.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.isOpen() || ::fchmod(folder.get(), keptBits(mode) | S_IRWXU) != 0)
        return fail(failure(name, "cannot make the folder"));
    return {};
}

Result<void, QString> ExtractionFolder::checkLinks() const
{
    qint64 steps = 0;
    for (const Link &link : m_links) {
        switch (reach(m_root.get(), link.path, steps)) {
        case Reach::inside:
            break;
        case Reach::outside:
            return fail(QStringLiteral("%1: symbolic link that leads out of the folder by way of other links")
                            .arg(QFile::decodeName(link.name)));
        case Reach::tooLong:
            return fail(QStringLiteral("%1: too many links to follow").arg(QFile::decodeName(link.name)));
        }
    }
    return {};
}

Result<FileDescriptor, QString> ExtractionFolder::createFile(const QByteArray &name, const QByteArrayList &path,
                                                             mode_t mode)
{
    const auto parent = parentOf(name, path);
    if (!parent)
        return fail(parent.error());
    const QByteArray &item = path.last();
    if (auto cleared = clearForItem(name, *parent, item); !cleared)
        return fail(cleared.error());
    FileDescriptor file(
        ::openat(*parent, item.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR));
    if (!file.isOpen() || ::fchmod(file.get(), keptBits(mode) | S_IRUSR | S_IWUSR) != 0)
        return fail(failure(name, "cannot create the file"));
    return file;
}

Result<void, QString> ExtractionFolder::makeLink(const QByteArray &name, const QByteArrayList &path,
                                                 const QByteArray &target)
{
    const auto parent = parentOf(name, path);
    if (!parent)
        return fail(parent.error());
    const QByteArray &item = path.last();
    if (auto cleared = clearForItem(name, *parent, item); !cleared)
        return cleared;
    if (::symlinkat(target.constData(), *parent, item.constData()) != 0)
        return fail(failure(name, "cannot make the link"));
    m_links.append({name, path});
    return {};
}

Result<void, QString> ExtractionFolder::makeHardLink(const QByteArray &name, const QByteArrayList &path,
                                                     const QByteArrayList &target)
{
    // The target's folder first, held open while the link's own is looked up.
    const auto targetParent = parentOf(name, target);
    if (!targetParent)
        return fail(targetParent.error());
    FileDescriptor targetFolder(::dup(*targetParent));
    struct stat status = {};
    if (::fstatat(targetFolder.get(), target.last().constData(), &status, AT_SYMLINK_NOFOLLOW) != 0
        || !S_ISREG(status.st_mode))
        return fail(QStringLiteral("%1: hard link to %2, which is no file extracted before it")
                        .arg(QFile::decodeName(name), QFile::decodeName(target.join('/'))));
    const auto parent = parentOf(name, path);
    if (!parent)
        return fail(parent.error());
    const QByteArray &item = path.last();
    if (auto cleared = clearForItem(name, *parent, item); !cleared)
        return cleared;
    if (::linkat(targetFolder.get(), target.last().constData(), *parent, item.constData(), 0) != 0)
        return fail(failure(name, "cannot make the hard link"));
    return {};
}

void ExtractionFolder::setModified(const FileDescriptor &file, std::time_t seconds, long nanoseconds)
{
    const struct timespec times[2] = {{0, UTIME_OMIT}, {seconds, nanoseconds}};
    ::futimens(file.get(), times);
}

} // namespace quillmoss
