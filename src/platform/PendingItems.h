#pragma once

#include <QString>

namespace quillmoss {

// The items this process is making right now: a work folder whose owner is not written into it
// yet, a bundle being copied beside an installed app. Until such an item is whole nothing on
// disk tells that it is still wanted, so a sweep of leftovers passes over what is pending here.
// Process-wide; any thread.
class PendingItems
{
public:
    // Keeps `path` pending for the mark's life; mark it before the item is made.
    class Mark
    {
    public:
        explicit Mark(QString path);
        Mark(Mark &&other) noexcept;
        Mark(const Mark &) = delete;
        Mark &operator=(const Mark &) = delete;
        Mark &operator=(Mark &&) = delete;
        ~Mark();

    private:
        QString m_path;
    };

    static bool contains(const QString &path);
};

} // namespace quillmoss
