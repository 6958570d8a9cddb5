#include "platform/PlistUserDefaults.h"
#include "support/ChildMode.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace {

using namespace quillmoss;

// The crash test runs this program as the app changing its settings without pause:
//   --quillmoss-defaults-writer FOLDER DOMAIN RUN
// It sets "run" to RUN, then round by round it sets every blob to a large value made of the round's byte, then "round"
// to the round's number, and prints "round N" once the store holds it. It goes on until it is killed (or a minute has
// passed, should its test have gone without ending it).
[[noreturn]] void runWriter(int argc, char **argv)
{
    if (argc != 5)
        ::_exit(64);
    QCoreApplication application(argc, argv);
    const auto defaults = PlistUserDefaults::open(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    if (!defaults->setInteger(QStringLiteral("run"), QByteArray(argv[4]).toLongLong()))
        ::_exit(65);
    QElapsedTimer clock;
    clock.start();
    for (std::int64_t round = 1; clock.elapsed() < 60'000; ++round) {
        const QByteArray blob(256 * 1024, char(round % 256));
        for (const char *key : {"blob-a", "blob-b", "blob-c"}) {
            if (!defaults->setData(QString::fromLatin1(key), blob))
                ::_exit(65);
        }
        if (!defaults->setInteger(QStringLiteral("round"), round))
            ::_exit(65);
        std::printf("round %lld\n", static_cast<long long>(round));
        std::fflush(stdout);
    }
    ::_exit(3);
}

const quillmoss::test::ChildModeRegistration writer([](int argc, char **argv) {
    if (argc > 1 && std::strcmp(argv[1], "--quillmoss-defaults-writer") == 0)
        runWriter(argc, argv);
});

} // namespace
