#include "app/DesktopScreens.h"
#include "app/MainWindowChrome.h"
#include "support/ChildMode.h"
#include "support/Eventually.h"
#include "support/InMemoryUserDefaults.h"

#include <QGuiApplication>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QStandardPaths>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;

namespace {

// The child runs real windows on an X server without a window manager, which grants every
// move and resize as asked, and prints what the frame rules made of them. Given an origin, it
// starts as a relaunch with that origin remembered and prints where the window opened.
const char *const x11Option = "--main-window-on-x11";

void print(const char *what, const QString &value)
{
    std::printf("%s: %s\n", what, value.toUtf8().constData());
}

QString stored(const UserDefaults &defaults)
{
    const auto origin = defaults.arrayValue(QLatin1String(MainWindowFrame::originKey));
    if (!origin || origin->size() != 2)
        return u"none"_s;
    return u"%1 %2"_s.arg(origin->at(0).asReal().value_or(-1)).arg(origin->at(1).asReal().value_or(-1));
}

QString size(const QWindow &window)
{
    return u"%1x%2"_s.arg(window.width()).arg(window.height());
}

struct X11World {
    explicit X11World(bool compact)
    {
        window.resize(300, 200);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            std::exit(3);
        // Connected before the chrome: by the time a notice shows here, the chrome has had it.
        reported = window.geometry();
        const auto note = [this] { notices.append(reported); };
        QObject::connect(&window, &QWindow::xChanged, [this, note](int x) {
            reported.moveLeft(x);
            note();
        });
        QObject::connect(&window, &QWindow::yChanged, [this, note](int y) {
            reported.moveTop(y);
            note();
        });
        QObject::connect(&window, &QWindow::widthChanged, [this, note](int width) {
            reported.setWidth(width);
            note();
        });
        QObject::connect(&window, &QWindow::heightChanged, [this, note](int height) {
            reported.setHeight(height);
            note();
        });
        chrome.configureMainWindow(window, compact);
        settle();
    }
    // A layout the chrome applies counts as applied from the moment it is asked for.
    void settle()
    {
        if (!eventually([this] { return !chrome.isApplyingWindowLayout(); }))
            std::exit(4);
    }
    // Asks the server and waits for its answer, as a window manager's move would arrive.
    void moveTo(QPoint position)
    {
        notices.clear();
        window.setFramePosition(position);
        awaitNotice([&](const QRect &geometry) { return geometry.topLeft() == position; });
    }
    // Asks the server, waits for its answer, then for what the chrome made of it.
    void resizeTo(QSize size)
    {
        notices.clear();
        window.resize(size);
        awaitNotice([&](const QRect &geometry) { return geometry.size() == size; });
        settle();
    }
    // Waits for a notice from the server reporting what `matches`, however soon the chrome
    // changed the window again.
    void awaitNotice(const std::function<bool(const QRect &)> &matches)
    {
        if (!eventually([&] { return std::any_of(notices.cbegin(), notices.cend(), matches); }))
            std::exit(5);
    }

    InMemoryUserDefaults defaults;
    DesktopScreens screens;
    QWindow window;
    // The window's geometry as the server's change notices reported it, and every step of it.
    QRect reported;
    QList<QRect> notices;
    MainWindowChrome chrome{defaults, screens};
};

void reportMainWindow(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    if (argc == 4) {
        X11World relaunched(false);
        relaunched.defaults.setArray(QLatin1String(MainWindowFrame::originKey),
                                     {PropertyValue(QString::fromLatin1(argv[2]).toDouble()),
                                      PropertyValue(QString::fromLatin1(argv[3]).toDouble())});
        relaunched.chrome.applyWindowLayout(false, false);
        relaunched.settle();
        print("relaunch", u"%1 %2"_s.arg(relaunched.window.x()).arg(relaunched.window.y()));
        std::exit(0);
    }
    X11World main(false);
    print("opened", size(main.window));
    print("stored after opening", stored(main.defaults));
    main.moveTo({100, 80});
    print("stored after a move", stored(main.defaults));
    main.resizeTo({1000, 500});
    print("resized", size(main.window));

    X11World compact(true);
    compact.moveTo({50, 40});
    print("compact stored after a move", stored(compact.defaults));
    compact.resizeTo({1000, 500});
    print("compact resized", size(compact.window));
    compact.chrome.applyWindowLayout(false, true);
    compact.settle();
    print("main after the change", size(compact.window));
    print("stored after the change", stored(compact.defaults));
    std::fflush(stdout);
    std::exit(0);
}

const ChildModeRegistration mainWindowOnX11([](int argc, char **argv) {
    if (argc >= 2 && qstrcmp(argv[1], x11Option) == 0)
        reportMainWindow(argc, argv);
});

QString runOnX11(const QStringList &arguments)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    child.setProcessEnvironment(environment);
    child.start(
        QStandardPaths::findExecutable(u"xvfb-run"_s),
        QStringList{u"-a"_s, u"-s"_s, u"-screen 0 1600x1000x24"_s, ownExecutable(), QString::fromLatin1(x11Option)}
            + arguments);
    if (!child.waitForFinished(60000))
        return u"the child did not end"_s;
    if (child.exitCode() != 0)
        return u"exit %1: %2"_s.arg(child.exitCode()).arg(QString::fromUtf8(child.readAllStandardError()));
    return QString::fromUtf8(child.readAllStandardOutput());
}

} // namespace

TEST(MainWindowOnX11, MovesAreRememberedAtTheMainWidthAndOtherSizesSnapBack)
{
    if (QStandardPaths::findExecutable(u"xvfb-run"_s).isEmpty())
        GTEST_SKIP() << "xvfb-run is not installed";
    // The screen is 1000 high: 1000 − 156 = 844 high, and 32 for the menus. A move to (100,
    // 80) from the top puts the bottom edge 1000 − 80 − 876 = 44 above the screen's.
    EXPECT_EQ(runOnX11({}).toStdString(), "opened: 1180x876\n"
                                          "stored after opening: none\n"
                                          "stored after a move: 100 44\n"
                                          "resized: 1180x876\n"
                                          "compact stored after a move: none\n"
                                          "compact resized: 1000x500\n"
                                          "main after the change: 1180x876\n"
                                          "stored after the change: none\n");
}

TEST(MainWindowOnX11, ARelaunchOpensAtTheRememberedOrigin)
{
    if (QStandardPaths::findExecutable(u"xvfb-run"_s).isEmpty())
        GTEST_SKIP() << "xvfb-run is not installed";
    EXPECT_EQ(runOnX11({u"100"_s, u"44"_s}).toStdString(), "relaunch: 100 80\n");
}
