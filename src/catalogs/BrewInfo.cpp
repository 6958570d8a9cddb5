#include "catalogs/BrewInfo.h"

#include "catalogs/BrewJson.h"

#include <QByteArray>
#include <QList>

namespace quillmoss::LocalBrewScanner {

namespace {

// Only spaces and tabs: a line break inside a value is kept as Homebrew wrote it.
QString trimBlanks(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && (text[start] == u' ' || text[start] == u'\t'))
        ++start;
    while (end > start && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    return text.mid(start, end - start);
}

// The output from its first "{" to its last "}": brew may print warnings around the JSON.
QByteArray jsonPart(const QString &output)
{
    const qsizetype open = output.indexOf(u'{');
    const qsizetype close = output.lastIndexOf(u'}');
    if (open < 0 || close < 0 || close <= open)
        return {};
    return output.mid(open, close - open + 1).toUtf8();
}

// What `decode` reads of the first cask; `decode` answers an optional, so no cask and
// nothing read in it are alike.
template <typename Decode>
JsonDecodedType<Decode> firstCask(const QString &output, Decode decode)
{
    std::optional<QList<JsonDecodedType<Decode>>> casks = decodeCasks(jsonPart(output), std::move(decode));
    if (!casks || casks->isEmpty())
        return std::nullopt;
    return std::move(casks->first());
}

std::optional<QString> caskVersion(JsonDecoder &cask)
{
    return lenientMember(cask, u"version", jsonRead::text);
}

} // namespace

std::optional<QString> caskVersionFromInfo(const QString &output)
{
    const std::optional<QString> version = firstCask(output, caskVersion);
    if (!version)
        return std::nullopt;
    QString trimmed = trimBlanks(*version);
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

QStringList caskPackagesFromInfo(const QString &output)
{
    const std::optional<QList<CaskArtifact>> artifacts = firstCask(output, caskArtifacts);
    if (!artifacts)
        return {};
    QStringList packages;
    for (const CaskArtifact &artifact : *artifacts) {
        if (!artifact.pkg)
            continue;
        const QString name = trimBlanks(*artifact.pkg);
        if (!name.isEmpty())
            packages.append(name);
    }
    return packages;
}

} // namespace quillmoss::LocalBrewScanner
