#include "platform/ProcessTable.h"

#include "core/Log.h"
#include "platform/ProcFolder.h"
#include "platform/RunningApps.h"

#include <atomic>

#include <unistd.h>

namespace quillmoss {

namespace {

class ProcProcessTable final : public ProcessTable
{
public:
    explicit ProcProcessTable(QString procFolder)
        : m_folder(std::move(procFolder))
    {}

    QList<pid_t> processIDs() const override
    {
        const std::optional<QList<pid_t>> listed = m_folder.processIDs();
        if (!listed) {
            if (!m_warned.exchange(true))
                qCWarning(lcPlatform).noquote()
                    << "Cannot read the process table" << m_folder.path() << "- no app counts as open";
            return {};
        }
        const pid_t self = ::getpid();
        QList<pid_t> alive;
        for (const pid_t pid : *listed) {
            if (pid != self && RunningApps::isAlive(pid))
                alive.append(pid);
        }
        return alive;
    }

    std::optional<QString> executablePath(pid_t pid) const override { return m_folder.executable(pid); }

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
