#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace quillmoss {

// How much disk a file takes that no other file shares with it, and whether a volume can share
// blocks between files at all. Calls may come from any thread.
class PrivateSize : public QObject
{
    Q_OBJECT

public:
    virtual ~PrivateSize() = default;

    // The bytes of the regular file at `path` (a final link is not followed) that it does not
    // share with clones; nothing where the file system cannot tell.
    virtual std::optional<qint64> privateBytes(const QString &path) const = 0;
    // Whether the volume holding `folder` can clone files; false when that cannot be found out.
    virtual bool clonesFiles(const QString &folder) const = 0;

    // The file's extents (FIEMAP), those marked shared left out. Clone support is tried once per
    // volume with FICLONE between two unnamed scratch files in the folder, and remembered.
    static std::unique_ptr<PrivateSize> system();
    // `given`, which its owner keeps alive, else the system's of its own.
    static std::shared_ptr<const PrivateSize> givenOrSystem(const PrivateSize *given);
};

} // namespace quillmoss
