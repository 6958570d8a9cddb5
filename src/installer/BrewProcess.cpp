/*
 * Runs a single brew command as a child process and turns its end into a status with output, or
 * into an error. While the child lives, its line handler and two watcher coroutines work on one
 * shared state: lines and download growth both move the progress and renew the last sign of life,
 * which the silence watcher measures against its limit. The password server, when the command
 * carries a session, must be up before the request is built, because the child's environment names
 * its script. Once the child has ended, the watchers are stopped and awaited before the server
 * stops and the outcome is judged.
 */
#include "installer/BrewProcess.h"

#include "core/CancelToken.h"
#include "core/Clock.h"
#include "core/ProcessRunner.h"
#include "download/DownloadLog.h"
#include "installer/AskpassServer.h"
#include "installer/BrewEnvironment.h"
#include "installer/BrewOutput.h"
#include "installer/BrewProgress.h"
#include "installer/OwnExecutable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <chrono>
#include <memory>
#include <optional>

namespace quillmoss {

namespace {

using namespace std::chrono_literals;

// The silence is looked at only every 30 seconds, so a quiet brew is stopped somewhere between
// 1200 and about 1230 seconds after its last sign of life.
constexpr auto downloadPoll = 500ms;
constexpr auto watchdogPoll = 30s;
constexpr auto silenceLimit = 1200s;

// What the run's output handler and its two watchers share. They all run on the run's
// thread, one at a time.
struct RunState {
    RunState(qint64 expectedBytes, BrewProgress::Report report)
        : progress(expectedBytes, std::move(report))
    {}

