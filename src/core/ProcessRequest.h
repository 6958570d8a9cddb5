#pragma once

#include "core/CancelToken.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace quillmoss {

// One child to run. Nothing is implied: no shell, no search of PATH, no inherited
// variables, so what runs is exactly what the caller wrote down.
struct ProcessRequest {
    static constexpr qsizetype defaultOutputCap = 8 * 1024 * 1024;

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
};

} // namespace quillmoss
