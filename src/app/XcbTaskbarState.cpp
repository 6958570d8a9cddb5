/*
 * Sets or clears the two skip hints in a window's `_NET_WM_STATE` and tells whether a window
 * manager is there. The caller picks the setter by whether the window is mapped: one sends a
 * request to the root window, the other edits the property on the window itself. Nothing is kept
 * between calls; each takes Qt's connection and looks up its atoms anew, waiting for the server's
 * replies. Without a connection or a full set of atoms, both setters return without effect.
 */
#include "app/XcbTaskbarState.h"

#include <QGuiApplication>
#include <QList>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <optional>

namespace quillmoss {

namespace {

struct Atoms {
    xcb_atom_t state = XCB_ATOM_NONE;
    xcb_atom_t skipTaskbar = XCB_ATOM_NONE;
    xcb_atom_t skipPager = XCB_ATOM_NONE;
};

// xcb allocates replies with malloc and leaves them to the caller, so they are released with free,
// not delete.
template <typename Reply>
using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

// Null before the application object exists and on platforms other than X11. The connection is
// Qt's own and must not be closed here.
xcb_connection_t *connection()
{
    auto *application = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return application ? application->connection() : nullptr;
}

// The three requests go out before the first reply is awaited, so they cost one round trip instead
// of three. One failed lookup makes the whole result empty.
std::optional<Atoms> internAtoms(xcb_connection_t *c)
{
    auto intern = [c](const char *name) { return xcb_intern_atom(c, false, qstrlen(name), name); };
    const xcb_intern_atom_cookie_t cookies[] = {intern("_NET_WM_STATE"), intern("_NET_WM_STATE_SKIP_TASKBAR"),
                                                intern("_NET_WM_STATE_SKIP_PAGER")};
    xcb_atom_t atoms[3] = {};
    bool complete = true;
    for (int i = 0; i < 3; ++i) {
        ReplyPointer<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, cookies[i], nullptr), &std::free);
        // No early exit: the remaining replies are still collected and freed after a failure.
        complete = complete && reply;
        atoms[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }
    if (!complete)
        return std::nullopt;
    return Atoms{atoms[0], atoms[1], atoms[2]};
}

} // namespace

bool XcbTaskbarState::available()
{
    return connection() != nullptr;
}

void XcbTaskbarState::setOnMappedWindow(QWindow *window, bool skip)
{
    xcb_connection_t *c = connection();
    const auto atoms = c ? internAtoms(c) : std::nullopt;
    if (!atoms)
        return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    // The geometry is asked for only to learn the root window of the screen the window is on.
    ReplyPointer<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr),
                                                    &std::free);
    if (!geometry)
        return;
    xcb_client_message_event_t message = {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = atoms->state;
    message.data.data32[0] = skip ? 1 : 0; // add or remove
    message.data.data32[1] = atoms->skipTaskbar;
    message.data.data32[2] = atoms->skipPager;
    message.data.data32[3] = 1; // sent by an ordinary application
    xcb_send_event(c, false, geometry->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(c);
}

void XcbTaskbarState::setOnUnmappedWindow(QWindow *window, bool skip)
{
    xcb_connection_t *c = connection();
    const auto atoms = c ? internAtoms(c) : std::nullopt;
    if (!atoms)
        return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    // The length is counted in 32-bit units, so up to 1024 atoms are read.
    ReplyPointer<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, false, id, atoms->state, XCB_ATOM_ATOM, 0, 1024), nullptr),
        &std::free);
    QList<xcb_atom_t> states;
    if (reply && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
        const auto *values = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
        // The value's length is in bytes: 12 bytes divided by 4 give 3 atoms.
        states =
            QList<xcb_atom_t>(values, values + xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_atom_t)));
    }
    // Both hints are removed first even when they are to be set, so a repeated call leaves no
    // duplicates.
    states.removeAll(atoms->skipTaskbar);
    states.removeAll(atoms->skipPager);
    if (skip)
        states << atoms->skipTaskbar << atoms->skipPager;
    if (states.isEmpty())
        xcb_delete_property(c, id, atoms->state);
    else
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, atoms->state, XCB_ATOM_ATOM, 32, states.size(),
                            states.constData());
    xcb_flush(c);
}

bool XcbTaskbarState::windowManagerRunning()
{
    xcb_connection_t *c = connection();
    if (!c)
        return true;
    const char name[] = "_NET_SUPPORTING_WM_CHECK";
    // Asks only for an atom that already exists: if no client ever made the name, the answer is
    // none and there is no property to read. The length leaves out the closing zero.
    ReplyPointer<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, true, sizeof name - 1, name), nullptr), &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return false;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!screen)
        return false;
    ReplyPointer<xcb_get_property_reply_t> property(
        xcb_get_property_reply(c, xcb_get_property(c, false, screen->root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr),
        &std::free);
    return property && xcb_get_property_value_length(property.get()) > 0;
}

} // namespace quillmoss
