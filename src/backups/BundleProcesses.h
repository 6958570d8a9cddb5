#pragma once

#include <QList>
#include <QString>
#include <qcoro/qcorotask.h>

#include <chrono>

#include <sys/types.h>

namespace quillmoss {

class Clock;
class ProcessTable;

// The processes other than this one that run a file inside the app bundle (links in the
// bundle's path resolved); empty when the table cannot be read. The app counts as open while
// this is not empty.
QList<pid_t> processesInsideBundle(const QString &appPath, const ProcessTable &table);

// Looks every quarter second on the clock until no process runs from inside the bundle (true)
// or `limit` has passed (false). The table and the clock must outlive the wait.
QCoro::Task<bool> waitUntilAppStops(QString appPath, std::chrono::milliseconds limit, const ProcessTable &table,
                                    Clock &clock);

} // namespace quillmoss
