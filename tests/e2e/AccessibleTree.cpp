#include "AccessibleTree.h"

#include <atspi/atspi.h>

#include <sstream>

namespace quillmoss::e2e {

namespace {

std::shared_ptr<void> holding(AtspiAccessible *object)
{
    return std::shared_ptr<void>(object, [](void *held) {
        if (held)
            g_object_unref(held);
    });
}

AtspiAccessible *accessible(const std::shared_ptr<void> &held)
{
    return static_cast<AtspiAccessible *>(held.get());
}

// A GLib string as a standard one, freed; a failed call reads as empty.
std::string taken(gchar *text, GError *error)
{
    if (error)
        g_error_free(error);
    std::string result = text ? text : "";
    g_free(text);
    return result;
}

ScreenRect extentsOf(AtspiAccessible *object)
{
    ScreenRect rect;
    AtspiComponent *component = atspi_accessible_get_component_iface(object);
    if (!component)
        return rect;
    GError *error = nullptr;
    AtspiRect *extents = atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, &error);
    if (extents) {
        rect = {extents->x, extents->y, extents->width, extents->height};
        g_free(extents);
    }
    if (error)
        g_error_free(error);
    g_object_unref(component);
    return rect;
}

AccessibleItem itemOf(AtspiAccessible *object, int depth)
{
    AccessibleItem item;
    GError *error = nullptr;
    item.name = taken(atspi_accessible_get_name(object, &error), error);
    error = nullptr;
    item.role = taken(atspi_accessible_get_role_name(object, &error), error);
    if (AtspiStateSet *states = atspi_accessible_get_state_set(object)) {
        item.showing = atspi_state_set_contains(states, ATSPI_STATE_SHOWING);
        item.enabled = atspi_state_set_contains(states, ATSPI_STATE_ENABLED);
        item.checked = atspi_state_set_contains(states, ATSPI_STATE_CHECKED);
        g_object_unref(states);
    }
    item.extents = extentsOf(object);
    item.depth = depth;
    return item;
}

void collect(AtspiAccessible *object, int depth, std::vector<AccessibleItem> &into)
{
    GError *error = nullptr;
    const gint count = atspi_accessible_get_child_count(object, &error);
    if (error) {
        g_error_free(error);
        return;
    }
    for (gint index = 0; index < count; ++index) {
        error = nullptr;
        AtspiAccessible *child = atspi_accessible_get_child_at_index(object, index, &error);
        if (error)
            g_error_free(error);
        if (!child)
            continue;
        into.push_back(itemOf(child, depth));
        collect(child, depth + 1, into);
        g_object_unref(child);
    }
}

} // namespace

bool AccessibleTree::connect()
{
    static const bool connected = [] {
        // 0 is success, 1 an earlier call; anything else means no accessibility bus.
        const int status = atspi_init();
        return status == 0 || status == 1;
    }();
    return connected;
}

AccessibleTree::AccessibleTree(std::shared_ptr<void> application)
    : m_application(std::move(application))
{}

std::optional<AccessibleTree> AccessibleTree::ofProcess(long pid)
{
    if (!connect())
        return std::nullopt;
    AtspiAccessible *desktop = atspi_get_desktop(0);
    if (!desktop)
        return std::nullopt;
    std::optional<AccessibleTree> found;
    GError *error = nullptr;
    const gint count = atspi_accessible_get_child_count(desktop, &error);
    if (error)
        g_error_free(error);
    for (gint index = 0; index < count && !found; ++index) {
        error = nullptr;
        AtspiAccessible *application = atspi_accessible_get_child_at_index(desktop, index, &error);
        if (error)
            g_error_free(error);
        if (!application)
            continue;
        error = nullptr;
        const guint owner = atspi_accessible_get_process_id(application, &error);
        if (error)
            g_error_free(error);
        if (static_cast<long>(owner) == pid) {
            // The client keeps no copies: a tree polled while the program changes must read
            // what the program shows now, and nothing here runs GLib's loop to hear changes.
            atspi_accessible_set_cache_mask(application, ATSPI_CACHE_NONE);
            found = AccessibleTree(holding(application));
        } else {
            g_object_unref(application);
        }
    }
    g_object_unref(desktop);
    return found;
}

std::vector<AccessibleItem> AccessibleTree::items() const
{
    std::vector<AccessibleItem> all;
    atspi_accessible_clear_cache(accessible(m_application));
    collect(accessible(m_application), 1, all);
    return all;
}

std::optional<AccessibleItem> AccessibleTree::find(const std::string &name, const std::string &role) const
{
    for (AccessibleItem &item : items()) {
        if (item.showing && item.name == name && (role.empty() || item.role == role))
            return std::move(item);
    }
    return std::nullopt;
}

std::vector<AccessibleItem> AccessibleTree::findAll(const std::function<bool(const AccessibleItem &)> &accept) const
{
    std::vector<AccessibleItem> found;
    for (AccessibleItem &item : items()) {
        if (item.showing && accept(item))
            found.push_back(std::move(item));
    }
    return found;
}

std::string AccessibleTree::dump() const
{
    std::ostringstream out;
    for (const AccessibleItem &item : items()) {
        out << std::string(2 * item.depth, ' ') << item.role << " \"" << item.name << "\" " << item.extents.x << ','
            << item.extents.y << ' ' << item.extents.width << 'x' << item.extents.height
            << (item.showing ? "" : " hidden") << (item.enabled ? "" : " disabled") << '\n';
    }
    return out.str();
}

} // namespace quillmoss::e2e
