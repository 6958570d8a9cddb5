#include "app/AppWiring.h"
#include "history/HistoryStore.h"
#include "model/QuillmossModel.h"
#include "platform/NetworkPath.h"
#include "platform/Platform.h"
#include "queue/UpdateQueue.h"
#include "support/ChildMode.h"
#include "support/InMemoryUserDefaults.h"
#include "support/RecordingNotificationCenter.h"
#include "support/SampleAppcastUpdate.h"
#include "support/SampleFeeds.h"
#include "support/SampleMac.h"
#include "support/SampleServiceAddresses.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <qcoro/qcorotask.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include <unistd.h>

namespace {

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;

[[noreturn]] void waitToBeKilled()
{
    for (;;)
        QThread::sleep(1);
}

// The install tests run this program as a run of the program that the test kills after an
// update landed and before its history entry reached the disk:
//   --quillmoss-install-kill FOLDER
// It writes the sample Mac under FOLDER, serves its feeds, updates Notekeeper through the
// program's own wiring and, as the history lists the update's entry (before the history
// saves it), says "listed" on a line of its own and stops for good. Status 64 for wrong
// arguments, 65 when the run ended without the entry.
[[noreturn]] void runKilledInstall(int argc, char **argv)
{
    if (argc != 3)
        ::_exit(64);
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(u"Quillmoss"_s);
    SampleFeeds feeds;
    const std::optional<SampleMac> mac = SampleMac::write(QString::fromLocal8Bit(argv[2]), feeds.origin());
    if (!mac)
        ::_exit(64);
    qputenv("QUILLMOSS_TRUST_STORE", mac->trustStore.toLocal8Bit());
    const std::optional<SampleDownload> download = sampleAppcastUpdate(*mac, feeds.origin());
    if (!download)
        ::_exit(64);
    feeds.serve(download->path, download->body);

    Platform platform = Platform::createDefault(SystemPaths(mac->systemRoot));
    platform.defaults = std::make_unique<InMemoryUserDefaults>();
    platform.network = NetworkPath::routeTable(platform.clock, mac->systemRoot + u"/no-route"_s);
    RecordingNotificationCenter center;
    AppWiring wiring(
        AppWiring::Setup{.home = mac->home, .services = sampleServiceAddresses(feeds), .notifications = &center},
        std::move(platform));
    QuillmossModel &model = wiring.model();
    QCoro::waitFor(model.scan(true, false, false));
    const QString notekeeper = u"com.example.notekeeper"_s;
    if (!model.recordsByID().contains(notekeeper))
        ::_exit(65);
    HistoryStore &history = wiring.history();
    QObject::connect(&history, &HistoryStore::entriesChanged, [&history, &notekeeper] {
        if (history.entries().isEmpty() || history.entries().first().itemID != notekeeper)
            return;
        std::printf("listed\n");
        std::fflush(stdout);
        waitToBeKilled();
    });
    wiring.queue().updateApp(model.recordsByID().value(notekeeper));
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 120'000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    ::_exit(65);
}

const ChildModeRegistration killedInstall([](int argc, char **argv) {
    if (argc > 1 && std::strcmp(argv[1], "--quillmoss-install-kill") == 0)
        runKilledInstall(argc, argv);
});

} // namespace
