#include "backups/DataRestore.h"
#include "core/Clock.h"
#include "platform/FileCloner.h"
#include "support/ChildMode.h"

#include <QString>
#include <QStringList>

#include <cstring>

#include <unistd.h>

namespace {

using namespace quillmoss;

// The recovery tests run this program as a restore that dies part-way:
//   --quillmoss-restore-crash JOURNAL SUPPORT ROOT ASIDES|- MOVING(0|1) PHASE COUNT FOLDER SOURCE...
// It ends with status 70 at the checkpoint (PHASE, COUNT), before anything else happens; any
// other end is a status the test does not expect.
[[noreturn]] void runCrashingRestore(int argc, char **argv)
{
    QStringList args;
    for (int i = 2; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    if (args.size() < 9 || (args.size() - 7) % 2 != 0)
        ::_exit(64);
    DataBackup::RestoreRequest request;
    request.journal = args.at(0);
    request.places = {args.at(1), {args.at(2)}};
    if (args.at(3) != QStringLiteral("-"))
        request.asides = args.at(3);
    request.moving = args.at(4) == QStringLiteral("1");
    request.bundleID = QStringLiteral("com.acme.one");
    const std::optional<DataBackup::Journal::Phase> phase = fromRawValue<DataBackup::Journal::Phase>(args.at(5));
    const qsizetype count = args.at(6).toLongLong();
    for (qsizetype i = 7; i + 1 < args.size(); i += 2)
        request.pairs.append({args.at(i), args.at(i + 1)});
    request.checkpoint = [&](DataBackup::Journal::Phase reached, qsizetype inPlace) {
        if (reached == phase && inPlace == count)
            ::_exit(70);
    };
    const auto cloner = FileCloner::system();
    const auto result = DataBackup::restore(request, *cloner, Clock::system());
    ::_exit(result ? 0 : 65);
}

const quillmoss::test::ChildModeRegistration crashingRestore([](int argc, char **argv) {
    if (argc > 1 && std::strcmp(argv[1], "--quillmoss-restore-crash") == 0)
        runCrashingRestore(argc, argv);
});

} // namespace
