#include "app/XcbTaskbarState.h"
#include "support/ChildMode.h"

#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <xcb/xcb.h>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;

namespace {

const char *const probeOption = "--window-manager-on-x11";

// Announces a window manager on the root window as one does: the root names a window of the
// manager's in _NET_SUPPORTING_WM_CHECK.
bool announceWindowManager(const QWindow &managerWindow)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (!c)
        return false;
    const char name[] = "_NET_SUPPORTING_WM_CHECK";
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, false, sizeof name - 1, name), nullptr), &std::free);
    if (!atom)
        return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const auto window = static_cast<xcb_window_t>(managerWindow.winId());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, atom->atom, XCB_ATOM_WINDOW, 32, 1, &window);
    xcb_flush(c);
    return true;
}

const ChildModeRegistration probeMode([](int argc, char **argv) {
    if (argc != 2 || qstrcmp(argv[1], probeOption) != 0)
        return;
    QGuiApplication application(argc, argv);
    std::printf("bare server: %s\n", XcbTaskbarState::windowManagerRunning() ? "manager" : "none");
    QWindow managerWindow;
    const bool announced = announceWindowManager(managerWindow);
    std::printf("announced: %s\n", announced && XcbTaskbarState::windowManagerRunning() ? "manager" : "none");
    std::fflush(stdout);
    std::exit(0);
});

} // namespace

// On an X server with no window manager nothing minimises a window, so the program must see that
// rather than minimise into nothing; once a manager announces itself, it is seen.
TEST(WindowManagerOnX11, ABareServerHasNoneAndAnAnnouncedOneIsSeen)
{
    const QString xvfbRun = QStandardPaths::findExecutable(u"xvfb-run"_s);
    if (xvfbRun.isEmpty())
        GTEST_SKIP() << "xvfb-run is not installed";
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    child.setProcessEnvironment(environment);
    child.start(xvfbRun, {u"-a"_s, ownExecutable(), QString::fromLatin1(probeOption)});
    ASSERT_TRUE(child.waitForFinished(60000)) << "the child did not end";
    ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
    const QString output = QString::fromUtf8(child.readAllStandardOutput());
    EXPECT_EQ(output, u"bare server: none\nannounced: manager\n"_s);
}
