/*
 * Answers the helper's calls by moving blocking work off the calling thread and turning its
 * outcome into a reply. Bundle replacement and package installation report a result that is
 * translated here, while a store update makes its own reply on a pool apart. The registry of store
 * runs is shared with the updates, which is how a cancel call finds one in progress.
 */
#include "helper/HelperService.h"

#include "core/Async.h"
#include "helper/BundleReplacement.h"
#include "helper/HelperError.h"
#include "helper/PackageInstallation.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

namespace quillmoss {

namespace {

// An empty reply stands for success, so a failure has to carry the error's own reply to be told
// apart.
HelperReply replyOf(const Result<void, HelperError> &outcome)
{
    if (outcome)
        return std::nullopt;
    return replyError(outcome.error());
}

// A store update holds its thread for as long as the tool runs, so updates get threads of
// their own instead of the shared pool's.
QThreadPool *storeUpdatePool()
{
    // Made on the first call and then shared. It is not deleted, so leaving the process does not
    // wait in its destructor for a running tool.
    static QThreadPool *const pool = [] {
        auto *made = new QThreadPool;
        // With 32 updates running, a 33rd waits in the pool's queue until a thread is free.
        made->setMaxThreadCount(32);
        return made;
    }();
    return pool;
}

} // namespace

// `swap` must not be null, because replaceBundle() dereferences it.
HelperService::HelperService(SystemPaths paths, TrustStore trust, std::shared_ptr<const BundleSwap> swap)
    : m_paths(std::move(paths))
    , m_trust(std::move(trust))
    , m_swap(std::move(swap))
{}

HelperService::HelperService(SystemPaths paths)
    : HelperService(std::move(paths), TrustStore::system(), BundleSwap::system())
{}

QCoro::Task<HelperReply> HelperService::replaceBundle(HelperCaller caller, QString destination, QString source)
{
    // The work owns copies of what it reads, so the service may go while it runs.
    auto work = [paths = m_paths, trust = m_trust, swap = m_swap, hook = m_afterChecks, caller, destination, source] {
        // `*swap` stays valid because the closure holds the shared pointer while the work runs.
        const BundleReplacement::Services services{paths, trust, *swap, hook};
        return BundleReplacement::replace(services, caller.uid, destination, source);
    };
    const auto replaced = co_await runOffMain(std::move(work));
    co_return replyOf(replaced);
}

QCoro::Task<HelperReply> HelperService::installPackage(HelperCaller caller, QString package)
{
    SystemPaths paths = m_paths;
    const auto installed = co_await PackageInstallation::install(std::move(paths), caller.uid, std::move(package));
    co_return replyOf(installed);
}

QCoro::Task<HelperReply> HelperService::updateStoreApp(HelperCaller caller, qint64 storeID, QString appPath,
                                                       QString masPath, StoreProgress progress)
{
    auto work = [services = StoreUpdate::Services{m_paths, m_trust, m_storeRuns, m_storeToolWatch, m_repairReceipt},
                 caller, storeID, appPath, masPath,
                 progress] { return StoreUpdate::perform(services, storeID, caller.uid, appPath, masPath, progress); };
    co_return co_await QtConcurrent::run(storeUpdatePool(), std::move(work));
}

bool HelperService::cancelStoreUpdate(qint64 storeID)
{
    // Looks in the same registry that updateStoreApp() hands to its updates; a cancelled update
    // still answers through its own task.
    return m_storeRuns->cancel(storeID);
}

} // namespace quillmoss
