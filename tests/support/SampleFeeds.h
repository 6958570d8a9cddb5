#pragma once

#include "records/RecordEnums.h"
#include "support/LoopbackHttpsServer.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>

#include <optional>
#include <utility>

namespace quillmoss::test {

// An update the check of the sample Mac should find.
struct SampleUpdate {
    QString bundleIdentifier;
    UpdateSource via = UpdateSource::unknown;
    QString version;
    // Offered for a manual install only: the installed bundle carries no developer seal.
    bool manual = false;
    // As the feed, the listing or a HEAD request of the download tells it to an Apple silicon
    // Mac; a manual update has none.
    std::optional<qint64> downloadSize;
};

// The published side of the sample Mac: every feed and catalogue its apps are checked
// against, served from one loopback HTTPS server. Appcasts with and without an update (one
// reached only through the sources list), an Electron feed, a Tauri endpoint that only the
// signed sources list names, a GitHub project's release feed, asset list and release page, a
// small cask index, and App Store lookup answers. SampleMac::write given origin() makes the
// apps point here; a checker reaches the rest through the addresses below.
class SampleFeeds
{
public:
    SampleFeeds();
    SampleFeeds(const SampleFeeds &) = delete;
    SampleFeeds &operator=(const SampleFeeds &) = delete;

    // "https://127.0.0.1:PORT"
    QUrl origin() const;

    // The signed sources list and the Ed25519 key (standard base64) it verifies with.
    QUrl sourcesListUrl() const;
    QString sourcesPublicKey() const { return m_sourcesPublicKey; }
    // The cask index host, with its port, as the index loader takes it.
    QString caskIndexHost() const;
    // Where GitHub projects' pages are read from.
    QUrl gitHubOrigin() const { return origin(); }
    // The App Store's lookup address and the origin of its web pages.
    QUrl appStoreLookupUrl() const;
    QUrl appStorePageOrigin() const { return origin(); }

    // The updates a check of the sample Mac finds, at least one from every kind of source.
    static QList<SampleUpdate> expectedUpdates();

    // The path and size of every download the feeds offer, as a HEAD request answers them.
    static QList<std::pair<QString, qint64>> downloadSizes();

    // Answers a GET of `path` with `body`; a HEAD of a listed download still answers its
    // listed size.
    void serve(const QString &path, const QByteArray &body);

    // Every request the server received so far, in order of arrival.
    QList<LoopbackRequest> requests() const { return m_server.requests(); }

    // An appcast whose one release is `version`, downloaded from `download`.
    static QByteArray appcast(const QString &version, const QUrl &download);

private:
    QUrl at(const QString &path) const;
    void routeFeeds();

    LoopbackHttpsServer m_server;
    QString m_sourcesPublicKey;
};

} // namespace quillmoss::test
