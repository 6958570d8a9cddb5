#include "InspectTauri.h"

#include "feeds/GitHubCatalog.h"

#include "core/NetworkHttpClient.h"
#include "feeds/TauriFeed.h"
#include "platform/SystemFacts.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>
#include <qcoro/qcorotask.h>

#include <variant>

using namespace quillmoss;

const char inspectTauriUsage[] =
    R"(      URL is an endpoint template ({{target}}, {{arch}}, {{current_version}}); the endpoints
      are asked in order for this machine (QUILLMOSS_MACHINE overrides it). Prints
      {"answer": "release" | "current" | "unavailable", "release": {...}}.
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

} // namespace

int inspectTauri(const QStringList &arguments)
{
    if (arguments.size() < 3 || arguments.first() != u"--installed")
        return -1;
    const QString installed = arguments.at(1);
    const QStringList endpoints = arguments.mid(2);
    const bool appleSilicon = SystemFacts::fromEnvironment().isAppleSilicon();

    NetworkHttpClient client;
    const TauriFeed::Answer answer = QCoro::waitFor(
        TauriFeed::askEndpoints(endpoints, installed, appleSilicon, false, client, GitHubCatalog::isPrereleaseName));

    QJsonObject result;
    if (const auto *release = std::get_if<TauriFeed::Release>(&answer)) {
        result.insert(QStringLiteral("answer"), QStringLiteral("release"));
        result.insert(QStringLiteral("release"), releaseJson(*release));
    } else {
        const bool current = std::holds_alternative<TauriFeed::Current>(answer);
        result.insert(QStringLiteral("answer"), current ? QStringLiteral("current") : QStringLiteral("unavailable"));
    }
    QTextStream(stdout) << QJsonDocument(result).toJson(QJsonDocument::Indented);
    return 0;
}
