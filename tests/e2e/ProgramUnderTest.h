#pragma once

#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillmoss::e2e {

// The real program started as a user starts it, with the sample Mac's feed authority and
// services, its output appended to a log the failure messages quote.
class ProgramUnderTest
{
public:
    struct Setup {
        QString program;
        QString extraCa;
        QString services;
        QString log;
        // A resource file of more language catalogues, handed over with --catalogues when given.
        QString catalogues = {};
        // Set over the test's own environment: a second copy's home, folders and Mac.
        QMap<QString, QString> environment = {};
        // A command the program is started through, which ends by running it in its own
        // process (as setpriv does); empty to start it directly.
        QStringList launcher = {};
    };

    explicit ProgramUnderTest(Setup setup);
    ~ProgramUnderTest();

    bool start(const QStringList &arguments = {});
    qint64 pid() const;
    bool isRunning() const;
    // Sends SIGTERM and waits up to `ms`; the exit status, or nothing when it did not end (it
    // is then killed).
    std::optional<int> terminate(int ms);
    // The log's last `lines` lines.
    QString logTail(int lines = 60) const;
    // The lines of the QML engine and its types (script errors, binding loops, values not
    // assigned, objects made that went nowhere) logged since the last call, or since the start
    // for the first: each means a view misbehaves, though nothing on screen may show it.
    QStringList takeQmlWarnings();

private:
    Setup m_setup;
    QProcess m_process;
    qint64 m_logReadTo;
};

} // namespace quillmoss::e2e
