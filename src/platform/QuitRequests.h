#pragma once

#include "core/FileDescriptor.h"

#include <QObject>

class QSocketNotifier;

namespace quillmoss {

// Why the program is asked to quit from outside: a termination, an interrupt (Ctrl+C in its
// terminal), a hang-up (its terminal or session went), or the end of the desktop session.
enum class QuitReason { terminate, interrupt, hangUp, sessionEnd };

// Turns the quit signals into a Qt signal on the event loop, where the program can end as it
// chooses (finish what is in flight, save its state) instead of being killed on the spot.
// The desktop session's end comes from the GUI application; whoever owns that forwards it.
class QuitRequests : public QObject
{
    Q_OBJECT
public:
    // Blocks SIGTERM, SIGINT and SIGHUP in the calling thread (so: call it first thing in
    // main, before any thread exists) and opens a signalfd for them.
    static void blockSignals();

    // Needs an event loop to deliver.
    explicit QuitRequests(QObject *parent = nullptr);
    ~QuitRequests() override;

Q_SIGNALS:
    void quitRequested(quillmoss::QuitReason reason);

private:
    void readSignals();

    FileDescriptor m_signals;
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace quillmoss
