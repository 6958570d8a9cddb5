#pragma once

#include "helper/HelperCalls.h"
#include "helper/StoreRuns.h"
#include "helper/StoreToolWatchdog.h"
#include "helper/StoreUpdate.h"
#include "platform/BundleSwap.h"
#include "platform/SystemPaths.h"
#include "platform/TrustStore.h"

#include <functional>
#include <memory>

namespace quillmoss {

// The privileged helper's calls: what it does for the app once the transport has checked the
// peer. Paths arrive local (under the system root of `paths`); the checks speak of them in
// their Mac form. Blocking work runs on the thread pool, never on the thread a call arrives on,
// and calls of several connections may run side by side.
class HelperService final : public HelperCalls
{
public:
    // Seals are trusted by the keys of `trust`; bundles are exchanged and removed through `swap`.
    HelperService(SystemPaths paths, TrustStore trust, std::shared_ptr<const BundleSwap> swap);
    // The trust store and swap of the running system.
    explicit HelperService(SystemPaths paths);

    QCoro::Task<HelperReply> replaceBundle(HelperCaller caller, QString destination, QString source) override;
    QCoro::Task<HelperReply> installPackage(HelperCaller caller, QString package) override;
    QCoro::Task<HelperReply> updateStoreApp(HelperCaller caller, qint64 storeID, QString appPath, QString masPath,
                                            StoreProgress progress) override;
    bool cancelStoreUpdate(qint64 storeID) override;

    StoreRuns &storeRuns() { return *m_storeRuns; }

    // Puts back a receipt a store update left missing; until one is set, none is put back.
    void setReceiptRepair(StoreReceiptRepairer repair) { m_repairReceipt = std::move(repair); }
    // For tests: how often a store run's silence is looked at and how much of it ends the run.
    void setStoreToolWatch(StoreToolWatch watch) { m_storeToolWatch = watch; }

    // For tests: runs on the worker thread between a replacement's checks and its moves.
    void setAfterReplacementChecks(std::function<void()> hook) { m_afterChecks = std::move(hook); }

private:
    SystemPaths m_paths;
    TrustStore m_trust;
    std::shared_ptr<const BundleSwap> m_swap;
    // Shared with the store updates, which may outlive the service.
    std::shared_ptr<StoreRuns> m_storeRuns = std::make_shared<StoreRuns>();
    StoreToolWatch m_storeToolWatch;
    StoreReceiptRepairer m_repairReceipt;
    std::function<void()> m_afterChecks;
};

} // namespace quillmoss
