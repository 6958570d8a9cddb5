#include "InspectElectron.h"

#include "core/HttpRequest.h"
#include "core/NetworkHttpClient.h"
#include "core/Url.h"
#include "feeds/ElectronFeed.h"
#include "platform/SystemFacts.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QTextStream>
#include <qcoro/qcorotask.h>

#include <optional>

using namespace quillmoss;

const char inspectElectronUsage[] =
    R"(  electron FILE|URL [--arm64|--intel]
      reads an Electron update feed and chooses its release: FILE is a feed document
      (NAME-mac.yml) or an app's app-update.yml; URL is fetched. The release is chosen for this
      machine (QUILLMOSS_MACHINE overrides it) unless --arm64 or --intel says otherwise. Prints
      {"fields": {...}, "files": [...], "feedURL": ..., "release": {...} | null}. Relative file
      urls resolve next to a fetched URL only, so a FILE's release can only be a file listed
      with an absolute https url.
)";

namespace {

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

std::optional<QByteArray> readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        err() << "quillmoss-inspect: cannot read " << path << ": " << file.errorString() << '\n';
        return std::nullopt;
    }
    QByteArray bytes = file.read(ElectronFeed::maxDocumentBytes + 1);
    if (bytes.size() > ElectronFeed::maxDocumentBytes) {
        err() << "quillmoss-inspect: " << path << " is larger than a feed may be\n";
        return std::nullopt;
    }
    return bytes;
}

std::optional<QByteArray> download(const QUrl &url)
{
    NetworkHttpClient client;
    HttpRequest request;
    request.url = url;
    request.maxBodyBytes = ElectronFeed::maxDocumentBytes;
    request.totalTimeout = std::chrono::seconds(60);
    std::optional<Result<HttpResponse, HttpError>> answer;
    auto run = [&]() -> QCoro::Task<void> { answer.emplace(co_await client.fetch(request)); };
    QCoro::waitFor(run());
    if (!answer->isOk()) {
        err() << "quillmoss-inspect: " << url.toString() << ": " << answer->error().message << '\n';
        return std::nullopt;
    }
    const HttpResponse &response = answer->value();
    if (response.status < 200 || response.status > 299) {
        err() << "quillmoss-inspect: " << url.toString() << ": HTTP status " << response.status << '\n';
        return std::nullopt;
    }
    return response.body;
}

QJsonValue optionalText(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

QJsonValue optionalNumber(const std::optional<qint64> &number)
{
    return number ? QJsonValue(*number) : QJsonValue(QJsonValue::Null);
}

QJsonValue releaseJson(const std::optional<ElectronFeed::Release> &release)
{
    if (!release)
        return QJsonValue::Null;
    return QJsonObject{
        {QStringLiteral("version"), release->version},
        {QStringLiteral("downloadURL"), release->downloadURL.toString(QUrl::FullyEncoded)},
        {QStringLiteral("size"), optionalNumber(release->size)},
        {QStringLiteral("sha512"), optionalText(release->sha512)},
        {QStringLiteral("releaseDate"), release->releaseDate
                                            ? QJsonValue(release->releaseDate->toDateTime().toString(Qt::ISODateWithMs))
                                            : QJsonValue(QJsonValue::Null)},
    };
}

} // namespace

CommandOutcome inspectElectron(const QStringList &arguments)
{
    if (arguments.isEmpty() || arguments.first().startsWith(u"--"))
        return missingArgument(QStringLiteral("FILE|URL"));
    const QString source = arguments.first();
    if (arguments.size() > 2)
        return unexpectedArgument(arguments.at(2));
    bool appleSilicon = false;
    if (arguments.size() == 1)
        appleSilicon = SystemFacts::fromEnvironment().isAppleSilicon();
    else if (arguments.at(1) == u"--arm64")
        appleSilicon = true;
    else if (arguments.at(1) != u"--intel")
        return unexpectedArgument(arguments.at(1));

    // Anything written with a scheme is an address; the client refuses what is not http(s).
    const bool isAddress = source.contains(u"://");
    const std::optional<QUrl> documentURL =
        isAddress ? parseUrl(source) : std::optional(QUrl::fromLocalFile(QFileInfo(source).absoluteFilePath()));
    if (!documentURL) {
        err() << "quillmoss-inspect: not a URL: " << source << '\n';
        return 1;
    }
    const auto bytes = isAddress ? download(*documentURL) : readFile(source);
    if (!bytes)
        return 1;
    const QString text = QString::fromUtf8(*bytes);

    QJsonObject fields;
    const QMap<QString, QString> topLevel = ElectronFeed::topLevelFields(text);
    for (auto field = topLevel.cbegin(); field != topLevel.cend(); ++field)
        fields.insert(field.key(), field.value());
    QJsonArray files;
    for (const ElectronFeed::FileEntry &entry : ElectronFeed::fileEntries(text)) {
        files.append(QJsonObject{
            {QStringLiteral("url"), entry.url},
            {QStringLiteral("sha512"), optionalText(entry.sha512)},
            {QStringLiteral("size"), optionalNumber(entry.size)},
        });
    }
    const auto feedURL = ElectronFeed::feedURL(text);
    const QJsonObject result{
        {QStringLiteral("fields"), fields},
        {QStringLiteral("files"), files},
        {QStringLiteral("feedURL"),
         feedURL ? QJsonValue(feedURL->toString(QUrl::FullyEncoded)) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("release"), releaseJson(ElectronFeed::release(text, *documentURL, appleSilicon))},
    };
    QTextStream(stdout) << QJsonDocument(result).toJson(QJsonDocument::Indented);
    return 0;
}
