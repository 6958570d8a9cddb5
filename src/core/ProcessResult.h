#pragma once

#include <QByteArray>
#include <QString>

namespace quillmoss {

// How one child ended. A time-out or cancellation carries no output: the caller stopped
// waiting for it.
struct ProcessResult {
    enum class Outcome {
        exited,        // ran to its end; exitCode holds its status
        crashed,       // ended by a signal; signal holds it
        failedToStart, // never ran (missing, not executable, bad working directory)
        timedOut,
        cancelled,
    };

    Outcome outcome = Outcome::failedToStart;
    int exitCode = 0;
    int signal = 0;
    QByteArray standardOutput = {};
    QByteArray standardError = {};
    bool standardOutputTruncated = false;
    bool standardErrorTruncated = false;
    // Why the child failed to start, for the log.
    QString failure = {};

    bool succeeded() const { return outcome == Outcome::exited && exitCode == 0; }
};

} // namespace quillmoss
