#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <optional>

namespace quillmoss::test {

// What a copy of a file must keep besides its bytes, read without following a final link.
struct FileMetadata {
    unsigned mode = 0; // permission bits, set-id and sticky bits
    unsigned owner = 0;
    unsigned group = 0;
    qint64 accessed = 0; // nanoseconds since 1970
    qint64 modified = 0;
    // Every extended attribute the file shows, by name.
    QMap<QByteArray, QByteArray> attributes;

    friend bool operator==(const FileMetadata &, const FileMetadata &) = default;
};

std::optional<FileMetadata> fileMetadata(const QString &path);

// Sets both times to the nanosecond, without following a final link.
bool setFileTimes(const QString &path, qint64 accessed, qint64 modified);
// Sets one extended attribute; false (errno says why) when the file system refuses it.
bool setAttribute(const QString &path, const QByteArray &name, const QByteArray &value);

// The bytes of a "system.posix_acl_access" that grants `reader` read access besides the
// owner's read-write: the mode it goes with is 0640.
QByteArray aclGrantingRead(unsigned reader);

// The bytes the file takes on disk (st_blocks), and its length.
qint64 allocatedBytes(const QString &path);

} // namespace quillmoss::test
