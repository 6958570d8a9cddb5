#pragma once

#include "core/FileDescriptor.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace quillmoss::DataBackup {

// One entry of a folder with what the data walks need of it, read in the same pass.
struct ListedEntry {
    enum class Kind { directory, link, regular, other };

    QString name;
    // The name as the file system stores it: UTF-8 wherever the entry is readable.
    QByteArray rawName;
    // False when the entry could not be looked at, or its name cannot be spelled as a path;
    // nothing below is known then.
    bool readable = false;
    Kind kind = Kind::other;
    qint64 size = 0;
    qint64 allocatedBytes = 0;
    // Of the content, in nanoseconds since 1970.
    qint64 modified = 0;
};

// A folder held open for listing, so that the folders below it are reached from it rather than
// by their paths again. Never a link: a link where a folder was expected is not opened.
class DataFolder
{
public:
    static DataFolder open(const QString &path);

    bool isOpen() const { return m_descriptor.isOpen(); }
    // A directory entry of this folder.
    DataFolder child(const ListedEntry &entry) const;
    // The entries, hidden ones included, in the order the file system gives them; nothing when
    // the folder is not open or cannot be listed whole.
    std::optional<QList<ListedEntry>> entries() const;
    // The text of a link entry as stored; empty when it cannot be read.
    QByteArray linkText(const ListedEntry &entry) const;

private:
    explicit DataFolder(FileDescriptor descriptor)
        : m_descriptor(std::move(descriptor))
    {}

    FileDescriptor m_descriptor;
};

// DataFolder::open(folder).entries().
std::optional<QList<ListedEntry>> listFolder(const QString &folder);

// `folder` + "/" + `name`.
QString childPath(const QString &folder, const QString &name);

} // namespace quillmoss::DataBackup
