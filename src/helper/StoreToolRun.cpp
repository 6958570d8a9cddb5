/*
 * Runs the tool on a pseudo terminal and blocks until its output has ended and its process is
 * reaped. The process is spawned first, since its id is needed to register the run, and the output
 * is then read, parsed and reported chunk by chunk. The watchdog lives from registration until the
 * reaping and is gone before the run leaves the table. A failure to open the terminal or spawn the
 * process is answered as an error; the tool's own failure shows in the result's status instead.
 */
#include "helper/StoreToolRun.h"

#include "core/FileDescriptor.h"
#include "helper/StoreToolOutput.h"

#include <QFile>

#include <array>
#include <cerrno>
#include <csignal>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quillmoss {

namespace {

constexpr unsigned short terminalRows = 40;
constexpr unsigned short terminalColumns = 240;
constexpr size_t readSize = 4096;

HelperError cannotStart()
{
    return HelperError::refused(QStringLiteral("Quillmoss couldn't start the App Store update."));
}

// Strings for exec: owned here, pointed to by a null-ended list.
class CStrings
{
public:
    // The pointers refer to the buffers of m_strings, so they are taken after the move, and the
    // strings must not change while the list is in use.
    explicit CStrings(std::vector<QByteArray> strings)
        : m_strings(std::move(strings))
    {
        for (QByteArray &string : m_strings)
            m_pointers.push_back(string.data());
        m_pointers.push_back(nullptr);
    }
    char *const *get() { return m_pointers.data(); }

private:
    std::vector<QByteArray> m_strings;
    std::vector<char *> m_pointers;
};

// This is the child's whole environment: nothing of the helper's own is passed on, so a variable
// the tool needs has to be listed here.
std::vector<QByteArray> environmentOf(const StoreUser &user)
{
    const QByteArray name = user.name.toUtf8();
    return {
        "SUDO_UID=" + QByteArray::number(user.uid),
        "SUDO_GID=" + QByteArray::number(user.gid),
        "SUDO_USER=" + name,
        "USER=" + name,
        "LOGNAME=" + name,
        "HOME=" + QFile::encodeName(user.home),
        "PATH=/usr/bin:/bin:/usr/sbin:/sbin",
        "TERM=xterm",
        "MAS_NO_AUTO_INDEX=1",
    };
}

// The primary side is read here; the secondary side becomes the tool's output and error streams.
struct Terminal {
    FileDescriptor primary;
    FileDescriptor secondary;
};

std::optional<Terminal> openTerminal()
{
    int primary = -1;
    int secondary = -1;
    winsize size{terminalRows, terminalColumns, 0, 0};
    if (::openpty(&primary, &secondary, nullptr, nullptr, &size) != 0)
        return std::nullopt;
    // Other threads spawn too; these must not leak into their children.
    ::fcntl(primary, F_SETFD, FD_CLOEXEC);
    ::fcntl(secondary, F_SETFD, FD_CLOEXEC);
    return Terminal{FileDescriptor(primary), FileDescriptor(secondary)};
}

// The tool's process, leading a group of its own, writing to the terminal's secondary side.
std::optional<pid_t> spawnOn(int secondary, CStrings &arguments, CStrings &environment)
{
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    if (::posix_spawn_file_actions_init(&actions) != 0)
        return std::nullopt;
    if (::posix_spawnattr_init(&attributes) != 0) {
        ::posix_spawn_file_actions_destroy(&actions);
        return std::nullopt;
    }
    // The file actions run in the order they are added. The secondary side must be copied to
    // output and error before everything from descriptor 3 up is closed, as that closes the
    // original too. Group 0 gives the child a group numbered like its own process id, which
    // StoreRuns relies on when it signals the negated id.
    bool prepared = ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0) == 0
                    && ::posix_spawn_file_actions_adddup2(&actions, secondary, STDOUT_FILENO) == 0
                    && ::posix_spawn_file_actions_adddup2(&actions, secondary, STDERR_FILENO) == 0
                    && ::posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1) == 0
                    && ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP) == 0
                    && ::posix_spawnattr_setpgroup(&attributes, 0) == 0;
    pid_t pid = 0;
    // These calls answer an error number, with 0 for success. The first argument is used as the
    // program's path without a search through PATH.
    if (prepared)
        prepared =
            ::posix_spawn(&pid, arguments.get()[0], &actions, &attributes, arguments.get(), environment.get()) == 0;
    ::posix_spawnattr_destroy(&attributes);
    ::posix_spawn_file_actions_destroy(&actions);
    return prepared ? std::optional(pid) : std::nullopt;
}

