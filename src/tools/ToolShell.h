#pragma once

#include "core/SingleFlight.h"
#include "platform/SystemPaths.h"
#include "tools/LoginEnvironment.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>

namespace quillmoss {

// Starts the command-line programs of the tools feature (Homebrew, npm, pnpm, uv, the installs
// of a move) with the environment of the user's login shell and a search path built from it,
// and answers what they printed. Nothing fails with an error: a program that cannot be started
// or that outlives its time-out answers nothing.
//
// The program makes one and keeps it: the login shell, which can be slow to start, runs once
// for it and its answer is kept for good. Main thread only. A run may outlive the shell (a
// test, or the program's end, frees it while the login shell still runs): what a run writes
// after it resumes is shared with it, so it ends without touching the shell.
class ToolShell
{
public:
    // The answer of one finished run.
    struct Output {
        // The exit status, or the signal that ended the program.
        int status = 0;
        QByteArray standardOutput;
        QByteArray standardError;
        // The stream went past the run's limit: what is kept is only its start.
        bool standardOutputTruncated = false;
        bool standardErrorTruncated = false;

        // Standard output, a line feed, standard error, each read as UTF-8 with every invalid
        // sequence replaced. The line feed is always there.
        QString combinedText() const;
    };
    using Environment = LoginEnvironment::Environment;

    // Kept of each stream unless a run asks for more; the rest is read and dropped.
    static constexpr qsizetype outputLimit = 8 * 1024 * 1024;
    // How long a program's streams are read after it exits, for what it left running.
    static constexpr std::chrono::milliseconds outputAfterExit{1000};
    static constexpr double loginShellTimeout = 8.0;

    // `paths` places the fixed search directories and the default shell under the system root.
    explicit ToolShell(SystemPaths paths);
    ToolShell(const ToolShell &) = delete;
    ToolShell &operator=(const ToolShell &) = delete;

    // Runs `executable` (a full path) with `arguments` as they are, no shell between, standard
    // input the null device. Its environment is ours at the time of the call; with a
    // `searchPath`, the login shell's variables over it and PATH set to `searchPath`; then
    // `environment` over all of it. `timeout` in seconds; when it passes, the answer is nothing
    // at once and the program's process group is ended. Each stream keeps up to `streamLimit`
    // bytes.
    QCoro::Task<std::optional<Output>> run(QString executable, QStringList arguments, std::optional<QString> searchPath,
                                           Environment environment, double timeout,
                                           qsizetype streamLimit = outputLimit);

    // The environment of the user's login shell ("SHELL", else zsh), learnt on first use and
    // kept; empty when the shell could not tell it. Callers arriving during that first run
    // share it.
    QCoro::Task<Environment> loginEnvironment();
    // The login shell's PATH followed by the fixed tool directories.
    QCoro::Task<QString> searchPath();
    // The first executable file named `name` along the search path.
    QCoro::Task<std::optional<QString>> locate(QString name);

private:
    // The login shell's answer once learnt, and its one run while it is being learnt.
    struct Login {
        std::optional<Environment> kept;
        SingleFlight<Environment> load;
    };

    static QCoro::Task<Environment> loginEnvironmentOf(std::shared_ptr<Login> login, QString shell);
    static QCoro::Task<Environment> loadLoginEnvironment(QString shell);
    // The shell that tells the login environment: SHELL, else zsh under the system root.
    QString loginShell() const;

    SystemPaths m_paths;
    std::shared_ptr<Login> m_login = std::make_shared<Login>();
};

} // namespace quillmoss
