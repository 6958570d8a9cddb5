#pragma once

#include <QList>

#include <memory>
#include <optional>

#include <sys/types.h>

namespace quillmoss {

// The window server's list of on-screen windows, desktop elements left out.
class WindowList
{
public:
    struct Window {
        pid_t owner = 0;
        // 0 for ordinary app windows; menus, panels and overlays sit on other layers.
        int layer = 0;
        double width = 0;
        double height = 0;

        friend bool operator==(const Window &, const Window &) = default;
    };

    virtual ~WindowList() = default;

    // The on-screen windows of the processes `owners`; nothing when the list cannot be read.
    virtual std::optional<QList<Window>> onScreenWindows(const QList<pid_t> &owners) const = 0;

    // No desktop here lets one program read another's windows. Answering "no window" would let
    // an automatic update quit an app that has unsaved work in front of the user, so every
    // process is taken to show one large ordinary window.
    static std::unique_ptr<WindowList> system();
};

} // namespace quillmoss
