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

// What the fake brew answers to the three queries the program makes.
struct FakeBrewAnswers {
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

private:
    FakeTools m_tools;
    QTemporaryDir m_data;
    QString m_path;
    int m_generation = 0;
};

} // namespace quillmoss::test
