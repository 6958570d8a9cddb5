#pragma once

#include "core/CancelToken.h"

#include <qcoro/qcorotask.h>

#include <chrono>

namespace quillmoss {

class Clock;
class NetworkPath;

namespace SparkleInstall {

// Whether the network path is usable, asked before a download. A satisfied report answers
// true at once. With `waitingUpTo` of zero or less the first report answers, satisfied or not;
// otherwise an unsatisfied path answers false once max(2 s, waitingUpTo) has passed without a
// satisfied report. Cancelled: false. The path is followed only while this runs.
QCoro::Task<bool> isUp(NetworkPath &path, Clock &clock, std::chrono::milliseconds waitingUpTo, CancelToken cancel = {});

} // namespace SparkleInstall
} // namespace quillmoss
