#include "queue/UpdateQueue.h"

#include "records/SettingsEnums.h"

namespace quillmoss {

UpdateQueue::UpdateQueue(QuillmossModel &model, InstallRouter &router, const AppScanner::Scanner &scanner, Clock &clock,
                         RunParts run, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_router(router)
    , m_scanner(scanner)
    , m_clock(clock)
    , m_run(run)
{}

InstallWait::Services UpdateQueue::waitServices()
{
    return {m_model, m_scanner, m_clock, m_committed};
}

int UpdateQueue::waveWidth() const
{
    return ConcurrentUpdatesSetting::workerCount(ConcurrentUpdatesSetting::current(m_run.defaults),
                                                 m_run.physicalMemory);
}

} // namespace quillmoss
