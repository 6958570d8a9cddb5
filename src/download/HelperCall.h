#pragma once

#include "core/Result.h"
#include "download/PrivilegedCommandFailure.h"
#include "download/StoreProgressSink.h"
#include "platform/HelperConnection.h"

#include <QJsonObject>
#include <qcoro/qcorotask.h>

#include <memory>

namespace quillmoss {

// One exchange with the privileged helper on a connection of its own: the command goes out,
// progress messages reach `progress` (when given), and the call ends with the first of the
// reply, a failure to connect, or the connection breaking. A later event of the same call
// changes nothing. There is no time-out of its own.
QCoro::Task<Result<void, PrivilegedCommand::Error>> callHelper(HelperConnection::Endpoint endpoint, QJsonObject command,
                                                               std::shared_ptr<StoreProgressSink> progress = {});

// What a reply to a command means for the caller: no error succeeds; the helper's cancellation
// of a store update is the standard cancellation; any other error fails with its message.
Result<void, PrivilegedCommand::Error> helperReplyOutcome(const QJsonObject &reply);

// A command message: {"selector": ..., "args": [...]}.
QJsonObject helperMessage(const QString &selector, const QJsonArray &arguments);

} // namespace quillmoss
