#include "platform/LibarchiveExtractor.h"

#include <QByteArrayList>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <archive.h>
#include <archive_entry.h>

#include <sys/stat.h>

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
// the extraction folder, read as written: other links on the way are not followed.
bool leadsOut(const QByteArrayList &components, const QByteArray &target)
{
    if (target.startsWith('/'))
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

// One extraction: the reader, the writer and what is known of the folder so far.
class Extraction
{
public:
    Extraction(QByteArray root, qint64 keepFreeBytes)
        : m_root(std::move(root))
        , m_keepFreeBytes(keepFreeBytes)
    {
        archive_read_support_format_tar(m_in);
        archive_read_support_format_zip(m_in);
        archive_read_support_filter_gzip(m_in);
        archive_read_support_filter_bzip2(m_in);
        archive_read_support_filter_xz(m_in);
        archive_read_support_filter_lzma(m_in);
        archive_read_support_filter_zstd(m_in);
        // Names are checked here before anything is written; the library's own guards stay
        // on behind them. No owner, no set-id bits, no extended attributes from the archive.
        archive_write_disk_set_options(m_out, ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_SECURE_SYMLINKS
                                                  | ARCHIVE_EXTRACT_SECURE_NODOTDOT);
    }
    ~Extraction()
    {
        archive_read_free(m_in);
        archive_write_free(m_out);
    }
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
                break;
            if (status != ARCHIVE_OK && status != ARCHIVE_WARN)
                return fail(messageOf(m_in, "damaged archive"));
            if (auto written = writeEntry(entry); !written)
                return written;
        }
        if (archive_write_close(m_out) != ARCHIVE_OK)
            return fail(messageOf(m_out, "cannot finish writing"));
        return {};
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
        const mode_t type = archive_entry_filetype(entry);
        const char *hardlink = archive_entry_hardlink(entry);
        // The folder itself, and what is no file, folder or link (devices, FIFOs, sockets). A
        // hard link may come without a type of its own.
        if (path.components.isEmpty() || (!hardlink && type != AE_IFREG && type != AE_IFDIR && type != AE_IFLNK))
            return skipData();
        if (auto through = checkParents(name, path.components); !through)
            return through;

        if (hardlink) {
            const EntryPath target = entryPath(hardlink);
            if (target.absolute || target.climbs || target.components.isEmpty())
                return fail(QStringLiteral("%1: hard link to %2, outside the folder").arg(text(name), text(hardlink)));
            if (auto through = checkParents(name, target.components); !through)
                return through;
            const QByteArray targetPath = m_root + '/' + target.components.join('/');
            struct stat status = {};
            if (::lstat(targetPath.constData(), &status) != 0 || !S_ISREG(status.st_mode))
                return fail(QStringLiteral("%1: hard link to %2, which is no file extracted before it")
                                .arg(text(name), text(hardlink)));
            archive_entry_copy_hardlink(entry, targetPath.constData());
        }
        if (type == AE_IFLNK) {
            const char *target = archive_entry_symlink(entry);
            if (!target || leadsOut(path.components, target))
                return fail(QStringLiteral("%1: symbolic link to %2, which leads out of the folder")
                                .arg(text(name), text(target ? target : "")));
            // A link may now stand where a folder was seen before.
            m_realFolders.clear();
        }
        archive_entry_set_perm(entry, archive_entry_perm(entry) & 0777);
        archive_entry_copy_pathname(entry, (m_root + '/' + path.components.join('/')).constData());

        if (archive_write_header(m_out, entry) < ARCHIVE_WARN)
            return fail(QStringLiteral("%1: %2").arg(text(name), messageOf(m_out, "cannot write")));
        if (auto copied = copyData(name); !copied)
            return copied;
        if (archive_write_finish_entry(m_out) < ARCHIVE_WARN)
            return fail(QStringLiteral("%1: %2").arg(text(name), messageOf(m_out, "cannot write")));
        return {};
    }

    // No folder on the way to the entry may be a symbolic link.
    Result<void, QString> checkParents(const QByteArray &name, const QByteArrayList &components)
    {
        QByteArray relative;
        for (qsizetype i = 0; i + 1 < components.size(); ++i) {
            relative += (i ? "/" : "") + components[i];
            if (m_realFolders.contains(relative))
                continue;
            struct stat status = {};
            if (::lstat((m_root + '/' + relative).constData(), &status) != 0)
                return {}; // not there yet: the writer makes real folders from here on
            if (S_ISLNK(status.st_mode))
                return fail(QStringLiteral("%1: would be written through the symbolic link %2")
                                .arg(text(name), text(relative)));
            m_realFolders.insert(relative);
        }
        return {};
    }

    Result<void, QString> copyData(const QByteArray &name)
    {
        const void *block = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        for (;;) {
            const int status = archive_read_data_block(m_in, &block, &size, &offset);
            if (status == ARCHIVE_EOF)
                return {};
            if (status < ARCHIVE_WARN)
                return fail(QStringLiteral("%1: %2").arg(text(name), messageOf(m_in, "damaged data")));
            if (archive_write_data_block(m_out, block, size, offset) < ARCHIVE_WARN)
                return fail(QStringLiteral("%1: %2").arg(text(name), messageOf(m_out, "cannot write")));
            m_bytesSinceCheck += qint64(size);
            if (m_bytesSinceCheck >= LibarchiveExtractor::spaceCheckInterval) {
                m_bytesSinceCheck = 0;
                const auto free = availableBytes(text(m_root));
                if (free && *free < m_keepFreeBytes)
                    return fail(lowSpaceReason());
            }
        }
    }

    Result<void, QString> skipData()
    {
        if (archive_read_data_skip(m_in) < ARCHIVE_WARN)
            return fail(messageOf(m_in, "damaged archive"));
        return {};
    }

    archive *m_in = archive_read_new();
    archive *m_out = archive_write_disk_new();
    QByteArray m_root;
    qint64 m_keepFreeBytes;
    qint64 m_bytesSinceCheck = 0;
    // Folders below the root already seen to be folders, not links.
    QSet<QByteArray> m_realFolders;
};

} // namespace

LibarchiveExtractor::LibarchiveExtractor(qint64 keepFreeBytes)
    : m_keepFreeBytes(keepFreeBytes)
{}

Result<void, QString> LibarchiveExtractor::extract(const QString &archive, const QString &destination) const
{
    // Every path written is absolute below the folder's real path, so no link above it counts
    // as one to write through.
    const QString root = QFileInfo(destination).canonicalFilePath();
    if (root.isEmpty() || !QFileInfo(root).isDir())
        return fail(QStringLiteral("%1: no such folder").arg(destination));
    Extraction extraction(QFile::encodeName(root), m_keepFreeBytes);
    return extraction.run(archive);
}

} // namespace quillmoss
