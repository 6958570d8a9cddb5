#include "catalogs/BrewInfo.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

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

std::optional<QJsonObject> firstCask(const QString &output)
{
    const qsizetype open = output.indexOf(u'{');
    const qsizetype close = output.lastIndexOf(u'}');
    if (open < 0 || close < 0 || close <= open)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(output.mid(open, close - open + 1).toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonValue casks = document.object().value(QLatin1String("casks"));
    if (!casks.isArray())
        return std::nullopt;
    const QJsonArray list = casks.toArray();
    for (const QJsonValue &cask : list) {
        if (!cask.isObject())
            return std::nullopt;
    }
    if (list.isEmpty())
        return std::nullopt;
    return list.first().toObject();
}

} // namespace

std::optional<QString> caskVersionFromInfo(const QString &output)
{
    const std::optional<QJsonObject> cask = firstCask(output);
    if (!cask)
        return std::nullopt;
    const QJsonValue version = cask->value(QLatin1String("version"));
    if (!version.isString())
        return std::nullopt;
    QString trimmed = trimBlanks(version.toString());
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

std::optional<QJsonArray> artifactObjects(const QJsonObject &cask)
{
    const QJsonValue artifacts = cask.value(QLatin1String("artifacts"));
    if (!artifacts.isArray())
        return std::nullopt;
    QJsonArray list = artifacts.toArray();
    for (const QJsonValue &artifact : list) {
        if (!artifact.isObject())
            return std::nullopt;
    }
    return list;
}

QStringList caskPackagesFromInfo(const QString &output)
{
    const std::optional<QJsonObject> cask = firstCask(output);
    if (!cask)
        return {};
    const std::optional<QJsonArray> list = artifactObjects(*cask);
    if (!list)
        return {};
    QStringList packages;
    for (const QJsonValue &artifact : *list) {
        const QJsonValue pkg = artifact.toObject().value(QLatin1String("pkg"));
        if (!pkg.isArray() || pkg.toArray().isEmpty() || !pkg.toArray().first().isString())
            continue;
        const QString name = trimBlanks(pkg.toArray().first().toString());
        if (!name.isEmpty())
            packages.append(name);
    }
    return packages;
}

} // namespace quillmoss::LocalBrewScanner
