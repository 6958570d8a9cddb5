#pragma once

#include "queue/CommittedInstalls.h"
#include "queue/InstallWait.h"

#include <QObject>
#include <qcoro/qcorotask.h>

#include <memory>

namespace quillmoss {

class AskpassSession;
class Clock;
class JobInstaller;
class QuillmossModel;
namespace AppScanner {
class Scanner;
}

// The update queue: works the model's jobs off through the installer, one job's install,
// wait and checks at a time per slot, and writes what happens through the model's setters.
// Made by src/app with the model; everything it is given outlives it. Main thread.
class UpdateQueue : public QObject
{
    Q_OBJECT
public:
    UpdateQueue(QuillmossModel &model, JobInstaller &installer, const AppScanner::Scanner &scanner, Clock &clock,
                QObject *parent = nullptr);

    QuillmossModel &model() { return m_model; }
    JobInstaller &installer() { return m_installer; }
    Clock &clock() { return m_clock; }
    // The one set of installs past their point of no return, handed to whoever reads it.
    CommittedInstalls &committedInstalls() { return m_committed; }
    // What each job's install wait runs on.
    InstallWait::Services waitServices();

    // The install run: works the queue off in waves until nothing is left queued, installs are
    // paused or the run is cancelled, then ends `session`. Never throws.
    QCoro::Task<void> drainQueue(std::shared_ptr<AskpassSession> session);

private:
    QuillmossModel &m_model;
    JobInstaller &m_installer;
    const AppScanner::Scanner &m_scanner;
    Clock &m_clock;
    CommittedInstalls m_committed;
};

} // namespace quillmoss
