#include "move/MoveToolListing.h"

#include "tools/UvToolParser.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <algorithm>

namespace quillmoss::MoveToolListing {

namespace {

bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\r' || u == u'\v' || u == u'\f' || u == 0x85 || u == 0x2028 || u == 0x2029;
}

QJsonObject packageObject(const QJsonDocument &document)
{
    if (document.isObject())
        return document.object();
    const QJsonArray array = document.array();
    if (array.isEmpty())
        return {};
    for (const QJsonValue &item : array) {
        if (!item.isObject())
            return {};
    }
    return array.first().toObject();
}

} // namespace

QStringList formulaNames(const QByteArray &output)
{
    const QString text = QString::fromUtf8(output);
    QStringList names;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isLineBreak(text.at(i)))
            continue;
        if (i > start)
            names.append(text.mid(start, i - start));
        start = i + 1;
    }
    return names;
}

QStringList globalPackageNames(const QByteArray &output)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(output, &error);
    if (error.error != QJsonParseError::NoError)
        return {};
    const QJsonValue dependencies = packageObject(document).value(QStringLiteral("dependencies"));
    QStringList names;
    const QJsonObject packages = dependencies.toObject();
    for (auto package = packages.begin(); package != packages.end(); ++package) {
        const QString name = package.key();
        if (name != u"npm" && name != u"corepack" && name != u"pnpm")
            names.append(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

QStringList tapNames(const QByteArray &output)
{
    QStringList taps;
    for (const QString &line : formulaNames(output)) {
        if (const QString tap = line.trimmed(); !tap.isEmpty())
            taps.append(tap);
    }
    return taps;
}

QStringList uvToolNames(const QByteArray &output)
{
    QStringList names;
    for (const UvToolParser::Tool &tool : UvToolParser::parse(QString::fromUtf8(output)))
        names.append(tool.name);
    return names;
}

} // namespace quillmoss::MoveToolListing
