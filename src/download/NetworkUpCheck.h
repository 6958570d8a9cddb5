#pragma once

#include "core/CancelToken.h"
#include "download/NetworkPathMonitor.h"

#include <qcoro/qcorotask.h>

#include <chrono>

namespace quillmoss {

class Clock;

namespace SparkleInstall {

// How long a check waits at least for a satisfied path before it answers that the network
// is down: a monitor that says nothing must not hold the caller.
inline constexpr std::chrono::seconds minimumNetworkWait{2};

// Whether the network path is satisfied, asked of a new monitor that is stopped afterwards.
// A satisfied report answers true at once. With `waitingUpTo` of 0 or less the first report
// answers, satisfied or not; otherwise only a satisfied one does. Without an answer the
// check says false after max(2 s, waitingUpTo) on `clock`; a cancelled check says false.
QCoro::Task<bool> isUp(NetworkPathMonitorMaker makeMonitor, Clock &clock, std::chrono::seconds waitingUpTo,
                       CancelToken cancel = {});

} // namespace SparkleInstall

} // namespace quillmoss
