#pragma once

#include "core/ParseLimit.h"
#include "feeds/GitHubCatalog.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUrl>

#include <optional>

namespace quillmoss::GitHubCatalog {

// Text work on a repository's release feed (Atom) and on a release's asset list (an HTML
// fragment). Both are read with plain searches and patterns, not parsed as documents; nothing
// here touches the network. Download URLs are formed on `origin`, never on a host the page names.

// The feed's releases in feed order (newest first); nothing when the bytes are not UTF-8 or
// `limit` is reached before the feed is read. Entries without a title or a version are skipped.
// An entry's link is its release page only when it is an https page of `origin`; otherwise the
// repository's releases page on `origin` stands in. Titles and links are read with their XML
// references decoded.
std::optional<QList<ReleaseCandidate>> releaseCandidates(const QByteArray &feed, const QString &owner,
                                                         const QString &repo, const QUrl &origin = defaultOrigin(),
                                                         const ParseLimit &limit = {});

// What follows the first "/releases/tag/" of the release page's path, or nothing.
std::optional<QString> tag(const ReleaseCandidate &candidate);

// Whether a site-relative path is a release download of the project and nothing else: exactly
// "/<owner>/<repo>/releases/download/<tag>/<file>" (owner and repository in any ASCII letter
// case), with no empty segment and no "." or ".." segment, as written or once decoded.
bool isAssetPath(QStringView path, const Repository &project);

// The fragment's links that are the project's release downloads, in document order; none when
// `limit` is reached before the fragment is read.
QStringList assetPaths(const QString &fragment, const Repository &project, const ParseLimit &limit = {});

// Whether a Mac can install the asset: a disk image, zip or zipped app, and nothing for
// another system, a server or a command-line tool.
bool isInstallableAsset(const QString &assetPath);

// The paths whose file names carry the app's name, or all of them when none does.
QStringList preferNamed(const std::optional<QString> &appName, const QStringList &assetPaths);

// The asset to install: installable, named after the app where possible, an Intel or universal
// build first (on every Mac), else the first.
// Paths that are not the project's assets are never chosen.
std::optional<QUrl> chooseAsset(const QStringList &assetPaths, const Repository &project,
                                const std::optional<QString> &appName, const QUrl &origin = defaultOrigin());

// The delta patch from the installed version (or build), or the only delta there is.
std::optional<QUrl> chooseDelta(const QStringList &assetPaths, const Repository &project,
                                const std::optional<QString> &installedShortVersion,
                                const std::optional<QString> &installedBuild, const QUrl &origin = defaultOrigin());

// 0, 2 or 4: 2 each for the title and for the tag when their match key holds the app's.
int nameScore(const ReleaseCandidate &candidate, const std::optional<QString> &appName);

// The three-number bundle version a Java-packaged app gets for a release version, or nothing.
std::optional<QString> javaBundleVersion(const QString &version);

} // namespace quillmoss::GitHubCatalog
