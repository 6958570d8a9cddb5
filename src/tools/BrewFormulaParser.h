#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Readers of what brew prints about formulae.
namespace quillmoss::BrewFormulaParser {

// One outdated formula.
struct Outdated {
    QString name = {};
    // The last of the installed versions Homebrew lists.
    QString installed = {};
    QString latest = {};
    bool pinned = false;

    bool operator==(const Outdated &) const = default;
};

// The facts of one installed formula.
struct Info {
    std::optional<QString> summary = {};
    bool isService = false;
    std::optional<QString> fullName = {};
    // False when it was installed only as another formula's dependency.
    bool onRequest = true;
    // The full names of the formulae it needs at run time.
    QStringList runtimeDependencies = {};

    bool operator==(const Info &) const = default;
};

// The standard output of `brew outdated --formula --json=v2`; nothing when unreadable.
std::optional<QList<Outdated>> parseOutdated(const QByteArray &output);
// One object of that listing; nothing when it lacks a name, the current version or an
// installed version.
std::optional<Outdated> outdatedEntry(const QJsonObject &object);

// The standard output of `brew info --json=v2 --installed`, by formula name; empty when
// unreadable.
QHash<QString, Info> parseInfo(const QByteArray &output);

} // namespace quillmoss::BrewFormulaParser
