#pragma once

#include "core/CancelToken.h"
#include "core/ParseLimit.h"
#include "core/RawEnum.h"
#include "core/Result.h"
#include "feeds/RawAppcastItem.h"
#include "platform/SystemFacts.h"
#include "records/AvailableUpdate.h"
#include "records/BlockedUpdate.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace quillmoss {

class FeedSession;

// Reading an appcast and choosing the release it offers this Mac.
namespace AppcastFetcher {

enum class FetchError {
    // The request failed in transport: no network, unknown host, time-out...
    offline,
    // Not an HTTP answer, a status other than 2xx, 429 and 5xx, or an address or body the
    // program refuses to fetch.
    badResponse,
    // 429 or 5xx.
    serverTrouble,
    // The document holds no item at all.
    notAnAppcast,
    // The document is refused before it is read: an element carries more attributes than
    // XmlGuard allows (or it declares an internal DTD subset), so reading it could take minutes.
    // Also a document not read before its request's whole-request limit ran out.
    unreadable,
    // The selection offers no update (raised by callers that need one).
    noUsableItem,
    // The caller's task was cancelled; not an answer about the feed.
    cancelled,
};

struct Selection {
    // The release to offer, older, equal or newer than what is installed: the caller decides.
    std::optional<AvailableUpdate> update;
    // The newest release, when this Mac cannot run it.
    std::optional<BlockedUpdate> blocked;
};

// Feeds larger than this are refused while they stream.
inline constexpr qint64 maxFeedBytes = 16LL * 1024 * 1024;

// Every item of the document in order; a document that is not XML or breaks off gives the
// items finished before the fault. Documents with a DTD, and those XmlGuard refuses, are
// refused outright (no items), and so is a document still being read when `limit` is reached.
std::vector<RawAppcastItem> parse(const QByteArray &document, const QUrl &feedURL, const ParseLimit &limit = {});

// "15.1.0"
QString osVersionText(MacOSVersion version);

// True when `a` is a newer release than `b`.
bool isNewerItem(const RawAppcastItem &a, const RawAppcastItem &b);
// Newest first; items not ordered either way keep their feed order.
void sortNewestFirst(std::vector<RawAppcastItem> &items);

// The release this Mac is offered and the newest one it cannot run. `channel` is the app's
// update channel; `installedBuild` picks a delta. Fails only with notAnAppcast or unreadable,
// which is also the answer when `limit` is reached before the choice is made.
Result<Selection, FetchError> select(const QByteArray &document, const QUrl &feedURL, MacOSVersion os,
                                     const std::optional<QString> &channel,
                                     const std::optional<QString> &installedBuild, bool isAppleSilicon,
                                     const ParseLimit &limit = {});
// The same on items already read.
Selection select(std::vector<RawAppcastItem> items, MacOSVersion os, const std::optional<QString> &channel,
                 const std::optional<QString> &installedBuild, bool isAppleSilicon);

// The feed's body, fetched once through the session (http or https only, at most
// maxFeedBytes), or why not.
QCoro::Task<Result<QByteArray, FetchError>> fetchDocument(const FeedSession &session, QUrl feedURL,
                                                          CancelToken cancel = {});
// fetchDocument, then select with the session's processor kind, off the calling thread and
// within what is left of the request's whole-request limit. A cancelled task fails with
// cancelled.
QCoro::Task<Result<Selection, FetchError>> fetch(const FeedSession &session, QUrl feedURL, MacOSVersion os,
                                                 std::optional<QString> channel, std::optional<QString> installedBuild,
                                                 CancelToken cancel = {});

} // namespace AppcastFetcher

template <>
struct EnumCases<AppcastFetcher::FetchError> {
    using E = AppcastFetcher::FetchError;
    static constexpr std::array<std::pair<E, const char16_t *>, 7> table = {{
        {E::offline, u"offline"},
        {E::badResponse, u"badResponse"},
        {E::serverTrouble, u"serverTrouble"},
        {E::notAnAppcast, u"notAnAppcast"},
        {E::unreadable, u"unreadable"},
        {E::noUsableItem, u"noUsableItem"},
        {E::cancelled, u"cancelled"},
    }};
};

} // namespace quillmoss
