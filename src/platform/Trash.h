#pragma once

#include <QString>

#include <memory>

namespace quillmoss {

// The user's Trash: an item moved there can still be taken back. Calls may come from any thread.
class Trash
{
public:
    virtual ~Trash() = default;

    // Moves the file, link or folder at `path` to the Trash; false when it stays where it was.
    virtual bool moveToTrash(const QString &path) const = 0;

    // The freedesktop Trash of the item's volume (QFile::moveToTrash).
    static std::unique_ptr<Trash> system();
};

} // namespace quillmoss
