#pragma once

#include "support/FakeTools.h"

#include <QList>
#include <QMap>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace quillmoss::test {

// The command lines the tools feature runs. NAME, TOKEN and VERSION stand for any one argument.
enum class ToolCommand {
    // The checks' listings of what is outdated, answered with the recorded outputs.
    brewOutdatedFormulae,  // brew outdated --formula --json=v2
    brewInstalledFormulae, // brew info --json=v2 --installed
    brewOutdatedCasks,     // brew outdated --cask --greedy --json=v2
    brewInstalledCasks,    // brew info --cask --installed --json=v2
    npmOutdated,           // npm outdated -g --json
    pnpmOutdated,          // pnpm outdated -g --format json
    uvOutdated,            // uv tool list --outdated --show-version-specifiers
    // Updates, repairs and the listings that read versions back, answered from the packages
    // the stand-ins have installed (ToolShelf).
    brewUpgradeFormula,   // brew upgrade --formula NAME
    brewReinstallFormula, // brew reinstall --formula NAME
    brewUpgradeCask,      // brew upgrade --cask [--greedy] TOKEN
    brewFormulaVersions,  // brew list --versions NAME
    brewCaskVersions,     // brew list --cask --versions TOKEN
    brewOutdatedFormula,  // brew outdated --formula --quiet NAME
    brewLinkage,          // brew linkage --test
    npmInstall,           // npm install -g NAME[@VERSION]..., a bare name installing 1.0.0
    npmList,              // npm ls -g --depth=0 --json
    pnpmAdd,              // pnpm add -g NAME[@VERSION]..., a bare name installing 1.0.0
    pnpmList,             // pnpm list -g --depth=0 --json
    uvUpgrade,            // uv tool upgrade NAME
    uvList,               // uv tool list
    // The move's inventory and installs, also on the shelves.
    brewLeaves,          // brew leaves --installed-on-request: every formula on the shelf
    brewInstallFormulae, // brew install --formula NAME..., each at 1.0
    brewTaps,            // brew tap: lists no tap unless a test answers with its own
    uvInstall,           // uv tool install NAME, at 1.0.0
    // The move's installs of one app, from the casks the test provides.
    brewCaskListed,    // brew list --cask TOKEN: exits 0 when the cask is on the shelf, else 1
    brewInstallCask,   // brew install --cask TOKEN
    brewReinstallCask, // brew reinstall --cask TOKEN
};

// What the stand-ins keep installed, each in a state file of its own: Homebrew's formulae and
// casks, npm's and pnpm's global packages, uv's tools.
enum class ToolShelf { formulae, casks, npm, pnpm, uv };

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

// brew, npm, pnpm and uv standing in for the real tools, recording every call. They answer the
// checks' listings with the outputs recorded from the real tools (or files of the caller's),
// and they keep installed versions: an upgrade installs what the shelf says is available (npm
// and pnpm the version they are asked for), a reinstall mends a formula's linkage, and the
// version listings print what is installed now. Any other command line fails with status 64.
// A login shell for SHELL names their folder as its PATH, and brew is also linked where
// Homebrew installs it, under the system root.
//
// The recorded answers: brew lists testball as outdated and wget as installed, the cask
// local-caffeine as outdated and as installed a cask that is an app (so no command-line cask);
// npm and pnpm print their own snapshots of `outdated --json`; uv lists black as outdated with
// no version requirement. The shelves start out agreeing with them: formulae testball 0.0.1
// (0.1 available) and wget 1.25.0, the cask local-caffeine 1.2.2 (1.2.3), npm's cat and chai
// 1.0.0 (1.0.1) and dog 1.0.1 (2.0.0), pnpm's is-negative 1.0.0 (2.1.0) and is-positive 1.0.0
// (3.1.0), uv's black 24.2.0 (24.3.0). Names and versions hold no blanks.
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

    // Changes how the stand-in answers `command` from its next call on. A command that works
    // on the shelves then only prints, waits and exits as told: nothing installed changes.
    void answer(ToolCommand command, const ToolAnswer &answer);
    // Answers `command` as at the start again.
    void resetAnswer(ToolCommand command);
    // `command` waits this long before it does its usual work (or prints a test's own answer).
    void slowDown(ToolCommand command, std::chrono::milliseconds delay);

    // Puts `name` on the shelf at `installed` (replacing what was there), with `available`
    // as what its upgrade installs.
    void install(ToolShelf shelf, const QString &name, const QString &installed, const QString &available);
    // brew install --cask TOKEN, and reinstall, copy `bundle` (as it is now) into `folder`
    // under `installedName` (the bundle's own name when empty), replacing what is there, and
    // shelve the cask at 1.0. A cask no test provided fails to install.
    void provideCask(const QString &token, const QString &bundle, const QString &folder,
                     const QString &installedName = {});
    // brew's linkage test names the installed formula as broken until it is upgraded to a
    // newer version or reinstalled.
    void breakLinkage(const QString &formula);
    // What the shelf holds of `name` now: its installed version, if any.
    std::optional<QString> installedVersion(ToolShelf shelf, const QString &name) const;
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
    // The starts and ends of every call of every stand-in, the login shell's included.
    QStringList timeline() const { return m_tools.timeline(); }

private:
    struct Shelved {
        QString name;
        QString installed;
        QString available;
        bool broken = false;
    };

    void setUp();
    void write(const QString &tool);
    QString shelfPath(ToolShelf shelf) const;
    QList<Shelved> shelf(ToolShelf shelf) const;
    void putShelf(ToolShelf shelf, const QList<Shelved> &entries);

    FakeTools m_tools;
    QString m_systemRoot;
    QString m_loginShell;
    QMap<ToolCommand, ToolAnswer> m_answers;
    QMap<ToolCommand, std::chrono::milliseconds> m_delays;
};

} // namespace quillmoss::test
