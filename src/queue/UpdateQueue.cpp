#include "queue/UpdateQueue.h"

namespace quillmoss {

UpdateQueue::UpdateQueue(QuillmossModel &model, JobInstaller &installer, const AppScanner::Scanner &scanner,
                         Clock &clock, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_installer(installer)
    , m_scanner(scanner)
    , m_clock(clock)
{}

InstallWait::Services UpdateQueue::waitServices()
{
    return {m_model, m_scanner, m_clock, m_committed};
}

} // namespace quillmoss
