#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// Readers of what brew prints about casks.
namespace quillmoss::BrewCaskParser {

// One outdated cask.
struct Outdated {
    QString token = {};
    QString installed = {};
    QString latest = {};
    bool pinned = false;

    bool operator==(const Outdated &) const = default;
};

// The facts of one installed command-line cask.
struct Info {
    QString token = {};
    // The token when Homebrew gives no full token.
    QString fullToken = {};
    std::optional<QString> summary = {};
    bool autoUpdates = false;

    bool operator==(const Info &) const = default;
};

// Artifact kinds that make a cask more than a command-line tool: apps, packages, fonts,
// plug-ins and the like.
const QSet<QString> &appArtifactKinds();
// Artifact kinds that a command-line cask installs.
const QSet<QString> &commandLineArtifactKinds();

// The standard output of `brew outdated --cask --greedy --json=v2`; nothing when unreadable.
std::optional<QList<Outdated>> parseOutdated(const QByteArray &output);
// One object of that listing; nothing also for a cask whose version is "latest" on either
// side or whose installed version is already the current one.
std::optional<Outdated> outdatedEntry(const QJsonObject &object);

// The standard output of `brew info --cask --installed --json=v2`: the command-line casks
// only, by token; empty when unreadable.
QHash<QString, Info> parseInfo(const QByteArray &output);
// The kinds of a cask's artifacts: the member names of its artifact objects, without "target",
// which names where an artifact goes rather than what it is.
QSet<QString> artifactKinds(const QJsonObject &cask);

} // namespace quillmoss::BrewCaskParser
