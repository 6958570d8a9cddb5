#pragma once

#include <QString>

#include <optional>

namespace quillmoss {

// Opens a terminal window in which the user watches and answers a command, the way the
// program hands over a job it will not do itself. Here the window comes from a terminal
// program of the desktop started as `<terminal> -e /bin/sh -c <command>`; the program is
// neither waited for nor asked how it ended.
class TerminalLauncher
{
public:
    // `terminalProgram`: an absolute path; an empty one opens nothing.
    explicit TerminalLauncher(QString terminalProgram);

    // The terminal from QUILLMOSS_TOOL_TERMINAL when that holds an absolute path, else
    // x-terminal-emulator found on PATH.
    static TerminalLauncher fromEnvironment();

    QString terminalProgram() const { return m_program; }

    // Starts the terminal running `command`. Its standard error goes to the null device (a
    // pipe nobody reads could fill and stall it); standard output, environment and working
    // folder are ours. Answers why it could not start, or nothing once it has.
    std::optional<QString> open(const QString &command) const;

private:
    QString m_program;
};

} // namespace quillmoss
