#pragma once

#include "core/CancelToken.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

namespace quillmoss::LocalBrewScanner {

// What a finished brew answered. Its standard error is dropped: brew writes progress and
// hints there that no caller reads.
struct BrewOutput {
    // The exit status; the signal's number when a signal ended it.
    int status = 0;
    // At most maxOutputBytes; anything past them is dropped without a mark.
    QByteArray standardOutput;

    bool operator==(const BrewOutput &) const = default;
};

inline constexpr qsizetype maxOutputBytes = 8 * 1024 * 1024;
// Between SIGTERM and SIGKILL for a brew ended at its deadline: long enough for brew to let
// go of its lock on its own.
inline constexpr std::chrono::milliseconds killGrace = std::chrono::seconds(2);

// The queries the program makes, with their time-outs.
inline const QStringList outdatedArguments = {QStringLiteral("outdated"), QStringLiteral("--cask"),
                                              QStringLiteral("--greedy"), QStringLiteral("--json=v2")};
inline constexpr std::chrono::milliseconds outdatedTimeout = std::chrono::seconds(15);
inline const QStringList listArguments = {QStringLiteral("list"), QStringLiteral("--cask"),
                                          QStringLiteral("--full-name")};
inline constexpr std::chrono::milliseconds listTimeout = std::chrono::seconds(30);
// Followed by the cask tokens.
inline const QStringList infoArguments = {QStringLiteral("info"), QStringLiteral("--cask"),
                                          QStringLiteral("--json=v2")};
inline constexpr std::chrono::milliseconds infoTimeout = std::chrono::seconds(30);

// Runs brew with `arguments` as given (no shell), in our environment with auto-update and
// environment hints turned off. Nothing when brew cannot be started, is still running at
// `timeout`, or `cancel` fires; then brew and everything it started get SIGTERM, SIGKILL
// after `grace`, and are reaped, so nothing is left holding Homebrew's lock.
QCoro::Task<std::optional<BrewOutput>> run(QString brewPath, QStringList arguments, std::chrono::milliseconds timeout,
                                           CancelToken cancel = {}, std::chrono::milliseconds grace = killGrace);

} // namespace quillmoss::LocalBrewScanner
