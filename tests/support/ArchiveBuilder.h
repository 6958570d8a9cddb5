#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace quillmoss::test {

// Writes real archives through libarchive's writers, entries exactly as given, hostile ones
// included ("../../x", "/abs/x", links anywhere):
//
//     ArchiveBuilder()
//         .tree(appFolder, QStringLiteral("Notes.app"))
//         .symlink(QStringLiteral("lnk"), QStringLiteral("/outside"))
//         .write(path, ArchiveBuilder::Format::zip);
class ArchiveBuilder
{
public:
    // A package is a "xar!" archive, as flat installer packages are.
    enum class Format { zip, tarGz, package };

    ArchiveBuilder &file(const QString &name, const QByteArray &bytes, int mode = 0644);
    ArchiveBuilder &folder(const QString &name, int mode = 0755);
    ArchiveBuilder &symlink(const QString &name, const QString &target);
    ArchiveBuilder &hardlink(const QString &name, const QString &target);
    ArchiveBuilder &fifo(const QString &name);
    // A file of `size` zero bytes, written in pieces: a large one packs to a tiny fraction.
    ArchiveBuilder &zeros(const QString &name, qint64 size);
    // Every folder, file and link below `folder` (links not followed), named below `prefix`;
    // files are read when the archive is written.
    ArchiveBuilder &tree(const QString &folder, const QString &prefix);

    // A failure (an entry the format's writer refuses included) is a fixture failure.
    bool write(const QString &path, Format format) const;

private:
    struct Entry {
        unsigned type = 0;
        QByteArray name;
        QByteArray bytes;
        QString source;
        int mode = 0644;
        QByteArray link;
        qint64 zeros = -1;
    };
    QList<Entry> m_entries;
};

} // namespace quillmoss::test
