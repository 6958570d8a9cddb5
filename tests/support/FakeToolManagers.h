#pragma once

#include "support/FakeTools.h"

#include <QList>
#include <QMap>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <chrono>

namespace quillmoss::test {

// The command lines with which the tools' checks ask brew, npm, pnpm and uv what is outdated.
enum class ToolCommand {
    brewOutdatedFormulae,  // brew outdated --formula --json=v2
    brewInstalledFormulae, // brew info --json=v2 --installed
    brewOutdatedCasks,     // brew outdated --cask --greedy --json=v2
    brewInstalledCasks,    // brew info --cask --installed --json=v2
    npmOutdated,           // npm outdated -g --json
    pnpmOutdated,          // pnpm outdated -g --format json
    uvOutdated,            // uv tool list --outdated --show-version-specifiers
};

// How a stand-in answers one command line.
struct ToolAnswer {
    // Files printed on standard output and standard error; an empty path prints nothing.
    QString standardOutput = {};
    QString standardError = {};
    int exitCode = 0;
    // Bytes of filler (NUL) printed on standard output after the file, for listings too long
    // to be read.
    qint64 fillStandardOutput = 0;
    // Before it exits, after printing.
    std::chrono::milliseconds delay{0};
};

// brew, npm, pnpm and uv standing in for the real tools, answering the command lines above
// with the outputs recorded from the real tools (or files of the caller's) and recording every
// call; any other command line fails with status 64. A login shell for SHELL names their
// folder as its PATH, and brew is also linked where Homebrew installs it, under the system root.
//
// The recorded answers: brew lists testball as outdated and wget as installed, the cask
// local-caffeine as outdated and as installed a cask that is an app (so no command-line cask);
// npm and pnpm print their own snapshots of `outdated --json`; uv lists black as outdated with
// no version requirement.
class FakeToolManagers
{
public:
    // The tools in a temporary folder, removed with the object.
    explicit FakeToolManagers(const QString &systemRoot);
    // The tools in `folder`, kept after the object is gone.
    FakeToolManagers(const QString &systemRoot, const QString &folder);

    // A recorded output of a real tool, by its path among the recorded outputs
    // ("npm/outdated.json").
    static QString fixture(const QString &relative);
    static ToolAnswer recordedAnswer(ToolCommand command);

    // Changes how the stand-in answers `command` from its next call on.
    void answer(ToolCommand command, const ToolAnswer &answer);
    // Removes a tool ("brew", "npm", "pnpm", "uv"), brew's link included.
    void uninstall(const QString &tool);
    // Leaves brew only on the login shell's PATH, not where Homebrew installs it.
    void unlinkBrew();

    QString loginShell() const { return m_loginShell; }
    QString binPath() const { return m_tools.binPath(); }
    // Where a check finds brew: /opt/homebrew/bin/brew under the system root.
    QString brewLink() const;

    QList<QStringList> calls(const QString &tool) const { return m_tools.calls(tool); }
    QProcessEnvironment environment(const QString &tool, int call) const { return m_tools.environment(tool, call); }
    // Calls that have ended by their own exit so far.
    int endedCalls(const QString &tool) const { return m_tools.endedCalls(tool); }

private:
    void install();
    void write(const QString &tool);

    FakeTools m_tools;
    QString m_systemRoot;
    QString m_loginShell;
    QMap<ToolCommand, ToolAnswer> m_answers;
};

} // namespace quillmoss::test
