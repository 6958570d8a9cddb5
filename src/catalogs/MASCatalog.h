#pragma once

#include "core/CancelToken.h"
#include "core/ParseLimit.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>
#include <variant>

namespace quillmoss {

class FeedSession;

// What the App Store offers of an app: listings found by bundle identifier and the version an
// app's store page shows. Nothing is cached; nothing throws.
namespace MASCatalog {

// The store answers slowly at times, but a scan must not wait on it for long.
inline constexpr std::chrono::seconds requestTimeout{15};
// Lookups under way at once in a batch.
inline constexpr int lookupWidth = 8;

// One listing as the lookup service returned it.
struct Entry {
    QString version;
    std::optional<QUrl> productURL;
    std::optional<QString> minimumOS; // Mac listings only
    std::optional<qint64> trackID;
    bool isMacListing = false;
    bool supportsMac = false;
    std::optional<qint64> fileSize;

    bool operator==(const Entry &) const = default;
};

// The service answered, and nothing in its answer is a listing of the app.
struct NoListing {
    bool operator==(const NoListing &) const = default;
};
// No answer, or one that is not the service's JSON.
struct Failed {
    bool operator==(const Failed &) const = default;
};
// What one lookup found. Failed is kept apart from NoListing so that a caller can tell an
// app the store does not sell from a store it could not ask.
using Outcome = std::variant<Entry, NoListing, Failed>;

// The answers of a batch: entries by bundle identifier as asked, and the identifiers whose
// lookup failed. An identifier the store does not know is in neither.
struct Lookups {
    QHash<QString, Entry> entries;
    QSet<QString> failed;

    bool operator==(const Lookups &) const = default;
};

// Where the store is asked and for which country.
struct Settings {
    Q_GADGET

public:
    QUrl lookupURL;  // https, path "/lookup"
    QUrl pageOrigin; // https origin of the store's web pages
    // The locale's region code (e.g. "DE"); none sends "US" and reads the "us" pages.
    std::optional<QString> region;
};

// The store's public services, for the region of the current locale (QLocale()).
Settings defaultSettings();

// Reads the lookup service's answer for `bundleID`: the first result naming that identifier
// (in any case) with a version. An answer not read before `limit` is reached is Failed.
Outcome readLookup(const QByteArray &body, const QString &bundleID, const ParseLimit &limit = {});

// The version a store web page shows next to its release date, or nothing (as for a page not
// read before `limit` is reached).
std::optional<QString> readPageVersion(const QByteArray &page, const ParseLimit &limit = {});

// Each answer below is read off the calling thread, within what is left of its request's
// whole-request limit; a cancelled task's requests fail.

// One request to the lookup service; `entity` narrows the kind of listing (e.g. "macSoftware").
QCoro::Task<Outcome> lookup(QString bundleID, const FeedSession &session, Settings settings,
                            std::optional<QString> entity = std::nullopt, CancelToken cancel = {});

// The app's Mac listing, else whatever listing the store has for it: an iPad app that runs on
// a Mac is found only without the Mac filter.
QCoro::Task<Outcome> entry(QString bundleID, const FeedSession &session, Settings settings, CancelToken cancel = {});

// entry() for every identifier, at most lookupWidth at once.
QCoro::Task<Lookups> lookupAll(QStringList bundleIDs, const FeedSession &session, Settings settings,
                               CancelToken cancel = {});

// The version shown on the app's store web page, or nothing.
QCoro::Task<std::optional<QString>> pageVersion(qint64 trackID, const FeedSession &session, Settings settings,
                                                CancelToken cancel = {});

} // namespace MASCatalog

} // namespace quillmoss
