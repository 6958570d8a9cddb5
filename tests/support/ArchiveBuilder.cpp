#include "support/ArchiveBuilder.h"

#include "support/FixtureFailure.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <memory>

#include <unistd.h>

namespace quillmoss::test {

namespace {

using Archive = std::unique_ptr<archive, int (*)(archive *)>;
using EntryHandle = std::unique_ptr<archive_entry, void (*)(archive_entry *)>;

QByteArray linkTarget(const QString &path)
{
    char target[4096];
    const ssize_t size = ::readlink(QFile::encodeName(path).constData(), target, sizeof target);
    return size > 0 ? QByteArray(target, size) : QByteArray();
}

bool failed(const QString &path, archive *handle)
{
    const char *message = archive_error_string(handle);
    reportFixtureFailure(
        QStringLiteral("cannot write the archive %1: %2").arg(path, QString::fromLocal8Bit(message ? message : "?")));
    return false;
}

} // namespace

ArchiveBuilder &ArchiveBuilder::file(const QString &name, const QByteArray &bytes, int mode)
{
    m_entries.append({AE_IFREG, QFile::encodeName(name), bytes, {}, mode, {}});
    return *this;
}

ArchiveBuilder &ArchiveBuilder::folder(const QString &name, int mode)
{
    m_entries.append({AE_IFDIR, QFile::encodeName(name), {}, {}, mode, {}});
    return *this;
}

ArchiveBuilder &ArchiveBuilder::symlink(const QString &name, const QString &target)
{
    m_entries.append({AE_IFLNK, QFile::encodeName(name), {}, {}, 0777, QFile::encodeName(target)});
    return *this;
}

ArchiveBuilder &ArchiveBuilder::hardlink(const QString &name, const QString &target)
{
    m_entries.append({AE_IFREG, QFile::encodeName(name), {}, {}, 0644, QFile::encodeName(target)});
    return *this;
}

ArchiveBuilder &ArchiveBuilder::fifo(const QString &name)
{
    m_entries.append({AE_IFIFO, QFile::encodeName(name), {}, {}, 0644, {}});
    return *this;
}

ArchiveBuilder &ArchiveBuilder::zeros(const QString &name, qint64 size)
{
    m_entries.append({AE_IFREG, QFile::encodeName(name), {}, {}, 0644, {}, size});
    return *this;
}

ArchiveBuilder &ArchiveBuilder::tree(const QString &folder, const QString &prefix)
{
    m_entries.append({AE_IFDIR, QFile::encodeName(prefix), {}, {}, 0755, {}});
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        const QByteArray name = QFile::encodeName(prefix + path.mid(folder.size()));
        const int mode = info.isExecutable() ? 0755 : 0644;
        if (info.isSymLink())
            m_entries.append({AE_IFLNK, name, {}, {}, 0777, linkTarget(path)});
        else if (info.isDir())
            m_entries.append({AE_IFDIR, name, {}, {}, 0755, {}});
        else
            m_entries.append({AE_IFREG, name, {}, path, mode, {}});
    }
    return *this;
}

bool ArchiveBuilder::write(const QString &path, Format format) const
{
    Archive out(archive_write_new(), archive_write_free);
    switch (format) {
    case Format::zip:
        archive_write_set_format_zip(out.get());
        break;
    case Format::tarGz:
        archive_write_set_format_pax_restricted(out.get());
        archive_write_add_filter_gzip(out.get());
        break;
    case Format::package:
        archive_write_set_format_xar(out.get());
        break;
    }
    QDir().mkpath(QFileInfo(path).path());
    if (archive_write_open_filename(out.get(), QFile::encodeName(path).constData()) != ARCHIVE_OK)
        return failed(path, out.get());

    QByteArray block;
    for (const Entry &e : m_entries) {
        EntryHandle entry(archive_entry_new(), archive_entry_free);
        archive_entry_copy_pathname(entry.get(), e.name.constData());
        archive_entry_set_filetype(entry.get(), e.type);
        archive_entry_set_perm(entry.get(), e.mode);
        archive_entry_set_mtime(entry.get(), 1'700'000'000, 0);
        QFile source(e.source);
        if (e.type == AE_IFLNK) {
            archive_entry_copy_symlink(entry.get(), e.link.constData());
        } else if (e.type == AE_IFREG && !e.link.isEmpty()) {
            archive_entry_copy_hardlink(entry.get(), e.link.constData());
        } else if (e.type == AE_IFREG && !e.source.isEmpty()) {
            if (!source.open(QIODevice::ReadOnly)) {
                reportFixtureFailure(QStringLiteral("cannot read %1").arg(e.source));
                return false;
            }
            archive_entry_set_size(entry.get(), source.size());
        } else if (e.type == AE_IFREG) {
            archive_entry_set_size(entry.get(), e.zeros >= 0 ? e.zeros : e.bytes.size());
        }
        if (archive_write_header(out.get(), entry.get()) != ARCHIVE_OK)
            return failed(path, out.get());
        if (source.isOpen()) {
            while (!(block = source.read(1024 * 1024)).isEmpty()) {
                if (archive_write_data(out.get(), block.constData(), size_t(block.size())) < 0)
                    return failed(path, out.get());
            }
        } else if (e.zeros > 0) {
            const QByteArray piece(1024 * 1024, '\0');
            for (qint64 left = e.zeros; left > 0; left -= piece.size()) {
                const size_t size = size_t(std::min<qint64>(left, piece.size()));
                if (archive_write_data(out.get(), piece.constData(), size) < 0)
                    return failed(path, out.get());
            }
        } else if (!e.bytes.isEmpty()
                   && archive_write_data(out.get(), e.bytes.constData(), size_t(e.bytes.size())) < 0) {
            return failed(path, out.get());
        }
    }
    if (archive_write_close(out.get()) != ARCHIVE_OK)
        return failed(path, out.get());
    return true;
}

} // namespace quillmoss::test
