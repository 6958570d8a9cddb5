#pragma once

#include "move/MoveFile.h"
#include "move/MoveToolTimeouts.h"
#include "tools/ToolCenter.h"

#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

namespace quillmoss {

// The move to a new Mac. For now its command-line tool steps, which keep no state: they run
// through the tool center's shell, so one login-shell reading serves every tool run, and they
// never fail their caller.
class MoveCenter
{
public:
    using RunContext = ToolCenter::RunContext;

    // What this Mac has installed through Homebrew (found only where Homebrew installs
    // itself), npm, pnpm and uv, asked one after another. A manager that is missing, does
    // not answer in time or prints what cannot be read lists nothing.
    static QCoro::Task<MoveFile::Tools> toolInventory(RunContext context, MoveToolTimeouts timeouts = {});
    // The global packages `tool` (npm or pnpm) lists when run with `arguments`.
    static QCoro::Task<QStringList> globalPackages(RunContext context, QString tool, QStringList arguments,
                                                   QString searchPath, MoveToolTimeouts timeouts = {});
    // Installs the tools one command per manager (one per tool for uv), in the order brew,
    // npm, pnpm, uv, each also after an earlier one failed. True when every command that ran
    // exited with 0 and no name had to be left out; a manager that is missing is skipped.
    static QCoro::Task<bool> installTools(RunContext context, QStringList homebrew, QStringList npm, QStringList pnpm,
                                          QStringList uv, MoveToolTimeouts timeouts = {});

private:
    static QCoro::Task<QStringList> brewFormulae(RunContext context, QString searchPath, MoveToolTimeouts timeouts);
    static QCoro::Task<QStringList> uvTools(RunContext context, QString searchPath, MoveToolTimeouts timeouts);
    // One install command; true when it exited with 0.
    static QCoro::Task<bool> runInstall(RunContext context, QString executable, QStringList arguments,
                                        QString searchPath, ToolShell::Environment environment, double timeout);
    static QCoro::Task<bool> installPackages(RunContext context, ToolManagerID manager, QStringList names,
                                             QString searchPath, MoveToolTimeouts timeouts);
    static QCoro::Task<bool> installUvTools(RunContext context, QStringList names, QString searchPath,
                                            MoveToolTimeouts timeouts);
};

} // namespace quillmoss
