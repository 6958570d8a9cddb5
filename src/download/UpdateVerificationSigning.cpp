#include "download/UpdateVerification.h"

#include <QStringList>

namespace quillmoss {

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Spaces and tabs only: a line break is part of the text.
QStringView trimmedBlanks(QStringView text)
{
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

std::optional<QString> leafCertificateLine(QStringView checkOutput)
{
    for (QStringView line : checkOutput.split(u'\n', Qt::SkipEmptyParts)) {
        if (line.contains(u"1. "))
            return line.toString();
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> UpdateVerification::signerNameFromSummary(QStringView summary)
{
    QStringView kept = summary;
    if (const qsizetype colon = kept.indexOf(u": "); colon >= 0)
        kept = kept.sliced(colon + 2);
    if (const qsizetype team = kept.lastIndexOf(u" ("); team >= 0 && kept.endsWith(u')'))
        kept = kept.first(team);
    kept = trimmedBlanks(kept);
    if (kept.isEmpty())
        return std::nullopt;
    return kept.toString();
}

std::optional<QString> UpdateVerification::packageTeamIdentifier(QStringView checkOutput)
{
    const std::optional<QString> leaf = leafCertificateLine(checkOutput);
    if (!leaf)
        return std::nullopt;
    const qsizetype open = leaf->lastIndexOf(u'(');
    const qsizetype close = leaf->lastIndexOf(u')');
    if (open < 0 || close < 0 || open > close)
        return std::nullopt;
    const QString team = leaf->sliced(open + 1, close - open - 1);
    if (team.isEmpty())
        return std::nullopt;
    for (QChar c : team) {
        if (!c.isLetterOrNumber())
            return std::nullopt;
    }
    return team;
}

std::optional<QString> UpdateVerification::packageSignerText(QStringView checkOutput)
{
    const std::optional<QString> leaf = leafCertificateLine(checkOutput);
    if (!leaf)
        return std::nullopt;
    const qsizetype colon = leaf->indexOf(u':');
    if (colon < 0)
        return std::nullopt;
    return trimmedBlanks(QStringView(*leaf).sliced(colon + 1)).toString();
}

std::optional<std::pair<QString, QString>> UpdateVerification::packageSameSignerNewTeam(
    QStringView checkOutput, const std::optional<QString> &expectedSignerName, const QString &expectedTeam)
{
    const std::optional<QString> team = packageTeamIdentifier(checkOutput);
    if (!team || *team == expectedTeam)
        return std::nullopt;
    const std::optional<QString> signerText = packageSignerText(checkOutput);
    const std::optional<QString> name = signerText ? signerNameFromSummary(*signerText) : std::nullopt;
    if (!name || !expectedSignerName)
        return std::nullopt;
    const QStringView expected = trimmedBlanks(*expectedSignerName);
    if (expected.isEmpty() || QStringView(*name).compare(expected, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return std::make_pair(*name, *team);
}

} // namespace quillmoss
