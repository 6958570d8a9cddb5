#include "InspectAppcast.h"

#include "core/NetworkHttpClient.h"
#include "core/Result.h"
#include "core/Url.h"
#include "feeds/AppcastFetcher.h"
#include "feeds/FeedSession.h"
#include "records/RecordCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>
#include <qcoro/qcorotask.h>

#include <optional>

using namespace quillmoss;

const char inspectAppcastUsage[] =
    R"(  appcast FILE|URL --installed SHORT [--build B] [--channel C] [--mac-version V] [--arm64|--intel]
      reads an appcast and selects its release for this Mac: {"items": [...], "update": ... or
      null, "blocked": ... or null}; the macOS version and processor default to this machine's;
      relative links in a FILE become file: addresses, which are refused
)";

namespace {

struct Options {
    QString source;
    QString installed;
    std::optional<QString> build;
    std::optional<QString> channel;
    SystemFacts facts = SystemFacts::fromEnvironment();
};

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

Result<Options, WrongArguments> readOptions(const QStringList &arguments)
{
    const QStringList valued{QStringLiteral("--installed"), QStringLiteral("--build"), QStringLiteral("--channel"),
                             QStringLiteral("--mac-version")};
    Options options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (valued.contains(argument) && i + 1 >= arguments.size())
            return fail(missingValue(argument));
        if (argument == u"--arm64") {
            options.facts.setMachine(QStringLiteral("arm64"));
        } else if (argument == u"--intel") {
            options.facts.setMachine(QStringLiteral("x86_64"));
        } else if (argument == u"--installed") {
            options.installed = arguments[++i];
        } else if (argument == u"--build") {
            options.build = arguments[++i];
        } else if (argument == u"--channel") {
            options.channel = arguments[++i];
        } else if (argument == u"--mac-version") {
            if (!options.facts.setMacOSVersion(arguments[++i]))
                return fail(WrongArguments{QStringLiteral("%1 is no macOS version").arg(arguments[i])});
        } else if (!argument.startsWith(u"--") && options.source.isEmpty()) {
            options.source = argument;
        } else {
            return fail(unexpectedArgument(argument));
        }
    }
    if (options.source.isEmpty())
        return fail(missingArgument(QStringLiteral("FILE|URL")));
    if (options.installed.isEmpty())
        return fail(missingOption(QStringLiteral("--installed SHORT")));
    return options;
}

void encodeDelta(JsonEncoder &out, const RawDeltaItem &delta)
{
    out.url(u"url", delta.url);
    out.text(u"deltaFrom", delta.deltaFrom);
    out.integer(u"length", delta.length);
    out.text(u"edSignature", delta.edSignature);
}

void encodeItem(JsonEncoder &out, const RawAppcastItem &item)
{
    out.text(u"version", item.version);
    out.text(u"shortVersion", item.shortVersion);
    out.text(u"minimumSystemVersion", item.minimumSystemVersion);
    out.text(u"maximumSystemVersion", item.maximumSystemVersion);
    out.text(u"channel", item.channel);
    out.url(u"enclosureURL", item.enclosureURL);
    out.integer(u"enclosureLength", item.enclosureLength);
    out.text(u"edSignature", item.edSignature);
    out.member(u"deltas", item.deltas, jsonWrite::array(jsonWrite::record(encodeDelta)));
    out.url(u"releaseNotesURL", item.releaseNotesURL);
    out.text(u"descriptionHTML", item.descriptionHTML);
    out.date(u"pubDate", item.pubDate);
    out.boolean(u"isCriticalUpdate", item.isCriticalUpdate);
    out.boolean(u"isInformationalUpdate", item.isInformationalUpdate);
    out.boolean(u"requiresARM64", item.requiresARM64);
}

std::optional<QByteArray> readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        err() << "quillmoss-inspect: cannot read " << path << ": " << file.errorString() << '\n';
        return std::nullopt;
    }
    QByteArray bytes = file.read(AppcastFetcher::maxFeedBytes + 1);
    if (bytes.size() > AppcastFetcher::maxFeedBytes) {
        err() << "quillmoss-inspect: " << path << " is larger than an appcast may be\n";
        return std::nullopt;
    }
    return bytes;
}

std::optional<QByteArray> download(const QUrl &url, const SystemFacts &facts)
{
    NetworkHttpClient client;
    const FeedSession session(client, facts);
    std::optional<Result<QByteArray, AppcastFetcher::FetchError>> answer;
    auto run = [&]() -> QCoro::Task<void> { answer.emplace(co_await AppcastFetcher::fetchDocument(session, url)); };
    QCoro::waitFor(run());
    if (!answer->isOk()) {
        err() << "quillmoss-inspect: " << url.toString() << ": " << rawValue(answer->error()) << '\n';
        return std::nullopt;
    }
    return std::move(*answer).value();
}

} // namespace

CommandOutcome inspectAppcast(const QStringList &arguments)
{
    const auto options = readOptions(arguments);
    if (!options)
        return options.error();
    // Anything written with a scheme is an address; the fetch refuses what is not http(s).
    const bool isAddress = options->source.contains(u"://");
    std::optional<QUrl> feedURL =
        isAddress ? parseUrl(options->source)
                  : std::optional(QUrl::fromLocalFile(QFileInfo(options->source).absoluteFilePath()));
    if (!feedURL) {
        err() << "quillmoss-inspect: not a URL: " << options->source << '\n';
        return 1;
    }
    const auto document = isAddress ? download(*feedURL, options->facts) : readFile(options->source);
    if (!document)
        return 1;

    const auto items = AppcastFetcher::parse(*document, *feedURL);
    const auto selection = AppcastFetcher::select(*document, *feedURL, options->facts.macOSVersion(), options->channel,
                                                  options->build, options->facts.isAppleSilicon());
    QJsonArray itemsJson;
    for (const RawAppcastItem &item : items)
        itemsJson.append(encodeRecord(item, encodeItem));
    QJsonObject result{{QStringLiteral("items"), itemsJson}};
    result.insert(QStringLiteral("update"), QJsonValue::Null);
    result.insert(QStringLiteral("blocked"), QJsonValue::Null);
    if (selection && selection->update)
        result.insert(QStringLiteral("update"), encodeRecord(*selection->update, encodeAvailableUpdate));
    if (selection && selection->blocked)
        result.insert(QStringLiteral("blocked"), encodeRecord(*selection->blocked, encodeBlockedUpdate));
    QTextStream(stdout) << QJsonDocument(result).toJson(QJsonDocument::Indented);
    if (!selection) {
        err() << "quillmoss-inspect: " << options->source << ": " << rawValue(selection.error()) << '\n';
        return 1;
    }
    return 0;
}
