#pragma once

#include "core/CancelToken.h"
#include "core/Clock.h"
#include "core/HttpClient.h"
#include "core/JsonDecoder.h"
#include "core/JsonEncoder.h"
#include "feeds/TauriFeed.h"
#include "platform/UserFolders.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringView>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <optional>

namespace quillmoss {

// The maker's signed list of update-source hints for apps whose source cannot be read from the
// app itself. The list is only ever used after its Ed25519 signature verifies; a verified copy
// is kept as the pair sources.json + sources.json.sig in the Application Support folder and used
// for a day without asking the network, and at any age when a download fails. When nothing
// verified is available the list is empty and every lookup answers nothing.
class SourcesList
{
public:
    struct Entry {
        std::optional<QString> name;
        std::optional<QString> github; // "owner/repo"
        std::optional<QString> feed;   // an appcast address
        std::optional<bool> manual;
        std::optional<bool> betaTagsAreStable;
        std::optional<TauriFeed::Configuration> tauri;

        bool operator==(const Entry &) const = default;
    };
    // Keyed by the lower-cased bundle identifier.
    using Entries = QHash<QString, Entry>;

    static constexpr int cacheLifeSeconds = 86'400;

    // The key that signs the list, as the build sets it: 32 bytes in standard base64.
    static QString builtInPublicKey();
    static QUrl defaultDocumentUrl();

    // `publicKey` is the signing key in standard base64; the signature is fetched from the
    // document's address with ".sig" appended. `client` and `clock` must outlive the list.
    SourcesList(HttpClient &client, const Clock &clock, const UserFolders &folders,
                QString publicKey = builtInPublicKey(), QUrl documentUrl = defaultDocumentUrl());

    // Replaces the entries with the verified list, fetching it unless a verified local copy is
    // younger than a day (and `force` is false). Never fails: the worst outcome is empty. A
    // download is read off the calling thread, within what is left of its request's
    // whole-request limit and until `cancel` fires; one not read by then counts as unreadable.
    QCoro::Task<void> load(bool force, CancelToken cancel = {});

    const Entries &entries() const { return m_entries; }

    // Lookups compare bundle identifiers without regard to case and touch neither disk nor network.
    std::optional<Entry> entryForBundleID(QStringView bundleID) const;
    // The entry's feed when it is an https address.
    std::optional<QUrl> feedURL(QStringView bundleID) const;
    // The repository's page when the entry names it as "owner/repo".
    std::optional<QUrl> gitHubURL(QStringView bundleID) const;
    // The Tauri settings when they are usable and the app is not one to update by hand.
    std::optional<TauriFeed::Configuration> tauriConfiguration(QStringView bundleID) const;

    static Entry decodeEntry(JsonDecoder &in);
    static void encodeEntry(JsonEncoder &out, const Entry &entry);

private:
    QCoro::Task<std::optional<QByteArray>> fetch(HttpRequest request) const;
    std::optional<Entries> readVerified() const;
    bool isFresh() const;
    // Any thread: it waits for the disk.
    static void store(const QString &folder, const QByteArray &document, const QByteArray &signature);

    HttpClient *m_client;
    const Clock *m_clock;
    QString m_folder;
    QString m_publicKey;
    QUrl m_documentUrl;
    Entries m_entries;
};

} // namespace quillmoss
