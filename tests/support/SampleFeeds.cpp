#include "support/SampleFeeds.h"

#include "support/SigningKey.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

namespace quillmoss::test {

namespace {

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray electronFeed()
{
    return QByteArrayLiteral("version: 0.9.0\n"
                             "files:\n"
                             "  - url: Slate-0.9.0-arm64-mac.zip\n"
                             "    sha512: c2xhdGUtYXJt\n"
                             "    size: 91234567\n"
                             "  - url: Slate-0.9.0-x64-mac.zip\n"
                             "    sha512: c2xhdGUteDY0\n"
                             "    size: 95234567\n"
                             "path: Slate-0.9.0-arm64-mac.zip\n"
                             "releaseDate: '2026-11-18T09:30:00.000Z'\n");
}

QByteArray tauriManifest(const SigningKey &key, const QUrl &origin)
{
    const auto asset = [&](const char *file) {
        QUrl url = origin;
        url.setPath(QStringLiteral("/tauripad/download/") + QString::fromLatin1(file));
        return QJsonObject{{QStringLiteral("url"), url.toString()},
                           {QStringLiteral("signature"),
                            key.minisignSignature(file, "timestamp:1763632800\tfile:Tauripad.app.tar.gz")}};
    };
    return compact({{QStringLiteral("version"), QStringLiteral("2.1.0")},
                    {QStringLiteral("notes"), QStringLiteral("Tabs, and a faster start.")},
                    {QStringLiteral("pub_date"), QStringLiteral("2026-11-20T10:00:00Z")},
                    {QStringLiteral("platforms"),
                     QJsonObject{{QStringLiteral("darwin-aarch64"), asset("Tauripad_aarch64.app.tar.gz")},
                                 {QStringLiteral("darwin-x86_64"), asset("Tauripad_x64.app.tar.gz")}}}});
}

// A GitHub project's release feed on `origin` whose releases are `tags`, newest first.
QByteArray releaseFeed(const QUrl &origin, const QString &project, const QStringList &tags)
{
    const QByteArray site = origin.toEncoded(QUrl::StripTrailingSlash | QUrl::RemovePath);
    QByteArray feed = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<feed xmlns=\"http://www.w3.org/2005/Atom\">\n"
                      "<title>Release notes from "
                      + project.toUtf8() + "</title>\n";
    for (const QString &tag : tags) {
        feed += "<entry>\n<updated>2026-11-15T12:00:00Z</updated>\n"
                "<link rel=\"alternate\" type=\"text/html\" href=\""
                + site + '/' + project.toUtf8() + "/releases/tag/" + tag.toUtf8() + "\"/>\n<title>" + tag.toUtf8()
                + "</title>\n<content type=\"html\">&lt;p&gt;Fixes.&lt;/p&gt;</content>\n</entry>\n";
    }
    return feed + "</feed>\n";
}

QByteArray assetList(const QString &project, const QString &tag, const QStringList &files)
{
    QByteArray html = "<div data-view-component=\"true\"><ul>";
    for (const QString &file : files) {
        html += "<li><a href=\"/" + project.toUtf8() + "/releases/download/" + tag.toUtf8() + '/' + file.toUtf8()
                + "\" rel=\"nofollow\">" + file.toUtf8() + "</a></li>";
    }
    return html + "<li><a href=\"/" + project.toUtf8() + "/archive/refs/tags/" + tag.toUtf8()
           + ".zip\">Source code</a></li></ul></div>";
}

QByteArray cask(const QString &token, const QString &name, const QString &version, const QString &bundleID,
                const QUrl &origin)
{
    QUrl home = origin;
    home.setPath(u'/' + token + u'/');
    QUrl download = origin;
    download.setPath(QStringLiteral("/%1/%2-%3.dmg").arg(token, name, version));
    const QJsonArray artifacts{
        QJsonObject{{QStringLiteral("uninstall"), QJsonArray{QJsonObject{{QStringLiteral("quit"), bundleID}}}}},
        QJsonObject{{QStringLiteral("app"), QJsonArray{name + QStringLiteral(".app")}}},
    };
    return compact({{QStringLiteral("token"), token},
                    {QStringLiteral("full_token"), token},
                    {QStringLiteral("tap"), QStringLiteral("homebrew/cask")},
                    {QStringLiteral("name"), QJsonArray{name}},
                    {QStringLiteral("homepage"), home.toString()},
                    {QStringLiteral("url"), download.toString()},
                    {QStringLiteral("version"), version},
                    {QStringLiteral("sha256"), QString(64, u'5')},
                    {QStringLiteral("artifacts"), artifacts},
                    {QStringLiteral("auto_updates"), QJsonValue::Null},
                    {QStringLiteral("deprecated"), false},
                    {QStringLiteral("disabled"), false}});
}

QByteArray caskIndex(const QUrl &origin)
{
    const QByteArrayList casks{
        cask(QStringLiteral("sketchpad"), QStringLiteral("Sketchpad"), QStringLiteral("5.2"),
             QStringLiteral("com.example.sketchpad"), origin),
        // The maker's own build of an app that Setapp keeps: it only tells that the maker has moved on.
        cask(QStringLiteral("timekeep"), QStringLiteral("Timekeep"), QStringLiteral("2.0"),
             QStringLiteral("com.example.timekeep"), origin),
        cask(QStringLiteral("legacytool"), QStringLiteral("Legacytool"), QStringLiteral("9.0"),
             QStringLiteral("com.example.legacytool"), origin),
    };
    return '[' + casks.join(',') + ']';
}

QByteArray sourcesList(const SigningKey &tauriKey, const QUrl &origin)
{
    QUrl mapmakerFeed = origin;
    mapmakerFeed.setPath(QStringLiteral("/mapmaker/appcast.xml"));
    const QString endpoint = origin.toString() + QStringLiteral("/tauripad/{{target}}/{{arch}}/{{current_version}}");
    const QJsonObject apps{
        {QStringLiteral("com.example.mapmaker"), QJsonObject{{QStringLiteral("name"), QStringLiteral("Mapmaker")},
                                                             {QStringLiteral("feed"), mapmakerFeed.toString()}}},
        {QStringLiteral("com.example.tauripad"),
         QJsonObject{
             {QStringLiteral("name"), QStringLiteral("Tauripad")},
             {QStringLiteral("tauri"), QJsonObject{{QStringLiteral("endpoints"), QJsonArray{endpoint}},
                                                   {QStringLiteral("publicKey"), tauriKey.minisignPublicKey()}}}}},
        {QStringLiteral("com.example.consoletool"),
         QJsonObject{{QStringLiteral("name"), QStringLiteral("Consoletool")},
                     {QStringLiteral("github"), QStringLiteral("example/consoletool")}}},
    };
    return compact({{QStringLiteral("apps"), apps}});
}

// The lookup service's answers by bundle identifier (lower-cased); unknown apps get an empty
// result list, as the service gives them.
QHash<QString, QByteArray> storeListings(const QUrl &origin)
{
    QUrl product = origin;
    product.setPath(QStringLiteral("/us/app/storewriter/id1450000001"));
    const QJsonObject storewriter{{QStringLiteral("kind"), QStringLiteral("mac-software")},
                                  {QStringLiteral("bundleId"), QStringLiteral("com.example.storewriter")},
                                  {QStringLiteral("version"), QStringLiteral("7.2")},
                                  {QStringLiteral("trackId"), 1450000001},
                                  {QStringLiteral("trackViewUrl"), product.toString()},
                                  {QStringLiteral("minimumOsVersion"), QStringLiteral("12.0")},
                                  {QStringLiteral("fileSizeBytes"), QStringLiteral("48213760")}};
    const QJsonObject pocketgame{
        {QStringLiteral("kind"), QStringLiteral("software")},
        {QStringLiteral("bundleId"), QStringLiteral("com.example.pocketgame")},
        {QStringLiteral("version"), QStringLiteral("3.3")},
        {QStringLiteral("trackId"), 1450000002},
        {QStringLiteral("supportedDevices"),
         QJsonArray{QStringLiteral("iPhone15-iPhone15"), QStringLiteral("MacDesktop-MacDesktop")}},
        {QStringLiteral("fileSizeBytes"), QStringLiteral("181403648")}};
    const auto answer = [](const QJsonObject &listing) {
        return compact({{QStringLiteral("resultCount"), 1}, {QStringLiteral("results"), QJsonArray{listing}}});
    };
    return {{QStringLiteral("com.example.storewriter"), answer(storewriter)},
            {QStringLiteral("com.example.pocketgame"), answer(pocketgame)}};
}

} // namespace

SampleFeeds::SampleFeeds()
{
    routeFeeds();
}

QUrl SampleFeeds::origin() const
{
    QUrl url = m_server.url(QStringLiteral("/"));
    url.setPath(QString());
    return url;
}

QUrl SampleFeeds::at(const QString &path) const
{
    return m_server.url(path);
}

QUrl SampleFeeds::sourcesListUrl() const
{
    return at(QStringLiteral("/sources.json"));
}

QString SampleFeeds::caskIndexHost() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_server.port());
}

