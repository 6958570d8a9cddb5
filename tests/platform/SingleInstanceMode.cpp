#include "platform/SingleInstance.h"
#include "support/ChildMode.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <QTimer>

#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace {

using namespace quillmoss;

// The single-instance tests run this program as another copy of the app:
//   --quillmoss-single-instance FOLDER NAME
// It claims before any application object exists, as the app does. A second copy prints
// "second <milliseconds the claim took>" and ends with status 0. A first one prints "first",
// then turns an event loop and prints "reopen" for every request, until it is killed (or a
// minute has passed, should its test have gone without ending it).
[[noreturn]] void runCopy(int argc, char **argv)
{
    if (argc != 4)
        ::_exit(64);
    SingleInstance instance(QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[2]));
    QElapsedTimer clock;
    clock.start();
    if (instance.claim() == SingleInstance::Role::second) {
        std::printf("second %lld\n", static_cast<long long>(clock.elapsed()));
        std::fflush(stdout);
        ::_exit(0);
    }
    std::printf("first\n");
    std::fflush(stdout);
    QCoreApplication app(argc, argv);
    QObject::connect(&instance, &SingleInstance::reopenRequested, [] {
        std::printf("reopen\n");
        std::fflush(stdout);
    });
    QTimer::singleShot(60'000, [] { ::_exit(3); });
    app.exec();
    ::_exit(0);
}

const quillmoss::test::ChildModeRegistration copy([](int argc, char **argv) {
    if (argc > 1 && std::strcmp(argv[1], "--quillmoss-single-instance") == 0)
        runCopy(argc, argv);
});

} // namespace
