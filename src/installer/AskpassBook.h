#pragma once

#include <QSet>
#include <QString>

#include <optional>

namespace quillmoss {

// What an install run's password asking has seen so far; it only grows during the run.
struct AskpassBook {
    // What sudo's output, read with the book, says about the password.
    enum class Verdict { cancelled, refused, notAdministrator };

    // The sudo processes already answered once: a second request from one of them means the
    // answer was wrong.
    QSet<qint32> answered;
    int wrongTries = 0;
    // The user cancelled a prompt (or answered nothing): no more asking this run.
    bool cancelled = false;

    // Asked only of output that needs a password or mentions sudo.
    std::optional<Verdict> verdict(const QString &output) const;

    friend bool operator==(const AskpassBook &, const AskpassBook &) = default;
};

} // namespace quillmoss
