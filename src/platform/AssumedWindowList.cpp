#include "platform/WindowList.h"

namespace quillmoss {

namespace {

class AssumedWindowList final : public WindowList
{
public:
    std::optional<QList<Window>> onScreenWindows(const QList<pid_t> &owners) const override
    {
        // The size of a screen-filling window on a small display.
        constexpr double width = 1280;
        constexpr double height = 800;
        QList<Window> windows;
        for (const pid_t owner : owners)
            windows.append({owner, 0, width, height});
        return windows;
    }
};

} // namespace

std::unique_ptr<WindowList> WindowList::system()
{
    return std::make_unique<AssumedWindowList>();
}

} // namespace quillmoss