QUrl SampleFeeds::appStoreLookupUrl() const
{
    return at(QStringLiteral("/lookup"));
}

QList<SampleUpdate> SampleFeeds::expectedUpdates()
{
    return {
        {QStringLiteral("com.example.notekeeper"), UpdateSource::sparkle, QStringLiteral("2.1"), false, 24117248},
        {QStringLiteral("com.example.mapmaker"), UpdateSource::sparkle, QStringLiteral("3.3"), true, std::nullopt},
        {QStringLiteral("com.example.storewriter"), UpdateSource::macAppStore, QStringLiteral("7.2"), false, 48213760},
        {QStringLiteral("com.example.slate"), UpdateSource::electronFeed, QStringLiteral("0.9.0"), false, 91234567},
        {QStringLiteral("com.example.tauripad"), UpdateSource::tauriFeed, QStringLiteral("2.1.0"), false, 18350080},
        {QStringLiteral("com.example.chatter"), UpdateSource::github, QStringLiteral("1.43.0"), false, 152043520},
        {QStringLiteral("com.example.sketchpad"), UpdateSource::homebrew, QStringLiteral("5.2"), false, 63963136},
    };
}

QList<std::pair<QString, qint64>> SampleFeeds::downloadSizes()
{
    return {
        {QStringLiteral("/notekeeper/Notekeeper-2.1.zip"), 24117248},
        {QStringLiteral("/slate/Slate-0.9.0-arm64-mac.zip"), 91234567},
        {QStringLiteral("/slate/Slate-0.9.0-x64-mac.zip"), 95234567},
        {QStringLiteral("/tauripad/download/Tauripad_aarch64.app.tar.gz"), 18350080},
        {QStringLiteral("/tauripad/download/Tauripad_x64.app.tar.gz"), 19398656},
        {QStringLiteral("/example/chatter/releases/download/v1.43.0/Chatter-1.43.0-universal.dmg"), 152043520},
        {QStringLiteral("/sketchpad/Sketchpad-5.2.dmg"), 63963136},
    };
}

