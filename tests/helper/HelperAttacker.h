#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QString>

namespace quillmoss::test {

// A process that opens many connections to a helper socket, sends a call on each and holds
// them all open until it is stopped: a copy of this test program started from `executable`.
// When the test runs as root it runs as the user nobody, as an attacker on the machine would
// (everything it runs and connects to must then be open to that user); otherwise as the
// test's own user.
class HelperAttacker
{
public:
    HelperAttacker(const QString &executable, const QString &socket, int connections, const QJsonObject &message);
    ~HelperAttacker();
    HelperAttacker(const HelperAttacker &) = delete;
    HelperAttacker &operator=(const HelperAttacker &) = delete;

    // Whether it runs as another user than the test.
    static bool isAnotherUser();

    // Turns the event loop until every connection was made and its call sent; false when the
    // process ended or did not get that far.
    bool holds();

private:
    int m_connections;
    QProcess m_process;
};

} // namespace quillmoss::test
