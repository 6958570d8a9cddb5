#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace quillmoss::DataBackup {

// One entry of a folder with what the data walks need of it, read in the same pass.
struct ListedEntry {
    enum class Kind { directory, link, regular, other };

    QString name;
    // False when the entry could not be looked at, or its name cannot be spelled as a path;
    // nothing below is known then.
    bool readable = false;
    Kind kind = Kind::other;
    qint64 size = 0;
    qint64 allocatedBytes = 0;
    // Of the content, in nanoseconds since 1970.
    qint64 modified = 0;
};

// The entries of `folder`, hidden ones included, in the order the file system gives them; links
// are described, not followed. Nothing when the folder cannot be listed whole, or is a link.
std::optional<QList<ListedEntry>> listFolder(const QString &folder);

// `folder` + "/" + `name`.
QString childPath(const QString &folder, const QString &name);

} // namespace quillmoss::DataBackup
