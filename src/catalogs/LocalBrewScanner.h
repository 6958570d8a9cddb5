#pragma once

#include "core/CancelToken.h"
#include "records/InstalledApp.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <optional>

namespace quillmoss {

class SystemPaths;

// What the Homebrew installed on this Mac knows of its casks, asked through `brew` itself.
// Every query answers a value: a brew that is missing, fails or prints something unreadable
// gives empty answers, never an error.
namespace LocalBrewScanner {

// A cask the local Homebrew would upgrade.
struct OutdatedCask {
    QString token;
    QString installedVersion;
    QString currentVersion;

    bool operator==(const OutdatedCask &) const = default;
};
// Keyed by the lower-cased token as brew reports it.
using OutdatedCasks = QHash<QString, OutdatedCask>;

// A cask the local Homebrew has installed.
struct InstalledCask {
    QString token;
    QString fullToken;
    std::optional<QString> tap;
    QString currentVersion; // the version brew offers; empty when it names none
    QStringList appNames;   // the bundle file names the cask places, e.g. "Foo.app"
    std::optional<QUrl> homepage;
    std::optional<QUrl> downloadURL;
    std::optional<bool> autoUpdates;
    // The version installed on this Mac, when brew tells it.
    std::optional<QString> installedVersion;

    // One cask object of `brew info --json=v2`; nothing without a "token". A member of the
    // wrong type counts as absent.
    static std::optional<InstalledCask> parse(const QJsonObject &object);

    // One of the app names is the bundle's file name, ignoring case.
    bool installsApp(const InstalledApp &app) const;
    // No tap named, or the main cask tap.
    bool isFromMainTap() const;

    bool operator==(const InstalledCask &) const = default;
};

struct InstalledCasks {
    QList<InstalledCask> entries;
    // False when the listing failed: then no cask counts as confirmed installed.
    bool commandSucceeded = false;

    bool operator==(const InstalledCasks &) const = default;
};

// The brew a Mac would run: "/opt/homebrew/bin/brew", else "/usr/local/bin/brew", when
// executable (both under the system root; a tool override wins).
std::optional<QString> brewPath(const SystemPaths &paths);

QCoro::Task<OutdatedCasks> outdatedCasks(QString brewPath, CancelToken cancel = {});
// The listing, then the facts of every listed cask in one query; when that query fails, one
// query per cask, four at a time. A cask that cannot be described is left out.
QCoro::Task<InstalledCasks> installedCasks(QString brewPath, CancelToken cancel = {});
// The facts of the given casks in one query, in brew's order; nothing when the query fails or
// a token begins with "-" (it would be read as an option).
QCoro::Task<std::optional<QList<InstalledCask>>> caskInfo(QString brewPath, QStringList tokens,
                                                          CancelToken cancel = {});

// A token brew may be given: not empty and not read as an option.
bool isAcceptableToken(const QString &token);

// The installed cask that belongs to the app: one placing the bundle's file name, else one
// whose app name or token matches the app's name. Nothing when the listing failed.
std::optional<InstalledCask> matchingCask(const InstalledApp &app, const QList<InstalledCask> &entries,
                                          bool commandSucceeded);
// The lower-cased tokens.
QSet<QString> tokenSet(const QList<InstalledCask> &entries);

} // namespace LocalBrewScanner

} // namespace quillmoss
