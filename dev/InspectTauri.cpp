#include "InspectTauri.h"

#include "InspectInput.h"

#include "checker/UpdateChecker.h"
#include "core/NetworkHttpClient.h"
#include "core/Result.h"
#include "feeds/GitHubCatalog.h"
#include "feeds/TauriFeed.h"
#include "platform/SystemFacts.h"
#include "records/InstalledApp.h"
#include "records/RecordCodec.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QTextStream>
#include <qcoro/qcorotask.h>

#include <optional>
#include <variant>

using namespace quillmoss;

const char inspectTauriUsage[] =
    R"(  tauri --installed V URL...
      asks Tauri update endpoints in order for this machine (QUILLMOSS_MACHINE overrides it);
      URL is an endpoint template ({{target}}, {{arch}}, {{current_version}}). Prints
      {"answer": "release" | "current" | "unavailable", "release": {...}}.
)";

const char inspectTauriFileUsage[] =
    R"(  tauri-file FILE --installed V [--arm64|--intel]
      reads a Tauri update manifest as an endpoint's 200 answer, for this machine unless --arm64
      or --intel says otherwise. Prints {"answer": "release" | "unavailable", "release": {...} |
      null, "update": {...} | null}: the update is the record of what the update check offers
      an app at version V before it looks at the app's seal and the download's size; null when
      the release is not newer or is a pre-release. That app is a stand-in (identifier
      com.example.inspected, name "Inspected", path /Applications/Inspected.app) whose Tauri
      settings carry no public key (so tauriPublicKey is "") and follow no beta channels.
)";

namespace {

QJsonObject releaseJson(const TauriFeed::Release &release)
{
    QJsonObject object{
        {QStringLiteral("version"), release.version},
        {QStringLiteral("downloadURL"), release.downloadURL.toString(QUrl::FullyEncoded)},
        {QStringLiteral("signature"), release.signature},
        {QStringLiteral("prerelease"), release.prerelease},
    };
    if (release.notes)
        object.insert(QStringLiteral("notes"), *release.notes);
    if (release.publishedAt)
        object.insert(QStringLiteral("publishedAt"), release.publishedAt->toDateTime().toString(Qt::ISODateWithMs));
    return object;
}

QString answerName(const TauriFeed::Answer &answer)
{
    if (std::holds_alternative<TauriFeed::Release>(answer))
        return QStringLiteral("release");
    if (std::holds_alternative<TauriFeed::Current>(answer))
        return QStringLiteral("current");
    return QStringLiteral("unavailable");
}

void print(const QJsonObject &object)
{
    QTextStream(stdout) << QJsonDocument(object).toJson(QJsonDocument::Indented);
}

struct FileOptions {
    QString path;
    QString installed;
    bool appleSilicon = SystemFacts::fromEnvironment().isAppleSilicon();
};

Result<FileOptions, WrongArguments> readFileOptions(const QStringList &arguments)
{
    FileOptions options;
    bool installedGiven = false;
    bool architectureGiven = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (argument == u"--installed") {
            if (i + 1 >= arguments.size())
                return fail(missingValue(argument));
            options.installed = arguments[++i];
            installedGiven = true;
        } else if (argument == u"--arm64" || argument == u"--intel") {
            if (architectureGiven)
                return fail(WrongArguments{QStringLiteral("give --arm64 or --intel once")});
            architectureGiven = true;
            options.appleSilicon = argument == u"--arm64";
        } else if (!argument.startsWith(u"--") && options.path.isEmpty()) {
            options.path = argument;
        } else {
            return fail(unexpectedArgument(argument));
        }
    }
    if (options.path.isEmpty())
        return fail(missingArgument(QStringLiteral("FILE")));
    if (!installedGiven)
        return fail(missingOption(QStringLiteral("--installed V")));
    return options;
}

// The app the update is offered to; the candidate reads only its version.
InstalledApp standInApp(const QString &version)
{
    InstalledApp app;
    app.bundleIdentifier = QStringLiteral("com.example.inspected");
    app.name = QStringLiteral("Inspected");
    app.path = QUrl::fromLocalFile(QStringLiteral("/Applications/Inspected.app"));
    app.shortVersion = version;
    app.source = UpdateSource::tauriFeed;
    return app;
}

} // namespace

CommandOutcome inspectTauri(const QStringList &arguments)
{
    if (arguments.isEmpty() || arguments.first() != u"--installed")
        return missingOption(QStringLiteral("--installed V"));
    if (arguments.size() < 2)
        return missingValue(arguments.first());
    if (arguments.size() < 3)
        return missingArgument(QStringLiteral("URL"));
    const QString installed = arguments.at(1);
    const QStringList endpoints = arguments.mid(2);
    const bool appleSilicon = SystemFacts::fromEnvironment().isAppleSilicon();

    NetworkHttpClient client;
    const TauriFeed::Answer answer = QCoro::waitFor(
        TauriFeed::askEndpoints(endpoints, installed, appleSilicon, false, client, GitHubCatalog::isPrereleaseName));

    QJsonObject result{{QStringLiteral("answer"), answerName(answer)}};
    if (const auto *release = std::get_if<TauriFeed::Release>(&answer))
        result.insert(QStringLiteral("release"), releaseJson(*release));
    print(result);
    return 0;
}

CommandOutcome inspectTauriFile(const QStringList &arguments)
{
    const auto options = readFileOptions(arguments);
    if (!options)
        return options.error();
    // One byte past the cap is enough for the reader to refuse the file as it refuses a body
    // that large.
    const std::optional<QByteArray> body = readInputFile(options->path, TauriFeed::maxBodyBytes + 1);
    if (!body)
        return 1;

    const std::optional<TauriFeed::Release> release =
        TauriFeed::release(*body, options->appleSilicon, false, GitHubCatalog::isPrereleaseName);
    const TauriFeed::Answer answer = release ? TauriFeed::Answer(*release) : TauriFeed::Unavailable{};
    const std::optional<AvailableUpdate> update =
        release ? UpdateChecker().tauriCandidate(standInApp(options->installed), *release, TauriFeed::Configuration())
                : std::nullopt;
    print({{QStringLiteral("answer"), answerName(answer)},
           {QStringLiteral("release"), release ? QJsonValue(releaseJson(*release)) : QJsonValue(QJsonValue::Null)},
           {QStringLiteral("update"),
            update ? QJsonValue(encodeRecord(*update, encodeAvailableUpdate)) : QJsonValue(QJsonValue::Null)}});
    return 0;
}
