#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <optional>

#include <sys/types.h>

namespace quillmoss {

// One process and the file it runs, as a process listing shows it.
struct ProcessExecutable {
    pid_t processIdentifier = 0;
    QString executablePath;

    friend bool operator==(const ProcessExecutable &, const ProcessExecutable &) = default;
};

// The processes running on the machine, the files they run, and what may be asked of each:
// whether it is still there, and to quit. The running applications are read from it, and so is
// whether an app's bundle is in use. Calls may come from any thread.
class ProcessTable
{
public:
    virtual ~ProcessTable() = default;

    // Every process and the file it runs, in no particular order, this one included; those
    // whose executable cannot be read (another user's, or one that ended) are left out.
    // Nothing when the table itself cannot be read.
    virtual std::optional<QList<ProcessExecutable>> processes() const = 0;
    // Whether the process is there: it answers a signal-0 probe, or refuses one for any reason
    // but its absence. A zombie is still there.
    virtual bool isAlive(pid_t pid) const = 0;
    // Whether the process has ended: gone, or a zombie that nobody has reaped yet.
    virtual bool isTerminated(pid_t pid) const = 0;
    // Asks the process to quit the ordinary way (SIGTERM), which it may handle or ignore.
    // False when the signal could not be sent.
    virtual bool terminate(pid_t pid) = 0;

    // The kernel's table under `procFolder` (or a folder of a test's own laid out the same
    // way); the probe and the signal reach the machine's real processes by number.
    static std::unique_ptr<ProcessTable> system(QString procFolder = QStringLiteral("/proc"));
};

} // namespace quillmoss
