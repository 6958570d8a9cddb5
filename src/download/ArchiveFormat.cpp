#include "download/ArchiveFormat.h"

#include "core/FileDescriptor.h"

#include <QByteArray>

#include <array>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmoss {

namespace {

// Up to `size` bytes from `offset`; empty when the read fails.
QByteArray readAt(int fd, qint64 offset, qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    qsizetype got = 0;
    while (got < size) {
        const ssize_t n = ::pread(fd, bytes.data() + got, size_t(size - got), off_t(offset + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return {};
        if (n == 0)
            break;
        got += n;
    }
    bytes.truncate(got);
    return bytes;
}

bool startsWith(QByteArrayView bytes, QByteArrayView magic)
{
    return bytes.size() >= magic.size() && bytes.first(magic.size()) == magic;
}

bool isOneOf(const QString &extension, std::initializer_list<const char *> names)
{
    for (const char *name : names) {
        if (extension == QLatin1String(name))
            return true;
    }
    return false;
}

} // namespace

ArchiveFormat::Case ArchiveFormat::detect(const QString &file)
{
    const QString extension = pathExtension(file).toLower();
    // Non-blocking, so a FIFO planted where a download was expected cannot hold the caller;
    // only a regular file is read.
    const FileDescriptor fd = FileDescriptor::open(file, O_RDONLY | O_NONBLOCK);
    struct stat status = {};
    if (!fd.isOpen() || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return classify({}, {}, extension);
    const QByteArray head = readAt(fd.get(), 0, probeBytes);
    QByteArray tail;
    if (status.st_size >= probeBytes)
        tail = readAt(fd.get(), status.st_size - probeBytes, probeBytes);
    return classify(head, tail, extension);
}

ArchiveFormat::Case ArchiveFormat::classify(QByteArrayView head, QByteArrayView tail, const QString &extension)
{
    if (tail.size() == probeBytes && startsWith(tail, "koly"))
        return Case::diskImage;
    // The magic numbers are all within the first 8 bytes; only the tar header lies further in.
    const QByteArrayView magic = head.first(std::min<qsizetype>(head.size(), 8));
    if (startsWith(magic, "xar!"))
        return Case::package;
    if (startsWith(magic, "PK\x03\x04") || startsWith(magic, "PK\x05\x06") || startsWith(magic, "PK\x07\x08"))
        return Case::zip;
    if (startsWith(magic, "AA01") || startsWith(magic, "YAA1"))
        return Case::appleArchive;
    if (magic.size() >= 4 && startsWith(magic, "pbz") && QByteArrayView("exz4").contains(magic[3]))
        return Case::appleArchive;
    if (startsWith(magic, "\x1f\x8b") || startsWith(magic, "BZh")
        || startsWith(magic, QByteArrayView("\xfd"
                                            "7zXZ\x00",
                                            6)))
        return Case::tar;
    if (head.size() >= 262 && head.sliced(257, 5) == "ustar")
        return Case::tar;

    if (isOneOf(extension, {"pkg", "mpkg"}))
        return Case::package;
    if (extension == u"zip")
        return Case::zip;
    if (isOneOf(extension, {"tar", "gz", "tgz", "bz2", "tbz", "tbz2", "xz", "txz", "lzma", "tlz"}))
        return Case::tar;
    if (isOneOf(extension, {"aar", "yaa"}))
        return Case::appleArchive;
    return Case::diskImage;
}

QString ArchiveFormat::pathExtension(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    const QStringView name = QStringView(path).sliced(slash + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0)
        return {};
    return name.sliced(dot + 1).toString();
}

QString rawValue(ArchiveFormat::Case format)
{
    static const std::array<const char *, 5> names{"zip", "tar", "appleArchive", "package", "diskImage"};
    return QString::fromLatin1(names[static_cast<size_t>(format)]);
}

} // namespace quillmoss
