#pragma once

#include "core/FileDescriptor.h"
#include "core/Result.h"
#include "platform/HelperFrameReader.h"

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <memory>

#include <sys/types.h>

class QSocketNotifier;

namespace quillmoss {

// One connection to the privileged helper's socket, carrying framed JSON messages both ways.
// Before it is handed out, the process listening at the other end must run as the helper's
// user from the installed helper file; nothing is sent to any other. Main thread only.
class HelperConnection : public QObject
{
    Q_OBJECT
public:
    // Where the helper listens and what it must be.
    struct Endpoint {
        QString socketPath;
        // The installed helper file; the listener must run exactly this file (links resolved).
        QString executable;
        uid_t uid = 0;
    };

    struct OpenFailure {
        // True when something listens there that is not the helper (`description` then says
        // why it was refused); false when nothing could be reached (`description` then says
        // why, in the system's words).
        bool refused = false;
        QString description;
    };

    static Result<std::unique_ptr<HelperConnection>, OpenFailure> open(const Endpoint &endpoint);
    ~HelperConnection() override;

    // False when the connection is no longer usable; `interrupted` follows.
    bool send(const QJsonObject &message);
    // Closes the connection; no signal comes after this.
    void invalidate();

signals:
    void received(const QJsonObject &message);
    // The helper closed the connection, it failed, or it sent something that is no message.
    void interrupted();

private:
    explicit HelperConnection(FileDescriptor socket);
    void readAvailable();
    void end();

    FileDescriptor m_socket;
    QSocketNotifier *m_notifier = nullptr;
    HelperFrameReader m_reader;
    bool m_valid = true;
};

} // namespace quillmoss
