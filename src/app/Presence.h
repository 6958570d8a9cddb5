#pragma once

#include <memory>

class QWindow;

namespace quillmoss {

class UserDefaults;

// How the app shows itself on the desktop: as a regular app with its windows in the taskbar, or
// as an accessory living in the system tray whose windows stay out of the taskbar.
class Presence
{
public:
    enum class Policy { regular, accessory };

    virtual ~Presence() = default;

    virtual Policy policy() const = 0;
    // Applies to the program's top-level windows, those shown later included.
    virtual void setPolicy(Policy policy) = 0;
    // Shows the window when hidden, raises it and asks for the focus; null: nothing to raise.
    virtual void activate(QWindow *window) = 0;

    // The taskbar hints go over X11; on any other platform the policy is only recorded.
    static std::unique_ptr<Presence> forDesktop();
};

// The presence the user asked for with "showInDock"; a value never written, or one of another
// kind, keeps the app regular.
Presence::Policy dockActivationPolicy(const UserDefaults &defaults);

} // namespace quillmoss
