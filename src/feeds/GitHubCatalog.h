#pragma once

#include "core/Timestamp.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>
#include <QUrl>

#include <optional>
#include <variant>

namespace quillmoss {

struct InstalledApp;

// Releases of an app's project on GitHub, read from the repository's public web pages rather
// than GitHub's programming interface. This header holds the records the readers hand on and
// the text tests and repository discovery they share; nothing here touches the network.
namespace GitHubCatalog {

// One release listed in a repository's release feed.
struct ReleaseCandidate {
    QString version;
    QUrl releaseURL;
    QString title; // trimmed
    std::optional<Timestamp> publishedAt;

    bool operator==(const ReleaseCandidate &) const = default;
};

// The release chosen for an app.
struct Release {
    QString version;
    QUrl releaseURL;
    std::optional<QUrl> downloadURL;
    std::optional<qint64> downloadSize;
    std::optional<QUrl> deltaURL;
    std::optional<qint64> deltaSize;
    std::optional<Timestamp> publishedAt;
    bool isPrerelease = false;

    bool operator==(const Release &) const = default;
};

// GitHub answered without a usable release, or no request could even be formed.
struct None {
    bool operator==(const None &) const = default;
};
// No answer could be had: no network, or a status other than success or "not found".
struct Unavailable {
    bool operator==(const Unavailable &) const = default;
};
using Answer = std::variant<Release, None, Unavailable>;

struct Repository {
    QString owner;
    QString repo;

    bool operator==(const Repository &) const = default;
};

// The origin every GitHub page is read from unless a caller (a test) names another.
QUrl defaultOrigin();

// Owner and repository names go into request paths, so only plain names are accepted:
// ASCII letters, digits, "_", "." and "-", and never "." or "..".
bool isValidName(QStringView name);

// Whether a tag, title or version text names a pre-release. Fits TauriFeed::PrereleaseNameTest.
bool isPrereleaseName(QStringView text);

// Lower-cased, letters, marks and digits only: the form in which names, titles, tags and asset
// file names are compared (one key containing the other).
QString matchKey(QStringView text);

// The first GitHub repository named in the text, when both of its names are acceptable.
std::optional<Repository> parseRepository(QStringView text);

// The app's repository, found from its feed URL, the updater and package files inside its
// bundle and the caller's extra URLs, in that order.
std::optional<Repository> repository(const InstalledApp &app, const QList<QUrl> &extraURLs);

// An app packaged with its own Java runtime numbers its bundles differently from its tags.
bool isJavaPackagedApp(const QUrl &bundleURL);

} // namespace GitHubCatalog

} // namespace quillmoss
