#pragma once

#include <QString>
#include <QStringList>

namespace quillmoss {

class PrivateSize;

namespace DataBackup {

// What a data backup would copy: the logical sizes (file lengths) and the number of regular
// files, skipped names and links left out.
struct Measure {
    qint64 bytes = 0;
    qint64 files = 0;

    friend bool operator==(const Measure &, const Measure &) = default;
};

// Everything below `folder`; (0, 0) when it cannot be listed. Entries that cannot be read are
// left out.
Measure measureItem(const QString &folder);
Measure measureItems(const QStringList &folders);

// The bytes the contents of `folder` take on disk, nothing skipped: each regular file's private
// size (the blocks it shares with no clone), or its allocated size where the file system cannot
// tell. Links are not followed; 0 when the folder cannot be listed.
qint64 allocatedBytes(const QString &folder, const PrivateSize &sizes);
// allocatedBytes through the process's cache: measured at most once a minute per folder.
qint64 realBytes(const QString &folder, const PrivateSize &sizes);

} // namespace DataBackup

} // namespace quillmoss
