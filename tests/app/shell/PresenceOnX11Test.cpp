/*
 * Checks, against a real X server, which window states a presence policy leaves on a window and
 * which it requests while the window is mapped. The test starts its own executable again under
 * xvfb-run, and the registered child mode takes over there. The child walks one window through
 * accessory, regular and accessory again, printing a line at each step. Unmapped changes are read
 * from the window's property, mapped ones from client messages caught on a second connection. The
 * parent then compares the whole output, so the order and wording of the printed lines are part of
 * the test.
 */
#include "app/Presence.h"
#include "support/ChildMode.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>
#include <QTest>
#include <QThread>
#include <QWindow>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace quillmoss;

namespace {

// The child runs on an X server without a window manager, so what the presence asks of a
// window manager is heard by a second connection listening on the root, and what it leaves on
// an unmapped window stays there to be read.
const char *const x11Option = "--presence-on-x11";

template <typename Reply>
using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

// The name in an xcb reply carries no terminating null, so its length has to be passed along. A
// failed lookup gives "?", which keeps the printed line readable.
QByteArray atomName(xcb_connection_t *c, xcb_atom_t atom)
{
    ReplyPointer<xcb_get_atom_name_reply_t> reply(xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atom), nullptr),
                                                  &std::free);
    if (!reply)
        return "?";
    return QByteArray(xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get()));
}

// Passing false for only-if-exists makes the server create an atom it does not know yet, so a name
// nobody has used still gets a valid atom.
xcb_atom_t internAtom(xcb_connection_t *c, const char *name)
{
    ReplyPointer<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, false, qstrlen(name), name), nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Joins the window's state names in sorted order, so the result does not depend on the order the
// atoms were written in. A window without the property gives an empty string, since its reply does
// not have format 32.
QByteArray windowStates(xcb_connection_t *c, const QWindow &window)
{
    const auto id = static_cast<xcb_window_t>(window.winId());
    ReplyPointer<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(
            c, xcb_get_property(c, false, id, internAtom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 1024), nullptr),
        &std::free);
    QByteArrayList names;
    if (reply && reply->format == 32) {
        const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
        // The reply's length is in bytes: three states take 12 bytes, and 12 / 4 gives three
        // atoms.
        for (int i = 0; i < xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_atom_t)); ++i)
            names << atomName(c, atoms[i]);
    }
    std::sort(names.begin(), names.end());
    return names.join(' ');
}

// The next request about _NET_WM_STATE the listener hears, as "add|remove ATOM ATOM".
QByteArray nextStateRequest(xcb_connection_t *listener)
{
    const xcb_atom_t state = internAtom(listener, "_NET_WM_STATE");
    // Bounded, so that a request never sent fails the test instead of hanging it.
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired() && !xcb_connection_has_error(listener)) {
        xcb_generic_event_t *event = xcb_poll_for_event(listener);
        if (!event) {
            QThread::msleep(10);
            continue;
        }
        // xcb hands over each event as malloc'd memory. Owning it here frees it on the `continue`
        // paths as well as on return.
        std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> owned(event, &std::free);
        // The top bit of the type marks events that came through SendEvent, as these requests do.
        // Masking it off turns 161 back into 33, the client message type.
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            continue;
        const auto *message = reinterpret_cast<const xcb_client_message_event_t *>(event);
        if (message->type != state)
            continue;
        // The first data word is the action, 1 for add, and the next two are the states it applies
        // to. Any other action reads as "remove".
        return QByteArray(message->data.data32[0] == 1 ? "add" : "remove") + ' '
               + atomName(listener, message->data.data32[1]) + ' ' + atomName(listener, message->data.data32[2]);
    }
    return "no request";
}

void showAndWait(QWindow &window)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::puts("the window never mapped");
        std::exit(1);
    }
}

void reportPresenceOnX11(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    auto *x11 = application.nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) {
        std::puts("not on X11");
        std::exit(1);
    }
    xcb_connection_t *c = x11->connection();
    xcb_connection_t *listener = xcb_connect(nullptr, nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(listener)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // Requests to the window manager are sent to the root window, and selecting substructure
    // events there lets this connection receive them. It has to happen before the first policy
    // change on a mapped window, and the flush keeps it from waiting in the buffer.
    xcb_change_window_attributes(listener, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(listener);

    auto presence = Presence::forDesktop();
    presence->setPolicy(Presence::Policy::accessory);
    QWindow window;
    window.resize(200, 100);
    // A state of the window's own, there before the presence's.
    window.create();
    const xcb_atom_t attention = internAtom(c, "_NET_WM_STATE_DEMANDS_ATTENTION");
    // Sent on Qt's own connection, so the server handles it before the map request that follows
    // from show().
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()),
                        internAtom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 1, &attention);
    showAndWait(window);
    std::printf("accessory, shown: %s\n", windowStates(c, window).constData());

    presence->setPolicy(Presence::Policy::regular);
    std::printf("regular while mapped: %s\n", nextStateRequest(listener).constData());

    // Without a window manager nobody acts on the request just heard, so the property is only
    // brought up to date by unmapping the window and showing it again.
    window.hide();
    showAndWait(window);
    std::printf("regular, shown again: %s\n", windowStates(c, window).constData());

    presence->setPolicy(Presence::Policy::accessory);
    std::printf("accessory while mapped: %s\n", nextStateRequest(listener).constData());
    std::fflush(stdout);
    xcb_disconnect(listener);
    std::exit(0);
}

const quillmoss::test::ChildModeRegistration presenceOnX11([](int argc, char **argv) {
    // A matching child never returns from here, because the report ends in exit. Any other command
    // line falls through.
    if (argc == 2 && qstrcmp(argv[1], x11Option) == 0)
        reportPresenceOnX11(argc, argv);
});

TEST(DesktopPresence, OnX11AnAccessorysWindowsSkipTheTaskbarAndPager)
{
    const QString xvfbRun = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    if (xvfbRun.isEmpty())
        GTEST_SKIP() << "xvfb-run is not installed";
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    child.setProcessEnvironment(environment);
    // With -a, xvfb-run looks for a free display number itself, so parallel runs do not collide.
    child.start(xvfbRun, {QStringLiteral("-a"), quillmoss::test::ownExecutable(), QString::fromLatin1(x11Option)});
    ASSERT_TRUE(child.waitForFinished(60000)) << "the child did not end";
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();

    // The window's own state stays beside the skip states.
    EXPECT_EQ(child.readAllStandardOutput().toStdString(),
              "accessory, shown: _NET_WM_STATE_DEMANDS_ATTENTION _NET_WM_STATE_SKIP_PAGER _NET_WM_STATE_SKIP_TASKBAR\n"
              "regular while mapped: remove _NET_WM_STATE_SKIP_TASKBAR _NET_WM_STATE_SKIP_PAGER\n"
              "regular, shown again: _NET_WM_STATE_DEMANDS_ATTENTION\n"
              "accessory while mapped: add _NET_WM_STATE_SKIP_TASKBAR _NET_WM_STATE_SKIP_PAGER\n");
}

} // namespace
