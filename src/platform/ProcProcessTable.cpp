#include "platform/ProcessTable.h"

#include "platform/PlatformLog.h"
#include "platform/ProcFolder.h"

#include <atomic>
#include <cerrno>

#include <signal.h>

namespace quillmoss {

namespace {

class ProcProcessTable final : public ProcessTable
{
public:
    explicit ProcProcessTable(QString procFolder)
        : m_folder(std::move(procFolder))
    {}

    std::optional<QList<ProcessExecutable>> processes() const override
    {
        const std::optional<QList<pid_t>> ids = m_folder.processIDs();
        if (!ids) {
            // Each caller says what not knowing means for it; the cause is told once.
            if (!m_warned.exchange(true))
                qCWarning(lcPlatform).noquote() << "Cannot read the process table" << m_folder.path();
            return std::nullopt;
        }
        QList<ProcessExecutable> listed;
        for (const pid_t pid : *ids) {
            if (std::optional<QString> executable = m_folder.executable(pid))
                listed.append({pid, std::move(*executable)});
        }
        return listed;
    }

    bool isAlive(pid_t pid) const override { return pid > 0 && (::kill(pid, 0) == 0 || errno != ESRCH); }

    bool isTerminated(pid_t pid) const override
    {
        const std::optional<char> state = m_folder.state(pid);
        return !state || *state == 'Z';
    }

    bool terminate(pid_t pid) override { return pid > 0 && ::kill(pid, SIGTERM) == 0; }

private:
    const ProcFolder m_folder;
    mutable std::atomic<bool> m_warned{false};
};

} // namespace

std::unique_ptr<ProcessTable> ProcessTable::system(QString procFolder)
{
    return std::make_unique<ProcProcessTable>(std::move(procFolder));
}

} // namespace quillmoss
