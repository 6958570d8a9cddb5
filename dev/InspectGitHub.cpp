#include "InspectGitHub.h"

#include "core/Utf8Text.h"
#include "feeds/GitHubCatalog.h"
#include "feeds/GitHubReleaseFeed.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QTextStream>

#include <optional>

using namespace quillmoss;

const char inspectGitHubFeedUsage[] =
    R"(  github-feed FILE [OWNER REPO]
      reads a GitHub release feed: FILE is a repository's releases.atom; OWNER and REPO (default
      "owner" "repo") name the releases page an entry without a link falls back to. Prints
      {"candidates": [{"version", "title", "releaseURL", "tag", "prerelease"}...]}.
)";

const char inspectGitHubAssetsUsage[] =
    R"(  github-assets FILE OWNER REPO [APP]
      reads a GitHub release's asset list: FILE is a release's expanded_assets fragment, OWNER and
      REPO the repository's owner and name, APP the app's name (optional); only that repository's
      release downloads are listed. Prints {"assets": [{"path", "installable"}...], "download",
      "delta"} (null when nothing is chosen; the delta as for a single delta, no installed version).
)";

namespace {

// Readers of outside files take at most this much, as the lookup does over the network.
constexpr qint64 maxFileBytes = 16LL * 1024 * 1024;

std::optional<QByteArray> readInput(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        QTextStream(stderr) << "quillmoss-inspect: cannot read " << path << ": " << file.errorString() << '\n';
        return std::nullopt;
    }
    QByteArray bytes = file.read(maxFileBytes + 1);
    if (bytes.size() > maxFileBytes) {
        QTextStream(stderr) << "quillmoss-inspect: " << path << " is larger than 16 MiB\n";
        return std::nullopt;
    }
    return bytes;
}

QJsonValue urlOrNull(const std::optional<QUrl> &url)
{
    return url ? QJsonValue(url->toString(QUrl::FullyEncoded)) : QJsonValue(QJsonValue::Null);
}

void print(const QJsonObject &object)
{
    QTextStream(stdout) << QJsonDocument(object).toJson(QJsonDocument::Indented);
}

} // namespace

CommandOutcome inspectGitHubFeed(const QStringList &arguments)
{
    if (auto wrong = checkPositionals(arguments, u"FILE [OWNER REPO]"))
        return *wrong;
    const QString owner = arguments.size() == 3 ? arguments.at(1) : QStringLiteral("owner");
    const QString repo = arguments.size() == 3 ? arguments.at(2) : QStringLiteral("repo");
    const auto bytes = readInput(arguments.first());
    if (!bytes)
        return 1;
    const auto candidates = GitHubCatalog::releaseCandidates(*bytes, owner, repo);
    if (!candidates) {
        QTextStream(stderr) << "quillmoss-inspect: " << arguments.first() << " is not UTF-8 text\n";
        return 1;
    }
    QJsonArray list;
    for (const GitHubCatalog::ReleaseCandidate &candidate : *candidates) {
        const auto tag = GitHubCatalog::tag(candidate);
        list.append(QJsonObject{
            {QStringLiteral("version"), candidate.version},
            {QStringLiteral("title"), candidate.title},
            {QStringLiteral("releaseURL"), candidate.releaseURL.toString(QUrl::FullyEncoded)},
            {QStringLiteral("tag"), tag ? QJsonValue(*tag) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("prerelease"), GitHubCatalog::isPrereleaseName(candidate.version)
                                               || GitHubCatalog::isPrereleaseName(tag.value_or(QString()))},
        });
    }
    print(QJsonObject{{QStringLiteral("candidates"), list}});
    return 0;
}

CommandOutcome inspectGitHubAssets(const QStringList &arguments)
{
    if (auto wrong = checkPositionals(arguments, u"FILE OWNER REPO [APP]"))
        return *wrong;
    const auto bytes = readInput(arguments.first());
    if (!bytes)
        return 1;
    const auto fragment = utf8Text(*bytes);
    if (!fragment) {
        QTextStream(stderr) << "quillmoss-inspect: " << arguments.first() << " is not UTF-8 text\n";
        return 1;
    }
    const GitHubCatalog::Repository project{arguments.at(1), arguments.at(2)};
    const std::optional<QString> app = arguments.size() == 4 ? std::optional(arguments.at(3)) : std::nullopt;
    const QStringList paths = GitHubCatalog::assetPaths(*fragment, project);
    QJsonArray assets;
    for (const QString &path : paths)
        assets.append(QJsonObject{{QStringLiteral("path"), path},
                                  {QStringLiteral("installable"), GitHubCatalog::isInstallableAsset(path)}});
    print(QJsonObject{
        {QStringLiteral("assets"), assets},
        {QStringLiteral("download"), urlOrNull(GitHubCatalog::chooseAsset(paths, project, app))},
        {QStringLiteral("delta"), urlOrNull(GitHubCatalog::chooseDelta(paths, project, std::nullopt, std::nullopt))},
    });
    return 0;
}
