#pragma once

#include "core/CancelToken.h"
#include "core/ParseLimit.h"
#include "feeds/GitHubCatalog.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

namespace quillmoss {

class FeedSession;

namespace GitHubCatalog {

inline constexpr std::chrono::seconds feedTimeout{15};
inline constexpr std::chrono::seconds pageTimeout{10};
inline constexpr qint64 maxPageBytes = 16LL * 1024 * 1024;
// Candidates examined per lookup; each costs at most two requests.
inline constexpr int maxCandidates = 20;

// What a lookup knows of the app it asks for.
struct ReleaseQuery {
    QString owner;
    QString repo;
    std::optional<QString> appName;
    std::optional<QString> installedShortVersion;
    std::optional<QString> installedBuild;
    bool includeBetas = false;
    // The sources list vouches that this project's beta-looking tags are stable releases.
    bool betaTagsAreStable = false;
    bool javaPackaged = false;
};

// The latest release of the repository this Mac can install: the release feed, then per
// candidate its asset list and, for a stable-looking newer release, its page. Requests go one
// after the other through `session`, to `origin` only, and stop at the first decisive answer.
// A 404 feed answers None; no network or another failing status answers Unavailable, and so
// does a cancelled task. Every document is read off the calling thread within what is left of
// its request's whole-request limit: one not read by then counts as unreadable.
QCoro::Task<Answer> latestRelease(ReleaseQuery query, const FeedSession &session, QUrl origin = defaultOrigin(),
                                  CancelToken cancel = {});

// The choice made from feed bytes the caller already has. `feedLimit` bounds the reading of
// the feed, and its cancellation ends the requests that follow.
QCoro::Task<std::optional<Release>> chooseRelease(QByteArray feed, ReleaseQuery query, const FeedSession &session,
                                                  QUrl origin = defaultOrigin(), ParseLimit feedLimit = {});

// Whether the release page carries GitHub's pre-release label; nothing when the page could not
// be read, which callers must not take for "stable".
QCoro::Task<std::optional<bool>> isMarkedPrerelease(QString owner, QString repo, QString tag,
                                                    const FeedSession &session, QUrl origin = defaultOrigin(),
                                                    CancelToken cancel = {});

} // namespace GitHubCatalog

} // namespace quillmoss
