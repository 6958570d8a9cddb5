#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <optional>

#include <sys/types.h>

namespace quillmoss {

// The processes running on the machine and the files they run, for the backup store to tell
// whether an app is open. Calls may come from any thread.
class ProcessTable
{
public:
    virtual ~ProcessTable() = default;

    // The processes alive now, this one left out. Empty when the table cannot be read.
    virtual QList<pid_t> processIDs() const = 0;
    // The file the process runs; nothing when that cannot be read (another user's process, or
    // one that ended).
    virtual std::optional<QString> executablePath(pid_t pid) const = 0;

    // The ids under `procFolder`; a process counts as alive while a signal-0 probe reaches it
    // or is refused for lack of permission.
    static std::unique_ptr<ProcessTable> system(QString procFolder = QStringLiteral("/proc"));
};

} // namespace quillmoss
