/*
 * Answers whether a process currently shows an object with a given name and role, by walking its
 * tree on the accessibility bus. The first successful lookup by process id is kept for later
 * calls; until then each call searches the desktop's applications again. The walk goes depth first
 * from the application's children. Objects come from the library as counted references, so each
 * helper releases what it fetched, except the application handed to the probe.
 */
#include "ShownNameProbe.h"

#include <atspi/atspi.h>

namespace quillmoss::bench {

namespace {

// Copies a string the library allocated and frees the original. A null text becomes an empty
// string.
std::string taken(gchar *text, GError *error)
{
    if (error)
        g_error_free(error);
    std::string result = text ? text : "";
    g_free(text);
    return result;
}

// An object whose states can't be had counts as hidden, so its whole branch is passed over.
bool isShowing(AtspiAccessible *object)
{
    AtspiStateSet *states = atspi_accessible_get_state_set(object);
    if (!states)
        return false;
    const bool showing = atspi_state_set_contains(states, ATSPI_STATE_SHOWING);
    g_object_unref(states);
    return showing;
}

// Tests the descendants of `object`, not `object` itself, each child before its own children.
bool findShown(AtspiAccessible *object, const std::string &name, const std::string &role)
{
    GError *error = nullptr;
    const gint count = atspi_accessible_get_child_count(object, &error);
    if (error) {
        g_error_free(error);
        return false;
    }
    for (gint index = 0; index < count; ++index) {
        // GLib expects a null error pointer going into each call, and the last one may point to
        // freed memory.
        error = nullptr;
        AtspiAccessible *child = atspi_accessible_get_child_at_index(object, index, &error);
        if (error)
            g_error_free(error);
        // The tree belongs to a running program, so a child counted a moment ago may be gone.
        if (!child)
            continue;
        bool found = false;
        if (isShowing(child)) {
            error = nullptr;
            // The role is asked for only once the name matches, which saves a request to the
            // program for nearly all objects.
            if (taken(atspi_accessible_get_name(child, &error), error) == name) {
                error = nullptr;
                found = taken(atspi_accessible_get_role_name(child, &error), error) == role;
            }
            found = found || findShown(child, name, role);
        }
        // Released before the return below, so a match doesn't leak its child.
        g_object_unref(child);
        if (found)
            return true;
    }
    return false;
}

// The caller owns the reference returned; null means no application on the desktop has this
// process id.
AtspiAccessible *applicationOf(long pid)
{
    AtspiAccessible *desktop = atspi_get_desktop(0);
    if (!desktop)
        return nullptr;
    AtspiAccessible *found = nullptr;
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
            // Nothing here runs GLib's loop to hear of changes: every reading asks afresh.
            atspi_accessible_set_cache_mask(application, ATSPI_CACHE_NONE);
            // This reference is kept for the caller, while those of other applications are
            // released at once.
            found = application;
        } else {
            g_object_unref(application);
        }
    }
    g_object_unref(desktop);
    return found;
}

} // namespace

ShownNameProbe::ShownNameProbe(long pid)
    : m_pid(pid)
{}

ShownNameProbe::~ShownNameProbe() = default;

bool ShownNameProbe::shows(const std::string &name, const std::string &role)
{
    if (!m_application) {
        AtspiAccessible *application = applicationOf(m_pid);
        if (!application)
            return false;
        // The deleter gives the reference back when the probe goes, and the void pointer keeps
        // GLib types out of the header.
        m_application = std::shared_ptr<void>(application, [](void *held) { g_object_unref(held); });
    }
    auto *application = static_cast<AtspiAccessible *>(m_application.get());
    atspi_accessible_clear_cache(application);
    return findShown(application, name, role);
}

} // namespace quillmoss::bench
