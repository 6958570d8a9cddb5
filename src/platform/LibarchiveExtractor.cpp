#include "platform/LibarchiveExtractor.h"

#include "platform/ExtractionFolder.h"
#include "platform/UnpackBound.h"

#include <QByteArrayList>
#include <QFile>
#include <QFileInfo>

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace quillmoss {

namespace {

constexpr size_t readBlockBytes = 1024 * 1024;

QString text(const QByteArray &bytes)
{
    return QFile::decodeName(bytes);
}

QString messageOf(archive *handle, const char *fallback)
{
    const char *message = archive_error_string(handle);
    return QString::fromLocal8Bit(message ? message : fallback);
}

// An archive name as components below the folder, "." and empty parts dropped.
struct EntryPath {
    QByteArrayList components;
    bool absolute = false;
    bool climbs = false;
};

EntryPath entryPath(const QByteArray &name)
{
    EntryPath path;
    path.absolute = name.startsWith('/');
    for (const QByteArray &part : name.split('/')) {
        if (part == "..")
            path.climbs = true;
        else if (!part.isEmpty() && part != ".")
            path.components.append(part);
    }
    return path;
}

// Whether a link in folder `components` (its own name last) pointing at `target` leads above
// the extraction folder, read as written: other links on the way are not followed here but
// once the whole archive is in (ExtractionFolder::checkLinks).
bool leadsOut(const QByteArrayList &components, const QByteArray &target)
{
    if (target.isEmpty() || target.startsWith('/'))
        return true;
    qsizetype depth = components.size() - 1;
    for (const QByteArray &part : target.split('/')) {
        if (part == "..") {
            if (--depth < 0)
                return true;
        } else if (!part.isEmpty() && part != ".") {
            ++depth;
        }
    }
    return false;
}

// One extraction: the reader and the folder written into. libarchive only reads here; its
// disk writer is not used because it clears the process's umask around every item it
// creates, which would let files made meanwhile by other threads go unmasked.
class Extraction
{
public:
    Extraction(ExtractionFolder folder, QString rootPath, qint64 keepFreeBytes, LibarchiveExtractor::Bounds bounds)
        : m_folder(std::move(folder))
        , m_rootPath(std::move(rootPath))
        , m_keepFreeBytes(keepFreeBytes)
        , m_maxBytes(bounds.maxBytes)
    {
        archive_read_support_format_zip(m_in);
        if (bounds.zipOnly)
            return;
        archive_read_support_format_tar(m_in);
        archive_read_support_filter_gzip(m_in);
        archive_read_support_filter_bzip2(m_in);
        archive_read_support_filter_xz(m_in);
        archive_read_support_filter_lzma(m_in);
        archive_read_support_filter_zstd(m_in);
    }
    ~Extraction() { archive_read_free(m_in); }
    Extraction(const Extraction &) = delete;
    Extraction &operator=(const Extraction &) = delete;

    Result<void, QString> run(const QString &archivePath)
    {
        if (archive_read_open_filename(m_in, QFile::encodeName(archivePath).constData(), readBlockBytes) != ARCHIVE_OK)
            return fail(messageOf(m_in, "cannot open the archive"));
        for (;;) {
            archive_entry *entry = nullptr;
            const int status = archive_read_next_header(m_in, &entry);
            if (status == ARCHIVE_EOF)
                return m_folder.checkLinks();
            if (status != ARCHIVE_OK && status != ARCHIVE_WARN)
                return fail(messageOf(m_in, "damaged archive"));
            if (auto written = writeEntry(entry); !written)
                return written;
        }
    }

private:
    Result<void, QString> writeEntry(archive_entry *entry)
    {
        const char *rawName = archive_entry_pathname(entry);
        const QByteArray name = rawName ? QByteArray(rawName) : QByteArray();
        const EntryPath path = entryPath(name);
        if (path.absolute)
            return fail(QStringLiteral("%1: the name is an absolute path").arg(text(name)));
        if (path.climbs)
            return fail(QStringLiteral("%1: the name climbs out of the folder").arg(text(name)));
        // The folder itself needs nothing.
        if (path.components.isEmpty())
            return {};

        const mode_t mode = archive_entry_perm(entry);
        if (const char *hardlink = archive_entry_hardlink(entry)) {
            const EntryPath target = entryPath(hardlink);
            if (target.absolute || target.climbs || target.components.isEmpty())
                return fail(QStringLiteral("%1: hard link to %2, outside the folder").arg(text(name), text(hardlink)));
            return m_folder.makeHardLink(name, path.components, target.components);
        }
        switch (archive_entry_filetype(entry)) {
        case AE_IFDIR:
            return m_folder.makeFolder(name, path.components, mode);
        case AE_IFLNK: {
            const char *target = archive_entry_symlink(entry);
            if (!target || leadsOut(path.components, target))
                return fail(QStringLiteral("%1: symbolic link to %2, which leads out of the folder")
                                .arg(text(name), text(target ? target : "")));
            return m_folder.makeLink(name, path.components, target);
        }
        case AE_IFREG:
            return writeFile(entry, name, path.components, mode);
        default:
            // Devices, FIFOs and sockets have no place in an app.
            return {};
        }
    }

    Result<void, QString> writeFile(archive_entry *entry, const QByteArray &name, const QByteArrayList &path,
                                    mode_t mode)
    {
        auto created = m_folder.createFile(name, path, mode);
        if (!created)
            return fail(created.error());
        const FileDescriptor file = std::move(created).value();
        const void *block = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        // How far the file reaches: its data and the holes between it.
        la_int64_t end = 0;
        for (;;) {
            const int status = archive_read_data_block(m_in, &block, &size, &offset);
            if (status == ARCHIVE_EOF)
                break;
            // A warning here is data that does not match its header (a size or a checksum):
            // what was unpacked is not what was packed.
            if (status != ARCHIVE_OK)
                return fail(QStringLiteral("%1: %2").arg(text(name), messageOf(m_in, "damaged data")));
            if (offset > end) {
                if (auto counted = count(name, offset - end); !counted)
                    return counted;
            }
            if (auto written = writeBlock(file, name, static_cast<const char *>(block), size, offset); !written)
                return written;
            end = std::max(end, offset + la_int64_t(size));
        }
        if (auto ended = endFile(entry, file, name, end); !ended)
            return ended;
        if (archive_entry_mtime_is_set(entry))
            ExtractionFolder::setModified(file, archive_entry_mtime(entry), archive_entry_mtime_nsec(entry));
        return {};
    }

    // A file's data reaches `end`. Only a sparse entry may end in a hole, and that hole counts
    // against the bound as data would: whatever reads the file later (its seal, a copy) reads
    // every byte of its length.
    Result<void, QString> endFile(archive_entry *entry, const FileDescriptor &file, const QByteArray &name,
                                  la_int64_t end)
    {
        if (!archive_entry_size_is_set(entry) || archive_entry_size(entry) == end)
            return {};
        const la_int64_t claimed = archive_entry_size(entry);
        if (claimed < end || archive_entry_sparse_count(entry) == 0)
            return fail(QStringLiteral("%1: the entry claims %2 bytes but its data holds %3")
                            .arg(text(name))
                            .arg(claimed)
                            .arg(end));
        if (auto counted = count(name, claimed - end); !counted)
            return counted;
        if (::ftruncate(file.get(), claimed) != 0)
            return fail(QStringLiteral("%1: %2").arg(text(name), QString::fromLocal8Bit(std::strerror(errno))));
        return {};
    }

    // Adds bytes about to be written to the whole, refusing them past the bound.
    Result<void, QString> count(const QByteArray &name, qint64 bytes)
    {
        m_bytesWritten += bytes;
        if (m_maxBytes >= 0 && m_bytesWritten > m_maxBytes)
            return fail(
                QStringLiteral("%1: the archive unpacks to more than %2 bytes").arg(text(name)).arg(m_maxBytes));
        return {};
    }

    Result<void, QString> writeBlock(const FileDescriptor &file, const QByteArray &name, const char *bytes, size_t size,
                                     la_int64_t offset)
    {
        if (auto counted = count(name, qint64(size)); !counted)
            return counted;
        for (size_t done = 0; done < size;) {
            const ssize_t written = ::pwrite(file.get(), bytes + done, size - done, off_t(offset + la_int64_t(done)));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return fail(QStringLiteral("%1: %2").arg(text(name), QString::fromLocal8Bit(std::strerror(errno))));
            done += size_t(written);
        }
        m_bytesSinceCheck += qint64(size);
        if (m_bytesSinceCheck >= LibarchiveExtractor::spaceCheckInterval) {
            m_bytesSinceCheck = 0;
            const auto free = availableBytes(m_rootPath);
            if (free && *free < m_keepFreeBytes)
                return fail(lowSpaceReason());
        }
        return {};
    }

    archive *m_in = archive_read_new();
    ExtractionFolder m_folder;
    QString m_rootPath;
    qint64 m_keepFreeBytes;
    qint64 m_maxBytes;
    qint64 m_bytesSinceCheck = 0;
    qint64 m_bytesWritten = 0;
};

} // namespace

LibarchiveExtractor::LibarchiveExtractor(qint64 keepFreeBytes)
    : m_keepFreeBytes(keepFreeBytes)
{}

Result<void, QString> LibarchiveExtractor::extract(const QString &archive, const QString &destination) const
{
    return extract(archive, destination, Bounds{.maxBytes = unpackBoundFor(QFileInfo(archive).size())});
}

Result<void, QString> LibarchiveExtractor::extract(const QString &archive, const QString &destination,
                                                   Bounds bounds) const
{
    auto folder = ExtractionFolder::open(destination);
    if (!folder)
        return fail(QStringLiteral("%1: no such folder").arg(destination));
    Extraction extraction(std::move(*folder), destination, m_keepFreeBytes, bounds);
    return extraction.run(archive);
}

} // namespace quillmoss
