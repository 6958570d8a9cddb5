#include "platform/QuitRequests.h"
#include "support/ChildMode.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

namespace {

using namespace quillmoss;

const char *nameOf(QuitReason reason)
{
    switch (reason) {
    case QuitReason::terminate:
        return "terminate";
    case QuitReason::interrupt:
        return "interrupt";
    case QuitReason::hangUp:
        return "hangUp";
    case QuitReason::sessionEnd:
        return "sessionEnd";
    }
    return "?";
}

// The quit-request test runs this program as the app receiving quit signals:
//   --quillmoss-quit-requests COUNT
// It blocks the signals as the app's main does, starts a thread that inherits the mask, prints
// "ready", then prints the reason of each request; after COUNT of them it ends with status 0.
[[noreturn]] void runReceiver(int argc, char **argv)
{
    if (argc != 3)
        ::_exit(64);
    QuitRequests::blockSignals();
    QCoreApplication app(argc, argv);
    QThread worker;
    worker.start();
    QuitRequests requests;
    int left = std::atoi(argv[2]);
    QObject::connect(&requests, &QuitRequests::quitRequested, [&](QuitReason reason) {
        std::printf("%s\n", nameOf(reason));
        std::fflush(stdout);
        if (--left == 0)
            QCoreApplication::quit();
    });
    QTimer::singleShot(60'000, [] { ::_exit(3); });
    std::printf("ready\n");
    std::fflush(stdout);
    app.exec();
    worker.quit();
    worker.wait();
    ::_exit(0);
}

const quillmoss::test::ChildModeRegistration receiver([](int argc, char **argv) {
    if (argc > 1 && std::strcmp(argv[1], "--quillmoss-quit-requests") == 0)
        runReceiver(argc, argv);
});

} // namespace
