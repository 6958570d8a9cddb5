#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QProcess>
#include <QString>

namespace quillmoss::test {

// A client that sends one call over and over on a single connection to a helper socket and
// never reads a reply: a copy of this test program started from `executable` (a sealed app,
// so that the helper serves it). It holds the connection once done sending, until it is
// stopped or some seconds have passed, so a helper that waits on it is let go in the end.
class HelperFlooder
{
public:
    // With `frames` 0 it sends until the helper closes the connection.
    HelperFlooder(const QString &executable, const QString &socket, int frames, const QJsonObject &message);
    ~HelperFlooder();
    HelperFlooder(const HelperFlooder &) = delete;
    HelperFlooder &operator=(const HelperFlooder &) = delete;

    // How its sending ended, turning the event loop until it tells: "sent N" (all it was to
    // send), "closed N" (the helper closed the connection after N whole frames) or "stalled N"
    // (the helper stopped taking them); empty when it printed nothing.
    QByteArray outcome();

private:
    QProcess m_process;
};

} // namespace quillmoss::test
