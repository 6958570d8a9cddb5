#include "FoundationHarness.h"
#include "core/TaskHandle.h"
#include "support/ChildMode.h"
#include "ui/menubar/PasswordPrompt.h"

#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QQuickWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;

namespace {

// The child shows an ordinary window, then the prompt over it, on an X server of its own, and
// prints how wide the prompt is drawn on the screen and whether it covers the ordinary window.
const char *const x11Option = "--password-prompt-on-x11";

void reportPrompt(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    FoundationHarness harness;
    const QColor red(255, 0, 0);
    QQuickWindow ordinary;
    ordinary.setColor(red);
    ordinary.setGeometry(300, 150, 1000, 700);
    // The screen is read once both windows have put a frame on it.
    const auto framed = [](QSignalSpy &frames) { return !frames.isEmpty() || frames.wait(10'000); };
    QSignalSpy ordinaryFrames(&ordinary, &QQuickWindow::frameSwapped);
    ordinary.show();
    if (!QTest::qWaitForWindowExposed(&ordinary) || !framed(ordinaryFrames))
        std::exit(3);

    PasswordPrompt prompt(harness.engine);
    TaskHandle::start([&prompt](CancelToken) -> QCoro::Task<void> { co_await prompt.ask(u"Notebook"_s, false, {}); });
    QQuickWindow *window = prompt.window();
    if (!window)
        std::exit(4);
    QSignalSpy promptFrames(window, &QQuickWindow::frameSwapped);
    if (!QTest::qWaitForWindowExposed(window) || !framed(promptFrames))
        std::exit(4);

    // The prompt's row of pixels halfway down its top padding, across the screen.
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const int y = window->y() + 12;
    const QColor surface = screen.pixelColor(window->x() + window->width() / 2, y);
    int drawn = 0;
    for (int x = 0; x < screen.width(); ++x)
        drawn += screen.pixelColor(x, y) == surface ? 1 : 0;
    std::printf("prompt %d wide, %s\n", drawn, surface != red ? "over the ordinary window" : "under it");
    std::printf("stays on top: %s\n", window->flags().testFlag(Qt::WindowStaysOnTopHint) ? "yes" : "no");
    std::fflush(stdout);
    std::exit(0);
}

const ChildModeRegistration promptOnX11([](int argc, char **argv) {
    if (argc >= 2 && qstrcmp(argv[1], x11Option) == 0)
        reportPrompt(argc, argv);
});

} // namespace

TEST(PasswordPromptOnX11, IsDrawn380WideOverAnOrdinaryWindow)
{
    if (QStandardPaths::findExecutable(u"xvfb-run"_s).isEmpty())
        GTEST_SKIP() << "xvfb-run is not installed";
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    child.setProcessEnvironment(environment);
    child.start(QStandardPaths::findExecutable(u"xvfb-run"_s),
                {u"-a"_s, u"-s"_s, u"-screen 0 1600x1000x24"_s, ownExecutable(), QString::fromLatin1(x11Option)});
    ASSERT_TRUE(child.waitForFinished(60000));
    ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
    EXPECT_EQ(child.readAllStandardOutput().toStdString(), "prompt 380 wide, over the ordinary window\n"
                                                           "stays on top: yes\n");
}
