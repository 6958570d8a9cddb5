#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The running program as a screen reader sees it: its accessible objects read over the
// accessibility bus, each with the name, role and place on screen that the program gives it.
// No Qt here on purpose: the accessibility client library brings GLib, whose headers clash with
// Qt's keywords.
namespace quillmoss::e2e {

struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    int centreX() const { return x + width / 2; }
    int centreY() const { return y + height / 2; }
};

// One accessible object of the program as it was when the tree was read.
struct AccessibleItem {
    std::string name;
    std::string role;
    ScreenRect extents;
    bool showing = false;
    bool enabled = false;
    // For switches and check boxes: whether it is on.
    bool checked = false;
    // How deep below the application object it lies (its top-level windows are 1).
    int depth = 0;
};

class AccessibleTree
{
public:
    // Connects to the accessibility bus of the session (once per process); false when there is
    // none to reach.
    static bool connect();

    // The application registered by process `pid`, or nothing while it has not registered.
    static std::optional<AccessibleTree> ofProcess(long pid);

    // Every object below the application, read afresh, in document order.
    std::vector<AccessibleItem> items() const;
    // The first showing object whose name is `name` (and role `role` unless empty).
    std::optional<AccessibleItem> find(const std::string &name, const std::string &role = {}) const;
    // Every showing object `accept` takes.
    std::vector<AccessibleItem> findAll(const std::function<bool(const AccessibleItem &)> &accept) const;
    // One line per object, indented by depth: role, quoted name, extents; for failure messages.
    std::string dump() const;

private:
    explicit AccessibleTree(std::shared_ptr<void> application);

    std::shared_ptr<void> m_application;
};

} // namespace quillmoss::e2e
