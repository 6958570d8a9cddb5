#pragma once

#include "helper/HelperCalls.h"
#include "helper/HelperError.h"
#include "helper/StoreToolRun.h"
#include "platform/SystemPaths.h"
#include "platform/TrustStore.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

#include <sys/types.h>

namespace quillmoss {

// What putting back a receipt that an update left missing needs to know: the update's store
// id, the user who asked, when the update began (receipts downloaded since shortly before
// are candidates), the app's bundle identifier, where the receipt belongs (local path inside
// the app), and the receipt the app had before the update, when it could be read.
struct StoreReceiptRepair {
    SystemPaths paths;
    qint64 storeID = 0;
    uid_t user = 0;
    QDateTime start;
    QString bundleIdentifier;
    QString receiptPath;
    std::optional<QByteArray> earlierReceipt;
};
// Answers whether a receipt is in place again. Blocking; runs on the update's own thread.
using StoreReceiptRepairer = std::function<bool(const StoreReceiptRepair &repair)>;

// An App Store app's update for the user who asked, from the checks to the reply: the tool from
// the app's bundle runs only from a root-owned copy whose seal meets the tool requirement.
class StoreUpdate
{
public:
    // The work folder's name begins so, and a UUID follows; it lies in the privileged helper
    // tools' folder.
    static constexpr char16_t workFolderPrefix[] = u"com.tidalsparrow.quillmoss.mas-";

    struct Services {
        SystemPaths paths;
        TrustStore trust;
        std::shared_ptr<StoreRuns> runs;
        StoreToolWatch watch;
        StoreReceiptRepairer repairReceipt;
    };

    // The whole update, answered once it has ended. Blocking.
    static HelperReply perform(const Services &services, qint64 storeID, uid_t caller, const QString &appPath,
                               const QString &toolPath, const StoreProgress &progress);

    // Copies the tool at `toolPath` into `workFolder` as root's and answers the copy, once its
    // seal meets the tool requirement.
    static Result<QString, HelperError> prepareStoreTool(const Services &services, const QString &toolPath,
                                                         const QString &workFolder);

    // "2.1 (45)" from the app's short version and build; none when it has neither.
    static std::optional<QString> bundleVersionText(const QString &app);
};

} // namespace quillmoss
