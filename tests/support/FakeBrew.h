#pragma once

#include "support/FakeTools.h"

#include <QByteArray>
#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <utility>

namespace quillmoss::test {

// What the fake brew does when called with exactly `arguments`, in this order: runs the
// test's own lines, asks for a password as sudo would, prints its output, grows a partial
// download, waits, exits with `status`.
struct FakeBrewReply {
    QStringList arguments;
    QByteArray script = {};
    // Runs "$SUDO_ASKPASS" once and keeps what it printed (FakeBrew::askpassAnswers); without
    // an askpass, or when it gives nothing, prints sudo's complaint and exits 1.
    bool sudo = false;
    // Printed to standard output.
    QByteArray output = {};
    // Sizes a partial download takes in turn, each after one FakeBrew::cue(): the file
    // `downloadName` in "downloads" of brew's cache ($HOMEBREW_CACHE, else
    // ~/Library/Caches/Homebrew).
    QList<qint64> downloadSizes = {};
    QString downloadName = QStringLiteral("example--2.0.zip.incomplete");
    // Then waits for one more cue before it goes on.
    bool holdUntilCued = false;
    std::chrono::milliseconds delay{0};
    int status = 0;
};

// What the fake brew answers: the replies to exact argument lists first, then the three
// queries the program makes.
struct FakeBrewAnswers {
    QList<FakeBrewReply> replies = {};
    // `brew outdated ...`: printed as is.
    QByteArray outdated = R"({"formulae":[],"casks":[]})";
    int outdatedExitCode = 0;
    // `brew list ...`: printed as is.
    QByteArray list = {};
    int listExitCode = 0;
    // `brew info ... TOKEN...`: the cask object of each token asked for, joined into
    // {"formulae":[],"casks":[...]}. A token without one fails the query, as brew does.
    QList<std::pair<QString, QByteArray>> casks = {};
    // A query for more than one token fails whatever it asks for.
    bool failInfoForSeveralTokens = false;
    // How long each info query takes, so queries overlap.
    std::chrono::milliseconds infoDelay{0};
};

// A `brew` script in a temporary folder answering from FakeBrewAnswers. It records each call
// (arguments and environment) and the greatest number of its info queries that were running
// at once.
class FakeBrew
{
public:
    explicit FakeBrew(const FakeBrewAnswers &answers = {});

    QString path() const { return m_path; }
    // Replaces the answers from the next call on.
    void answer(const FakeBrewAnswers &answers);

    QList<QStringList> calls() const;
    QProcessEnvironment environment(int call) const;
    // The most info queries seen running together; 0 before the first.
    int peakConcurrentInfo() const;
    // Lets a waiting reply take its next step.
    void cue();
    // What "$SUDO_ASKPASS" printed to each reply that asked, oldest first.
    QList<QByteArray> askpassAnswers() const;

private:
    FakeTools m_tools;
    QTemporaryDir m_data;
    QString m_path;
    int m_generation = 0;
    int m_cues = 0;
};

} // namespace quillmoss::test
