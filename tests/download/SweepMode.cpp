#include "download/SparkleInstallRunningApps.h"
#include "platform/RunningApps.h"
#include "support/ChildMode.h"

#include <QCoreApplication>
#include <QUrl>

#include <cstring>

#include <unistd.h>

namespace {

// The sweep tests run a copy of this program from inside a bundle, as the program runs from
// inside its own bundle when it updates itself:
//   --quillmoss-sweep BUNDLE
// It sweeps the bundle and ends with status 0; signalled by its own sweep, it would not.
[[noreturn]] void runSweep(int argc, char **argv)
{
    if (argc != 3)
        ::_exit(64);
    QCoreApplication application(argc, argv);
    const auto apps = quillmoss::RunningApps::processTable();
    quillmoss::SparkleInstall::killLeftoverProcesses(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[2])), *apps);
    ::_exit(0);
}

const quillmoss::test::ChildModeRegistration sweep([](int argc, char **argv) {
    if (argc > 1 && std::strcmp(argv[1], "--quillmoss-sweep") == 0)
        runSweep(argc, argv);
});

} // namespace
