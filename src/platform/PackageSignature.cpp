#include "platform/PackageSignature.h"

#include "platform/CertificateSummary.h"

#include <QStringList>

namespace quillmoss {

namespace {

std::optional<QString> leafLine(const QString &output)
{
    const QStringList lines = output.split(u'\n', Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        if (line.contains(QStringLiteral("1. ")))
            return line;
    }
    return std::nullopt;
}

bool statusSays(const QString &output, const QString &phrase)
{
    for (const QString &line : output.split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QStringLiteral("Status:")) && trimmed.contains(phrase))
            return true;
    }
    return false;
}

} // namespace

bool PackageSignature::signedByDeveloper(const QString &output)
{
    return statusSays(output, QStringLiteral("signed by a developer certificate issued by Apple"));
}

bool PackageSignature::signedByApple(const QString &output)
{
    return statusSays(output, QStringLiteral("signed Apple Software"));
}

std::optional<QString> PackageSignature::packageTeamIdentifier(const QString &output)
{
    const auto line = leafLine(output);
    if (!line)
        return std::nullopt;
    const qsizetype open = line->lastIndexOf(u'(');
    const qsizetype close = line->lastIndexOf(u')');
    if (open < 0 || close < 0 || open > close)
        return std::nullopt;
    const QString team = line->mid(open + 1, close - open - 1);
    if (team.isEmpty())
        return std::nullopt;
    for (const QChar c : team) {
        if (!c.isLetterOrNumber())
            return std::nullopt;
    }
    return team;
}

std::optional<QString> PackageSignature::packageSignerText(const QString &output)
{
    const auto line = leafLine(output);
    if (!line)
        return std::nullopt;
    const qsizetype colon = line->indexOf(u':');
    if (colon < 0)
        return std::nullopt;
    return trimmedSpacesAndTabs(QStringView(*line).mid(colon + 1));
}

std::optional<std::pair<QString, QString>>
PackageSignature::packageSameSignerNewTeam(const QString &output, const std::optional<QString> &expectedSigner,
                                           const QString &expectedTeam)
{
    const auto team = packageTeamIdentifier(output);
    if (!team || *team == expectedTeam)
        return std::nullopt;
    const auto signerText = packageSignerText(output);
    const auto signer = signerText ? signerNameFromSummary(*signerText) : std::nullopt;
    if (!signer || !expectedSigner)
        return std::nullopt;
    const QString expected = trimmedSpacesAndTabs(*expectedSigner);
    if (expected.isEmpty() || signer->compare(expected, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return std::pair(*signer, *team);
}

} // namespace quillmoss
