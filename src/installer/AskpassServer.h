#pragma once

#include "core/FileDescriptor.h"
#include "core/Result.h"
#include "core/TaskHandle.h"
#include "installer/AskpassSession.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>

#include <sys/types.h>

class QSocketNotifier;

namespace quillmoss {

// Serves one brew run's sudo passwords: a private folder holding a socket and a script that
// runs the app's own executable as an askpass client of that socket. The brew runner points
// SUDO_ASKPASS at the script and names the brew process once it is running; only the app's
// own executable, run by this user, somewhere below that brew process, gets an answer.
// Connections are taken on the main thread.
class AskpassServer : public QObject
{
    Q_OBJECT
public:
    struct Failure {
        enum class Case { socket, folder, script };
        Case kind;
        // socket: the errno value.
        int code = 0;

        QString description() const;
    };

    struct State {
        // The brew process whose descendants may connect; none until the runner sets it.
        std::optional<pid_t> ancestor;
        bool stopped = false;
        QList<TaskHandle> tasks;
    };

    // `executable`: the app's own executable, links resolved.
    static Result<std::unique_ptr<AskpassServer>, Failure> start(std::shared_ptr<AskpassSession> session,
                                                                 QString appName, std::optional<QString> executable);
    ~AskpassServer() override;

    QString script() const { return m_script; }
    QString folder() const { return m_folder; }
    QString socketPath() const { return m_socketPath; }

    void setAncestor(pid_t brew);
    // Closes the socket, calls off the answers still being prepared (and a prompt they opened)
    // and removes the folder. Harmless twice; dropping the server stops it.
    void stop();

    // The script's text, which starts the executable as a client of the socket.
    static QByteArray scriptText(const QString &executable, const QString &socketPath);

private:
    AskpassServer(FileDescriptor listening, QString folder, QString socketPath, QString script,
                  std::shared_ptr<AskpassSession> session, QString appName, QString executable);
    void acceptConnection();

    QString m_script;
    QString m_folder;
    QString m_socketPath;
    std::shared_ptr<AskpassSession> m_session;
    QString m_appName;
    QString m_executable;
    FileDescriptor m_listening;
    QSocketNotifier *m_notifier = nullptr;
    mutable std::mutex m_mutex;
    State m_state;
};

} // namespace quillmoss