// Reads the terminal until the tool and everything it started have let go of it.
void readOutput(int primary, StoreRuns &runs, StoreRuns::Run &run, const StoreProgress &progress, qint64 storeID,
                StoreToolOutputState &state)
{
    std::array<char, readSize> buffer{};
    for (;;) {
        const ssize_t count = ::read(primary, buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR)
            continue;
        // The terminal answers EIO once its last writer has gone.
        if (count <= 0)
            return;
        // Any bytes count as a sign of life, even when they complete no line or yield no event.
        run.noteOutput();
        for (const StoreProgressEvent &event : consumeStoreToolOutput(QByteArrayView(buffer.data(), count), state)) {
            // Marking comes before the report, so unless the run was already cancelled, cancel
            // refuses it by the time the app hears of installing. Repeated marks change nothing.
            if (event.phase == StoreUpdatePhase::installing)
                runs.markInstalling(run);
            if (progress)
                progress(storeID, qint64(event.phase), event.fraction);
        }
    }
}

int reap(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        // Only a child reaped elsewhere gets here: its status is lost, so it counts as killed.
        if (errno != EINTR)
            return 128 + SIGKILL;
    }
    // Follows the shell's convention: an exit with 3 answers 3, and an end by SIGTERM, signal 15,
    // answers 143.
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

} // namespace

Result<StoreToolRunResult, HelperError> runStoreTool(const StoreToolLauncher &launcher, const QString &tool,
                                                     const QStringList &arguments, const StoreUser &user,
                                                     const StoreProgress &progress, qint64 storeID)
{
    std::optional<Terminal> terminal = openTerminal();
    if (!terminal)
        return fail(cannotStart());
    // For user 501 the command is the launcher, "asuser", "501", the tool and then its arguments;
    // the launcher is the program that is spawned.
    std::vector<QByteArray> argumentList{QFile::encodeName(launcher.launcher), "asuser", QByteArray::number(user.uid),
                                         QFile::encodeName(tool)};
    for (const QString &argument : arguments)
        argumentList.push_back(argument.toUtf8());
    CStrings argv(std::move(argumentList));
    CStrings environment(environmentOf(user));
    const std::optional<pid_t> pid = spawnOn(terminal->secondary.get(), argv, environment);
    // Only the tool holds the secondary side now, so the reads end when it is gone.
    terminal->secondary.close();
    if (!pid)
        return fail(cannotStart());

    // The launcher's table pointer must not be null, and the table must outlive this call.
    StoreRuns &runs = *launcher.runs;
    const std::shared_ptr<StoreRuns::Run> run = runs.add(storeID, *pid);
    StoreToolRunResult result;
    StoreToolOutputState state;
    {
        const StoreToolWatchdog watchdog(runs, run, launcher.watch);
        readOutput(terminal->primary.get(), runs, *run, progress, storeID, state);
        // The last line may lack a line break, and it can still set the finished flag copied
        // below.
        finishStoreToolOutput(state);
        // Reaping inside this block keeps the watchdog alive for a tool that has let go of the
        // terminal but not yet exited.
        result.status = reap(*pid);
    }
    // Once the run is out of the table, cancel cannot find it, so this answer is final.
    result.cancelled = runs.remove(storeID, run);
    result.output = state.output;
    result.finished = state.finished;
    result.downloadIncomplete = isStoreDownloadIncomplete(state);
    return result;
}

} // namespace quillmoss