    BrewProgress progress;
    BrewOutput output;
    // On the clock's monotonic scale: the launch, the last line, the last growth of the
    // partial download.
    std::chrono::nanoseconds lastSignOfLife{0};
};

// Reports the growth of brew's partial download, which is the only sign of life brew gives
// while it fetches a large file quietly.
QCoro::Task<void> watchDownloads(std::shared_ptr<RunState> state, QString folder, QDateTime start, Clock &clock,
                                 CancelToken childEnded)
{
    while (!childEnded.stop_requested()) {
        co_await clock.sleepFor(downloadPoll, childEnded);
        // A stop that arrives during the sleep leaves at once, without another look at the folder
        // for a child that is gone.
        if (childEnded.stop_requested())
            break;
        const std::optional<qint64> size = BrewProcess::newestPartialDownloadSize(folder, start);
        // Only growth counts as life: a partial file that stays at 40 MB look after look doesn't
        // renew the time, so a stalled download still runs into the silence limit.
        if (size && state->progress.downloadSeen(*size))
            state->lastSignOfLife = clock.monotonicNow();
    }
}

// Ends a brew that has shown no sign of life for longer than the limit; its run then ends as
// any other, with the status brew gives.
QCoro::Task<void> watchSilence(std::shared_ptr<RunState> state, QString firstArgument, Clock &clock,
                               std::shared_ptr<CancelSource> terminate, CancelToken childEnded)
{
    while (!childEnded.stop_requested()) {
        co_await clock.sleepFor(watchdogPoll, childEnded);
        if (childEnded.stop_requested())
            break;
        // The monotonic clock keeps a change of the system time from ending a healthy brew or
        // sparing a silent one.
        if (clock.monotonicNow() - state->lastSignOfLife > silenceLimit) {
            qCCritical(lcInstaller).noquote() << QStringLiteral("brew %1 silent for %2s; stopping it")
                                                     .arg(firstArgument)
                                                     .arg(std::chrono::seconds(silenceLimit).count());
            // Stops through a source of its own, not the caller's cancel token, so that `run`
            // doesn't report a silent brew as cancelled by the user. The loop goes on until the
            // child has really ended.
            terminate->request_stop();
        }
    }
}

QString askpassFailureText()
{
    return QCoreApplication::translate("Quillmoss", "Quillmoss couldn’t ask for your password. Try again.");
}

} // namespace

QCoro::Task<Result<BrewRunResult, UpdateFailure>> BrewProcess::run(BrewCommand command, Clock &clock,
                                                                   CancelToken cancel)
{
    std::unique_ptr<AskpassServer> askpass;
    // Without a session no server starts, and brew's environment is built without a script.
    if (command.askpass) {
        auto started = AskpassServer::start(command.askpass, command.appName, OwnExecutable::path());
        if (!started) {
            qCCritical(lcInstaller).noquote() << "Askpass couldn't start:" << started.error().description();
            // The user reads a general text; the technical reason goes only to the log.
            co_return failedWith<BrewRunResult>(InstallError::brewFailed(askpassFailureText()));
        }
        askpass = std::move(*started);
    }
    const std::optional<QString> askpassScript = askpass ? std::optional(askpass->script()) : std::nullopt;

    ProcessRequest request;
    request.program = command.brewPath;
    request.arguments = command.arguments;
    request.environment = brewEnvironment(ProcessRunner::inheritedEnvironment(), askpassScript);
    // sudo and brew write questions and errors to standard error; merging puts them among the
    // lines that the output's readers search.
    request.mergeStreams = true;
    request.cancel = cancel;
    auto terminate = std::make_shared<CancelSource>();
    request.terminate = terminate->get_token();

    // Shared because each watcher coroutine keeps its own hold on the state.
    auto state = std::make_shared<RunState>(command.expectedBytes, command.progress);
    // Ends the watchers the moment the child has ended.
    CancelSource childEnded;
    std::optional<QCoro::Task<void>> downloadWatcher;
    std::optional<QCoro::Task<void>> silenceWatchdog;
    // Read from the environment the child gets, so that a HOMEBREW_CACHE set there leads the
    // watcher to the same folder brew writes to. It has to happen before the request is moved into
    // the runner.
    const QString downloads = homebrewCacheFolder(request.environment) + QStringLiteral("/downloads");
    const QString firstArgument = command.arguments.value(0);

    // The captures by reference hold because this coroutine's frame stays alive until the child
    // has ended and both watchers have been awaited.
    request.onStarted = [&](qint64 pid) {
        if (askpass)
            askpass->setAncestor(pid_t(pid));
        // Set before the watchdog starts: left at zero, the silence would be counted from the
        // monotonic clock's origin and could pass the limit at the first look.
        state->lastSignOfLife = clock.monotonicNow();
        silenceWatchdog.emplace(watchSilence(state, firstArgument, clock, terminate, childEnded.get_token()));
        // The folder watcher gets the calendar time, since it compares it with the files'
        // modification dates; silence is measured on the monotonic scale.
        downloadWatcher.emplace(watchDownloads(state, downloads, clock.now(), clock, childEnded.get_token()));
    };
    request.onLine = [&](const QByteArray &bytes) {
        const QString line = QString::fromUtf8(bytes);
        state->lastSignOfLife = clock.monotonicNow();
        if (command.stage && BrewOutput::announcesInstalling(line))
            command.stage(UpdateStage::installing);
        state->output.add(line);
        state->progress.lineArrived();
    };

    qCInfo(lcInstaller).noquote() << "brew" << command.arguments.join(u' ');
    const ProcessResult ended = co_await ProcessRunner::run(std::move(request));
    childEnded.request_stop();
    // A watcher exists only if the child started. Awaiting it here means that none still uses the
    // clock after `run` has returned.
    if (silenceWatchdog)
        co_await *silenceWatchdog;
    if (downloadWatcher)
        co_await *downloadWatcher;
    if (askpass)
        askpass->stop();

    // The token is asked too, so a cancel that came just as brew ended by itself still counts as
    // one.
    if (ended.outcome == ProcessResult::Outcome::cancelled || cancel.stop_requested())
        co_return failedWith<BrewRunResult>(InstallError(InstallError::Case::cancelled));
    if (ended.outcome == ProcessResult::Outcome::failedToStart) {
        qCCritical(lcInstaller).noquote() << "brew could not be started:" << ended.failure;
        co_return failedWith<BrewRunResult>(OtherFailure{ended.failure});
    }
    BrewRunResult result;
    // A signal's number is never 0, so a brew ended by SIGTERM gives status 15 and can't pass for
    // a success.
    result.status = ended.outcome == ProcessResult::Outcome::crashed ? ended.signal : ended.exitCode;
    result.output = state->output.text();
    result.linesAfterCut = state->output.linesAfterCut();
    co_return result;
}

QString BrewProcess::homebrewCacheFolder(const QProcessEnvironment &environment)
{
    const QString cache = environment.value(QStringLiteral("HOMEBREW_CACHE"));
    // An empty variable counts as unset. A set one is tidied, so "/tmp/cache/" becomes
    // "/tmp/cache" before the caller adds "/downloads".
    if (!cache.isEmpty())
        return QDir::cleanPath(cache);
    return QDir::homePath() + QStringLiteral("/Library/Caches/Homebrew");
}

std::optional<qint64> BrewProcess::newestPartialDownloadSize(const QString &folder, const QDateTime &start)
{
    QDir listing(folder);
    if (!listing.exists())
        return std::nullopt;
    // With a start at 12:00:10, a file changed at 12:00:08 still counts, while one left by an
    // earlier run at 11:50 doesn't pass for this download.
    const QDateTime oldest = start.addSecs(-2);
    std::optional<QFileInfo> newest;
    const QFileInfoList entries =
        listing.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo &entry : entries) {
        // The suffix is what follows the last dot, so "app.dmg.incomplete" matches and "app.dmg"
        // doesn't.
        if (entry.suffix() != u"incomplete")
            continue;
        const QDateTime modified = entry.lastModified();
        if (!modified.isValid() || modified < oldest)
            continue;
        if (!newest || modified > newest->lastModified())
            newest = entry;
    }
    if (!newest)
        return std::nullopt;
    return newest->size();
}

} // namespace quillmoss
