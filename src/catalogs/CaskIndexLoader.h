#pragma once

#include "catalogs/CaskIndex.h"
#include "core/CancelToken.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <optional>

namespace quillmoss {

class Clock;
class HttpClient;
class UserFolders;

// Fetches Homebrew's cask index, keeping the last good copy as casks.json in our Caches
// folder. The copy is used without asking the network for six hours, and at any age when a
// download fails. Only bytes that read as a cask index are ever written there, so a captive
// portal's page or a cut-off body never replaces a good copy.
class CaskIndexLoader
{
public:
    static constexpr int cacheLifeSeconds = 21'600;

    struct IndexData {
        QByteArray bytes;
        // From a download that succeeded or a copy younger than the cache life.
        bool isFresh = false;
    };

    struct LoadedIndex {
        // Nothing when no bytes were found or they did not read as a cask index.
        std::optional<CaskIndex> index;
        bool isFresh = false;
    };

    static QString defaultHost();

    // `host` may carry a port ("127.0.0.1:8443"). `client`, `clock` and `folders` must outlive
    // the loader.
    CaskIndexLoader(HttpClient &client, const Clock &clock, const UserFolders &folders, QString host = defaultHost());

    const QUrl &caskIndexUrl() const { return m_url; }
    QString cachePath() const;

    // The index bytes, or nothing when neither the network nor the cache has a readable copy
    // to offer. `force` skips the freshness test of the cached copy.
    QCoro::Task<std::optional<IndexData>> loadIndexData(bool force) const;

    // The decoded index, with only the casks that name one of `relevantNames` when given (see
    // CaskIndex::decode). When the copy obtained does not read and `force` was not set, one
    // forced attempt follows; its answer wins when it has bytes at all. Decoding runs off the
    // calling thread; a download must be read within what is left of its request's
    // whole-request limit. Once `cancel` fires nothing more is asked or read, and the answer has
    // no index.
    QCoro::Task<LoadedIndex> load(bool force, std::optional<QSet<QString>> relevantNames = std::nullopt,
                                  CancelToken cancel = {}) const;

private:
    struct Obtained {
        QByteArray bytes;
        std::optional<CaskIndex> index;
        bool isFresh = false;
    };

    QCoro::Task<std::optional<Obtained>> obtain(bool force, std::optional<QSet<QString>> relevantNames,
                                                CancelToken cancel) const;
    QCoro::Task<std::optional<Obtained>> download(std::optional<QSet<QString>> relevantNames, CancelToken cancel) const;
    bool cacheIsYoung() const;
    std::optional<QByteArray> readCache() const;

    HttpClient *m_client;
    const Clock *m_clock;
    QString m_folder;
    QUrl m_url;
};

} // namespace quillmoss
