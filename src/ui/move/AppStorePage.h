#pragma once

#include "catalogs/MASCatalog.h"
#include "move/MoveFile.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <optional>

namespace quillmoss {

class FeedSession;
class UrlOpener;

// Where the App Store page of an app from a move file is looked up and opened. Everything
// referred to must outlive every opening started with it.
struct AppStoreLookup {
    // None: every opening goes straight to the store's search.
    const FeedSession *session = nullptr;
    // The catalogue's lookup service and the origin whose host the store links name.
    MASCatalog::Settings settings;
    // None: nothing opens.
    UrlOpener *urls = nullptr;
};

// The lookup of `bundleID`'s Mac listing; none when the id and the service form no URL. The id
// is escaped like any query value, so an id from another Mac cannot add query items of its own.
std::optional<QUrl> appStoreLookupURL(const QUrl &lookupURL, const QString &bundleID);
// The first result's "trackId" when the answer is an object whose "results" start with an
// object holding an integer one; none for any other answer.
std::optional<qint64> lookupTrackId(const QByteArray &body);
// The store's own links ("macappstore") on the host of the store's web pages: the page of a
// listing, and the search for a name (every character but the unreserved ones escaped); none
// when no URL forms.
std::optional<QUrl> appStorePageURL(const QUrl &pageOrigin, qint64 trackId);
std::optional<QUrl> appStoreSearchURL(const QUrl &pageOrigin, const QString &name);

// Opens `app`'s page in the store when the lookup finds its listing, else the store's search
// for its name. It never fails: a request that does not answer, an answer without a listing
// or an id that forms no lookup all end in the search.
QCoro::Task<void> openAppStorePage(MoveFile::App app, AppStoreLookup lookup);

} // namespace quillmoss
