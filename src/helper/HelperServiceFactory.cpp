/*
 * Builds the helper's service and gives it a way to repair receipts from a store update's thread.
 * That thread queues the repair on the main event loop and blocks until a promise fulfilled there
 * delivers the answer. The repair hook and the watch are set before the service is handed out, so
 * the first call already finds them.
 */
#include "HelperServiceFactory.h"

#include "core/TaskHandle.h"
#include "helper/HelperService.h"
#include "helper/ReceiptCheck.h"
#include "helper/ReceiptRepair.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <chrono>
#include <future>
#include <memory>

namespace quillmoss {

namespace {

// The store update waits on a thread of its own, while the repair runs its tools from the main
// loop: it is started there and its answer awaited here.
bool repairOnTheMainLoop(const StoreReceiptRepair &repair)
{
    const QString inBundle = QStringLiteral("/Contents/_MASReceipt/receipt");
    // The app is the receipt's path without this suffix:
    // /Applications/Foo.app/Contents/_MASReceipt/receipt gives /Applications/Foo.app. Without an
    // application object there is no main loop to run the repair.
    if (!repair.receiptPath.endsWith(inBundle) || !QCoreApplication::instance())
        return false;
    ReceiptRepairRequest request{
        .storeID = repair.storeID,
        .user = repair.user,
        .app = repair.receiptPath.chopped(inBundle.size()),
        .earlierReceipt = repair.earlierReceipt,
        .start = std::chrono::system_clock::time_point(std::chrono::milliseconds(repair.start.toMSecsSinceEpoch())),
    };
    auto done = std::make_shared<std::promise<bool>>();
    std::future<bool> answer = done->get_future();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [paths = repair.paths, request = std::move(request), done] {
            TaskHandle::start([paths, request, done](CancelToken) -> QCoro::Task<void> {
                done->set_value(co_await ReceiptRepair::repair(paths, ReceiptCheck::system(), request));
            });
        },
        Qt::QueuedConnection);
    // Must not be reached on the main thread, which would then wait for a call queued to itself.
    return answer.get();
}

} // namespace

std::unique_ptr<HelperCalls> makeHelperService(const SystemPaths &paths, StoreToolWatch watch)
{
    auto service = std::make_unique<HelperService>(paths);
    service->setReceiptRepair(repairOnTheMainLoop);
    service->setStoreToolWatch(watch);
    return service;
}

} // namespace quillmoss
