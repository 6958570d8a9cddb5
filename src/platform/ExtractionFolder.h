#pragma once

#include "core/FileDescriptor.h"
#include "core/Result.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QString>

#include <ctime>
#include <optional>

namespace quillmoss {

// The folder an archive is extracted into. Every item is made below it by a path of
// components (no "..", no empty parts: the caller checks names), each folder on the way opened
// relative to the one before with links refused, so nothing is ever written through a link or
// outside the folder. Items get the archive's permission bits without set-id bits and without
// write access for others; folders stay open to their owner so they can be filled.
//
// Links are made as the archive gives them; once every entry is in, checkLinks follows each
// as the system would, so a chain of links that stay inside one by one yet lead out together
// is caught before anything reads through it.
//
// Nothing here changes the process's umask (which other threads rely on while this runs).
// Failures are reasons naming the entry as the archive names it.
class ExtractionFolder
{
public:
    static std::optional<ExtractionFolder> open(const QString &path);

    Result<void, QString> makeFolder(const QByteArray &name, const QByteArrayList &path, mode_t mode);
    // An empty file, ready for its data; an item of another kind already there is replaced,
    // a folder is not.
    Result<FileDescriptor, QString> createFile(const QByteArray &name, const QByteArrayList &path, mode_t mode);
    Result<void, QString> makeLink(const QByteArray &name, const QByteArrayList &path, const QByteArray &target);
    // A hard link to a file made before it.
    Result<void, QString> makeHardLink(const QByteArray &name, const QByteArrayList &path,
                                       const QByteArrayList &target);

    // Follows every link made, through whatever it meets, and fails naming the first that
    // leads above the folder (or the first met once the walk grew too long to finish).
    // Nothing outside is opened on the way, only looked at.
    Result<void, QString> checkLinks() const;

    // Sets a file's modification time once its data is written; failures are ignored.
    static void setModified(const FileDescriptor &file, std::time_t seconds, long nanoseconds);

    static constexpr mode_t keptModeBits = 0755;

private:
    explicit ExtractionFolder(FileDescriptor root);

    // The folder that holds the item at `path`, made where missing.
    Result<int, QString> parentOf(const QByteArray &name, const QByteArrayList &path);
    // Clears the way for a new item that is no folder; a folder in the way is refused.
    Result<void, QString> clearForItem(const QByteArray &name, int parent, const QByteArray &item);

    struct Link {
        QByteArray name;
        QByteArrayList path;
    };

    FileDescriptor m_root;
    QList<Link> m_links;
    // The last parent looked up, which the next entry usually shares.
    QByteArray m_parentPath;
    FileDescriptor m_parent;
};

} // namespace quillmoss
