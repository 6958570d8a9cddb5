#include "records/PassedOver.h"

#include "core/OncePerRun.h"
#include "records/RecordsLog.h"

namespace quillmoss {

void logPassedOver(const QString &path, const QString &reason)
{
    static OncePerRun seen;
    if (seen.first(path + u'\n' + reason))
        qCWarning(lcRecords).noquote() << "passed over" << path << ":" << reason;
    else
        qCDebug(lcRecords).noquote() << "passed over" << path << "again";
}

} // namespace quillmoss
