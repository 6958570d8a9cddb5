#pragma once

#include "core/CancelToken.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

namespace quillmoss {

// One child to run. Nothing is implied: no shell, no search of PATH, no inherited
// variables, so what runs is exactly what the caller wrote down.
struct ProcessRequest {
    static constexpr qsizetype defaultOutputCap = 8 * 1024 * 1024;
    static constexpr qsizetype defaultLineCap = 16 * 1024;

    // An absolute path; a bare name is refused rather than looked up.
    QString program = {};
    QStringList arguments = {};
    // The child's whole environment. Starts empty; ProcessRunner::inheritedEnvironment()
    // gives a copy of ours, whole or filtered.
    QProcessEnvironment environment = {};
    // Empty runs in our own working directory.
    QString workingDirectory = {};
    // None waits for ever.
    std::optional<std::chrono::milliseconds> timeout = {};
    CancelToken cancel = {};
    // Ends the child's group as a cancellation does (SIGTERM, SIGKILL after the grace), but the
    // answer still waits for the child's exit and tells how it ended.
    CancelToken terminate = {};
    // Per stream; bytes past it are read and dropped.
    qsizetype outputCap = defaultOutputCap;
    // Standard error joins standard output on one pipe, so the two keep the order the child
    // wrote them in; the result's standardError stays empty.
    bool mergeStreams = false;
    // Between SIGTERM and SIGKILL when a time-out or cancellation ends the child.
    std::chrono::milliseconds killGrace = std::chrono::seconds(2);
    // After the child exits, how long to go on reading what something it started still
    // writes to its streams, until both reach their end. Zero answers at the exit with what
    // the child itself wrote.
    std::chrono::milliseconds outputAfterExit{0};

    // Line mode: standard output is handed over line by line as it arrives (see LineSplitter,
    // cut at lineCap) and is not kept in the result. A last line without its newline comes
    // just before the answer; after a time-out or cancellation nothing more comes. Called on
    // the runner's thread.
    std::function<void(const QByteArray &line)> onLine = {};
    qsizetype lineCap = defaultLineCap;
    // Called once the child runs, with its process id (its group's too).
    std::function<void(qint64 pid)> onStarted = {};
};

} // namespace quillmoss
