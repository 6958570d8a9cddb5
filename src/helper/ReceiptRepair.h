#pragma once

#include "core/Result.h"
#include "helper/HelperError.h"
#include "helper/ReceiptCheck.h"
#include "platform/SystemPaths.h"

#include <QByteArray>
#include <QString>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

#include <sys/types.h>

namespace quillmoss {

// What a store update knows when the app it updated is left without its receipt.
struct ReceiptRepairRequest {
    qint64 storeID = 0;
    // The user the update ran for: only that user's downloads are candidates.
    uid_t user = 0;
    // The installed app (its local, canonical path).
    QString app;
    // The receipt the app had before the update, when it could be read.
    std::optional<QByteArray> earlierReceipt;
    // Just before the update's work folder was made.
    std::chrono::system_clock::time_point start;
};

// Puts an App Store receipt back into an app whose update removed it: the receipt the App Store
// downloaded for the update, else the one the app had before, whichever passes the receipt
// check first, installed as root through a one-file package that is forgotten again at once.
class ReceiptRepair
{
public:
    static constexpr char16_t workFolderPrefix[] = u"com.tidalsparrow.quillmoss.receipt-";
    static constexpr char16_t packagePrefix[] = u"com.tidalsparrow.quillmoss.receipt.";

    // "Contents/_MASReceipt/receipt" inside `app`.
    static QString receiptPath(const QString &app);

    // When nothing is at the app's receipt path and the app has a bundle identifier, tries the
    // candidates in turn; answers whether a receipt is in place because of it. Every failure is
    // silent: the update's own outcome stands. Runs its blocking work on the thread pool.
    static QCoro::Task<bool> repair(SystemPaths paths, ReceiptCheck check, ReceiptRepairRequest request);

    // Installs `bytes` as `receiptPath` through a package built in a root-owned work folder under
    // "/Library/PrivilegedHelperTools"; the folder is gone and the package forgotten before it
    // answers. A failing package builder or installer answers its whole output (code 1).
    static QCoro::Task<Result<void, HelperError>> installReceipt(SystemPaths paths, QByteArray bytes,
                                                                 QString receiptPath, qint64 storeID);
};

} // namespace quillmoss
