/*
 * Runs the program as a child process and reads back what it writes. start() points both output
 * channels at the log in append mode, so the file can hold several runs. takeQmlWarnings() works
 * through it from m_logReadTo, which the constructor sets to the log's size at that time, while
 * logTail() reads the file without moving that mark.
 */
#include "ProgramUnderTest.h"

#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <csignal>

namespace quillmoss::e2e {

ProgramUnderTest::ProgramUnderTest(Setup setup)
    : m_setup(std::move(setup))
    // What an earlier program wrote to the same log is that one's.
    , m_logReadTo(QFile(m_setup.log).size())
{}

// Kills without asking, so a program that should finish its writing needs terminate() first.
ProgramUnderTest::~ProgramUnderTest()
{
    if (isRunning()) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool ProgramUnderTest::start(const QStringList &arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Qt's bridge to the accessibility bus otherwise waits for a screen reader to say it runs.
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    // Inserted last, so a value from the setup wins over the inherited one and over the
    // accessibility switch above.
    for (auto variable = m_setup.environment.cbegin(); variable != m_setup.environment.cend(); ++variable)
        environment.insert(variable.key(), variable.value());
    m_process.setProcessEnvironment(environment);
    // Errors go into the same file as ordinary output, which is all the log readers below look at.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setStandardOutputFile(m_setup.log, QIODevice::Append);
    QStringList given{QStringLiteral("--extra-ca"), m_setup.extraCa, QStringLiteral("--services"), m_setup.services};
    if (!m_setup.catalogues.isEmpty())
        given << QStringLiteral("--catalogues") << m_setup.catalogues;
    given += arguments;
    if (m_setup.launcher.isEmpty())
        m_process.start(m_setup.program, given);
    else
        m_process.start(m_setup.launcher.first(), m_setup.launcher.mid(1) + QStringList{m_setup.program} + given);
    return m_process.waitForStarted(10000);
}

// With a launcher this is the process the launcher was started in, which becomes the program's own
// when the launcher runs it in place.
qint64 ProgramUnderTest::pid() const
{
    return m_process.processId();
}

bool ProgramUnderTest::isRunning() const
{
    return m_process.state() != QProcess::NotRunning;
}

std::optional<int> ProgramUnderTest::terminate(int ms)
{
    if (!isRunning())
        return m_process.exitStatus() == QProcess::NormalExit ? std::optional(m_process.exitCode()) : std::nullopt;
    m_process.terminate();
    if (!m_process.waitForFinished(ms)) {
        m_process.kill();
        m_process.waitForFinished(5000);
        return std::nullopt;
    }
    // A program killed by the signal, rather than handling it and exiting, counts as crashed and
    // gives no exit code.
    if (m_process.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    return m_process.exitCode();
}

QString ProgramUnderTest::logTail(int lines) const
{
    QFile file(m_setup.log);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QStringList all = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    return all.mid(std::max(qsizetype(0), all.size() - lines)).join(QLatin1Char('\n'));
}

QStringList ProgramUnderTest::takeQmlWarnings()
{
    QFile file(m_setup.log);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(m_logReadTo))
        return {};
    // A line still being written is read whole next time.
    const QByteArray read = file.readAll();
    // For "ab\ncd" the newline is at 2, so 3 bytes are taken and "cd" waits. Without a newline, -1
    // + 1 takes nothing.
    const qsizetype whole = read.lastIndexOf('\n') + 1;
    m_logReadTo += whole;
    static const QRegularExpression qmlLine(QStringLiteral(
        R"(\.(qml|js):\d+|^(qml|js): |Binding loop|TypeError|ReferenceError|QQmlComponent:|Unable to assign)"));
    QStringList found;
    for (const QString &line : QString::fromUtf8(read.first(whole)).split(u'\n', Qt::SkipEmptyParts)) {
        if (qmlLine.match(line).hasMatch())
            found.append(line);
    }
    return found;
}

} // namespace quillmoss::e2e