void SampleFeeds::serve(const QString &path, const QByteArray &body)
{
    m_server.route("GET", path, [body](const LoopbackRequest &) { return LoopbackResponse(200, body); });
}

QByteArray SampleFeeds::appcast(const QString &version, const QUrl &download)
{
    const QString item =
        QStringLiteral(
            "<item><title>Version %1</title>"
            "<pubDate>Mon, 16 Nov 2026 10:00:00 +0000</pubDate>"
            "<sparkle:version>%1</sparkle:version><sparkle:shortVersionString>%1</sparkle:shortVersionString>"
            "<sparkle:minimumSystemVersion>11.0</sparkle:minimumSystemVersion>"
            "<enclosure url=\"%2\" length=\"24117248\" type=\"application/octet-stream\" "
            "sparkle:edSignature=\"c2FtcGxlIHNpZ25hdHVyZQ==\"/></item>\n")
            .arg(version.toHtmlEscaped(), download.toString(QUrl::FullyEncoded).toHtmlEscaped());
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                           "<rss version=\"2.0\" xmlns:sparkle=\"https://example.com/xml-namespaces/appcast\">\n"
                           "<channel><title>Releases</title>\n")
            + item + QStringLiteral("</channel></rss>\n"))
        .toUtf8();
}

void SampleFeeds::routeFeeds()
{
    const QUrl base = origin();
    const auto serve = [&](const QString &path, const QByteArray &body) {
        m_server.route(path, LoopbackResponse(200, body));
    };
    const auto appcastAt = [&](const QString &path, const char *version, const QString &download) {
        serve(path, appcast(QString::fromLatin1(version), at(download)));
    };

    // Downloads are only ever asked for their size: a HEAD request answers the length.
    const auto download = [&](const QString &path, qint64 size) {
        m_server.route("HEAD", path, [size](const LoopbackRequest &) {
            LoopbackResponse response(200);
            response.headers.set("Content-Length", QByteArray::number(size));
            return response;
        });
    };
    for (const auto &[path, size] : downloadSizes())
        download(path, size);

    appcastAt(QStringLiteral("/notekeeper/appcast.xml"), "2.1", QStringLiteral("/notekeeper/Notekeeper-2.1.zip"));
    appcastAt(QStringLiteral("/syncagent/feed.xml"), "4.2", QStringLiteral("/syncagent/Syncagent-4.2.zip"));
    appcastAt(QStringLiteral("/mapmaker/appcast.xml"), "3.3", QStringLiteral("/mapmaker/Mapmaker-3.3.zip"));
    // Never asked: the App Store decides for a store copy, whatever feed it names.
    appcastAt(QStringLiteral("/storewriter/appcast.xml"), "9.0", QStringLiteral("/storewriter/Storewriter-9.0.zip"));

    serve(QStringLiteral("/slate/latest-mac.yml"), electronFeed());

    const SigningKey tauriKey;
    const QByteArray manifest = tauriManifest(tauriKey, base);
    serve(QStringLiteral("/tauripad/darwin/aarch64/2.0.1"), manifest);
    serve(QStringLiteral("/tauripad/darwin/x86_64/2.0.1"), manifest);

    const QString chatter = QStringLiteral("example/chatter");
    serve(QStringLiteral("/example/chatter/releases.atom"),
          releaseFeed(base, chatter, {QStringLiteral("v1.43.0"), QStringLiteral("v1.42.0")}));
    serve(QStringLiteral("/example/chatter/releases/expanded_assets/v1.43.0"),
          assetList(chatter, QStringLiteral("v1.43.0"),
                    {QStringLiteral("Chatter-1.43.0-universal.dmg"), QStringLiteral("Chatter-1.43.0-win.exe")}));
    serve(QStringLiteral("/example/chatter/releases/tag/v1.43.0"), "<html><span>Latest</span></html>");
    const QString consoletool = QStringLiteral("example/consoletool");
    serve(QStringLiteral("/example/consoletool/releases.atom"),
          releaseFeed(base, consoletool, {QStringLiteral("v2.4")}));
    serve(QStringLiteral("/example/consoletool/releases/expanded_assets/v2.4"),
          assetList(consoletool, QStringLiteral("v2.4"), {QStringLiteral("Consoletool-2.4.zip")}));
    serve(QStringLiteral("/example/consoletool/releases/tag/v2.4"), "<html><span>Latest</span></html>");

    serve(QStringLiteral("/api/cask.json"), caskIndex(base));

    const SigningKey sourcesKey;
    const QByteArray sources = sourcesList(tauriKey, base);
    serve(QStringLiteral("/sources.json"), sources);
    serve(QStringLiteral("/sources.json.sig"), sourcesKey.sign(sources).toBase64());
    m_sourcesPublicKey = sourcesKey.publicKeyBase64();

    m_server.route(QStringLiteral("/lookup"), [listings = storeListings(base)](const LoopbackRequest &request) {
        const QString bundleID =
            QUrlQuery(QString::fromUtf8(request.query)).queryItemValue(QStringLiteral("bundleId"), QUrl::FullyDecoded);
        return LoopbackResponse(
            200, listings.value(bundleID.toLower(), QByteArrayLiteral("{\"resultCount\":0,\"results\":[]}")));
    });
}

} // namespace quillmoss::test
