#include "feeds/SourcesList.h"

#include "core/Async.h"
#include "core/Base64.h"
#include "core/JsonObjectMap.h"
#include "core/KeptFile.h"
#include "core/ParseLimit.h"
#include "core/Regex.h"
#include "core/SuccessfulAnswer.h"
#include "core/TextCase.h"
#include "core/Url.h"
#include "core/Utf8Text.h"
#include "feeds/FeedSession.h"
#include "feeds/FeedsLog.h"
#include "feeds/FileGroup.h"
#include "platform/Ed25519KeyPair.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>

#include <chrono>

#ifndef QUILLMOSS_SOURCES_PUBLIC_KEY
#error "QUILLMOSS_SOURCES_PUBLIC_KEY must be set by the build"
#endif

namespace quillmoss {

namespace {

const QString documentName = QStringLiteral("sources.json");
const QString signatureName = QStringLiteral("sources.json.sig");

// Standard base64 with whitespace around it; nothing when the bytes are not UTF-8 or the
// text is not base64.
std::optional<QByteArray> decodeTrimmedBase64(const QByteArray &bytes)
{
    const std::optional<QString> text = utf8Text(bytes);
    if (!text)
        return std::nullopt;
    return decodeBase64(QStringView(*text).trimmed());
}

bool verifies(const QByteArray &document, const QByteArray &signatureText, const QString &publicKeyText)
{
    const std::optional<QByteArray> signature = decodeTrimmedBase64(signatureText);
    const std::optional<QByteArray> publicKey = decodeTrimmedBase64(publicKeyText.toUtf8());
    return signature && publicKey && Ed25519KeyPair::verify(*signature, document, *publicKey);
}

QMap<QString, SourcesList::Entry> decodeApps(JsonDecoder &in)
{
    return in.required(u"apps", jsonRead::objectMap(jsonRead::record(SourcesList::decodeEntry)));
}

// Whether `limit` ended the reading of a downloaded list; said once, unless the check was
// cancelled.
bool stoppedBy(const ParseLimit &limit)
{
    if (!limit.reached())
        return false;
    if (!limit.isCancelled())
        qCWarning(lcFeeds) << "the sources list was not read within its time";
    return true;
}

std::optional<SourcesList::Entries> decode(const QByteArray &document, const ParseLimit &limit)
{
    // The JSON reader takes the document in one go; the limit is looked at once it is done.
    Result<QMap<QString, SourcesList::Entry>, DecodeError> apps = decodeRecord(document, decodeApps);
    if (!apps) {
        qCWarning(lcFeeds).noquote() << "the sources list is signed but not readable:" << apps.error().message();
        return std::nullopt;
    }
    if (stoppedBy(limit))
        return std::nullopt;
    SourcesList::Entries entries;
    for (auto app = apps->cbegin(); app != apps->cend(); ++app)
        entries.insert(lowercased(app.key()), app.value());
    return entries;
}

// The entries of a document whose signature verifies, read within `limit`.
std::optional<SourcesList::Entries> verifiedEntries(const QByteArray &document, const QByteArray &signature,
                                                    const QString &publicKey, const ParseLimit &limit = {})
{
    if (!verifies(document, signature, publicKey)) {
        qCWarning(lcFeeds) << "the sources list does not match its signature and is not used";
        return std::nullopt;
    }
    if (stoppedBy(limit))
        return std::nullopt;
    return decode(document, limit);
}

HttpRequest listRequest(const QUrl &url, const CancelToken &cancel)
{
    HttpRequest request;
    request.url = url;
    request.userAgent = QStringLiteral("Quillmoss/1.0");
    request.idleTimeout = std::chrono::seconds(15);
    request.totalTimeout = FeedSession::totalTimeout;
    request.cancel = cancel;
    return request;
}

} // namespace

QString SourcesList::builtInPublicKey()
{
    return QStringLiteral(QUILLMOSS_SOURCES_PUBLIC_KEY);
}

QUrl SourcesList::defaultDocumentUrl()
{
    return QUrl(QStringLiteral("https://quillmoss.app/sources.json"));
}

SourcesList::SourcesList(HttpClient &client, const Clock &clock, const UserFolders &folders, QString publicKey,
                         QUrl documentUrl)
    : m_client(&client)
    , m_clock(&clock)
    , m_folder(folders.applicationSupport())
    , m_publicKey(std::move(publicKey))
    , m_documentUrl(std::move(documentUrl))
{}

QCoro::Task<void> SourcesList::load(bool force, CancelToken cancel)
{
    if (!force && isFresh()) {
        if (std::optional<Entries> local = readVerified()) {
            m_entries = std::move(*local);
            co_return;
        }
    }
    const auto fallBack = [this] { m_entries = readVerified().value_or(Entries()); };

    HttpRequest documentRequest = listRequest(m_documentUrl, cancel);
    const std::optional<QByteArray> document = co_await fetch(std::move(documentRequest));
    if (!document) {
        fallBack();
        co_return;
    }
    QUrl signatureUrl = m_documentUrl;
    signatureUrl.setPath(m_documentUrl.path() + QStringLiteral(".sig"));
    HttpRequest signatureRequest = listRequest(signatureUrl, cancel);
    // The pair is read once both have come, within what the later request still allows.
    const ParseLimit limit = ParseLimit::forRequest(signatureRequest);
    const std::optional<QByteArray> signature = co_await fetch(std::move(signatureRequest));
    if (!signature) {
        fallBack();
        co_return;
    }
    // A signed list can still be large: checking and reading it, and keeping the copy, which
    // waits for the disk, stay off the calling thread.
    auto read = [document = *document, signature = *signature, publicKey = m_publicKey, limit, folder = m_folder] {
        std::optional<Entries> entries = verifiedEntries(document, signature, publicKey, limit);
        if (entries)
            store(folder, document, signature);
        return entries;
    };
    std::optional<Entries> downloaded = co_await runOffMain(std::move(read));
    if (!downloaded) {
        fallBack();
        co_return;
    }
    m_entries = std::move(*downloaded);
}

std::optional<SourcesList::Entry> SourcesList::entryForBundleID(QStringView bundleID) const
{
    const auto found = m_entries.constFind(lowercased(bundleID));
    if (found == m_entries.cend())
        return std::nullopt;
    return *found;
}

std::optional<QUrl> SourcesList::feedURL(QStringView bundleID) const
{
    const std::optional<Entry> entry = entryForBundleID(bundleID);
    if (!entry || !entry->feed)
        return std::nullopt;
    // The scheme exactly as written: URL parsing would lower-case it.
    const std::optional<QUrl> url = parseUrl(*entry->feed);
    if (!url || !entry->feed->startsWith(u"https:"))
        return std::nullopt;
    return url;
}

std::optional<QUrl> SourcesList::gitHubURL(QStringView bundleID) const
{
    static const QRegularExpression repository = compileRegex(QStringLiteral("^[A-Za-z0-9_.-]+/[A-Za-z0-9_.-]+$"));
    const std::optional<Entry> entry = entryForBundleID(bundleID);
    if (!entry || !entry->github || !repository.match(*entry->github).hasMatch())
        return std::nullopt;
    return parseUrl(QStringLiteral("https://github.com/") + *entry->github);
}

std::optional<TauriFeed::Configuration> SourcesList::tauriConfiguration(QStringView bundleID) const
{
    const std::optional<Entry> entry = entryForBundleID(bundleID);
    if (!entry || !entry->tauri || entry->manual.value_or(false) || !entry->tauri->isUsable())
        return std::nullopt;
    return entry->tauri;
}

SourcesList::Entry SourcesList::decodeEntry(JsonDecoder &in)
{
    Entry e;
    e.name = in.optionalText(u"name");
    e.github = in.optionalText(u"github");
    e.feed = in.optionalText(u"feed");
    e.manual = in.optionalBoolean(u"manual");
    e.betaTagsAreStable = in.optionalBoolean(u"betaTagsAreStable");
    e.tauri = in.optionalRecord(u"tauri", TauriFeed::decodeConfiguration);
    return e;
}

void SourcesList::encodeEntry(JsonEncoder &out, const Entry &e)
{
    out.text(u"name", e.name);
    out.text(u"github", e.github);
    out.text(u"feed", e.feed);
    out.boolean(u"manual", e.manual);
    out.boolean(u"betaTagsAreStable", e.betaTagsAreStable);
    out.record(u"tauri", e.tauri, TauriFeed::encodeConfiguration);
}

QCoro::Task<std::optional<QByteArray>> SourcesList::fetch(HttpRequest request) const
{
    const QUrl url = request.url;
    const Result<HttpResponse, HttpError> response = co_await m_client->fetch(std::move(request));
    if (!isSuccessfulAnswer(response, url, lcFeeds))
        co_return std::nullopt;
    co_return response->body;
}

std::optional<SourcesList::Entries> SourcesList::readVerified() const
{
    if (m_folder.isEmpty())
        return std::nullopt;
    const std::optional<QByteArray> document = readKeptFile(m_folder + u'/' + documentName, lcFeeds);
    const std::optional<QByteArray> signature = readKeptFile(m_folder + u'/' + signatureName, lcFeeds);
    if (!document || !signature)
        return std::nullopt;
    return verifiedEntries(*document, *signature, m_publicKey);
}

bool SourcesList::isFresh() const
{
    if (m_folder.isEmpty())
        return false;
    const QDateTime modified = QFileInfo(m_folder + u'/' + documentName).lastModified();
    return modified.isValid() && modified.msecsTo(m_clock->now()) < qint64(cacheLifeSeconds) * 1000;
}

void SourcesList::store(const QString &folder, const QByteArray &document, const QByteArray &signature)
{
    if (folder.isEmpty())
        return;
    // A copy that cannot be kept costs only a download next time.
    QDir().mkpath(folder);
    // The document goes last: its date is the age of the pair.
    const Result<void, FileError> stored =
        FileGroup::replaceTogether(folder, {{signatureName, signature}, {documentName, document}});
    if (!stored)
        qCWarning(lcFeeds).noquote() << "could not keep a copy of the sources list:" << stored.error().message();
}

} // namespace quillmoss
