#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <optional>

namespace quillmoss {

class FeedSession;

// What the App Store offers of an app: listings found by bundle identifier and the version an
// app's store page shows. Nothing is cached; nothing throws.
namespace MASCatalog {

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

// The answers of a batch: entries by bundle identifier as asked, and the identifiers whose
// lookup failed. An identifier the store does not know is in neither.
struct Lookups {
    QHash<QString, Entry> entries;
    QSet<QString> failed;

    bool operator==(const Lookups &) const = default;
};

// Where the store is asked and for which country.
struct Settings {
    QUrl lookupURL;  // https, path "/lookup"
    QUrl pageOrigin; // https origin of the store's web pages
    // The locale's region code (e.g. "DE"); none sends "US" and reads the "us" pages.
    std::optional<QString> region;
};

QCoro::Task<Lookups> lookupAll(QStringList bundleIDs, const FeedSession &session, Settings settings);
QCoro::Task<std::optional<QString>> pageVersion(qint64 trackID, const FeedSession &session, Settings settings);

} // namespace MASCatalog

} // namespace quillmoss
