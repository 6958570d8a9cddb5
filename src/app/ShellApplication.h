#pragma once

#include <functional>
#include <memory>

class QWindow;

namespace quillmoss {

// What the application delegate does to the running application.
class ShellApplication
{
public:
    virtual ~ShellApplication() = default;

    // The focused top-level window, if any.
    virtual QWindow *keyWindow() const = 0;
    // Leaves the main loop; called once the delegate agreed to quit.
    virtual void quit() = 0;
    // Takes a window off the screen without closing it, so that it comes back as it was.
    virtual void orderOut(QWindow *window) = 0;

    // Over the running QGuiApplication. Without a system tray a hidden window could not be found
    // again, so `trayAvailable` answering false makes ordering out minimise; no probe: a tray.
    // Where nothing minimises (`minimisable` answering false: no window manager), the window is
    // hidden all the same, since starting the program again brings it back; no probe: minimisable.
    static std::unique_ptr<ShellApplication> qt(std::function<bool()> trayAvailable = {},
                                                std::function<bool()> minimisable = {});
};

} // namespace quillmoss
