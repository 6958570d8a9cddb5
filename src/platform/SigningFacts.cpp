#include "platform/SigningFacts.h"

#include "platform/CertificateSummary.h"
#include "platform/PackageSignature.h"
#include "platform/SigningInformation.h"
#include "platform/StaticCode.h"

namespace quillmoss {

namespace {

std::optional<SigningInformation> signingInformation(const QUrl &bundle)
{
    if (!bundle.isLocalFile())
        return std::nullopt;
    const std::optional<StaticCode> code = StaticCode::create(bundle.toLocalFile());
    if (!code)
        return std::nullopt;
    return code->copySigningInformation();
}

} // namespace

std::optional<QString> SigningFacts::teamIdentifier(const QUrl &bundle)
{
    const std::optional<SigningInformation> information = signingInformation(bundle);
    if (!information)
        return std::nullopt;
    return information->teamIdentifier;
}

std::optional<QString> SigningFacts::signerName(const QUrl &bundle)
{
    const std::optional<SigningInformation> information = signingInformation(bundle);
    if (!information || information->certificates.isEmpty())
        return std::nullopt;
    return signerNameFromSummary(information->certificates.first());
}

std::optional<QString> SigningFacts::signerNameFromSummary(const QString &summary)
{
    return quillmoss::signerNameFromSummary(summary);
}

std::optional<QString> SigningFacts::developerLabel(const std::optional<QString> &name,
                                                    const std::optional<QString> &team)
{
    if (name && team)
        return QStringLiteral("%1 (%2)").arg(*name, *team);
    if (name)
        return name;
    return team;
}

std::optional<std::pair<QString, QString>>
SigningFacts::packageSameSignerNewTeam(const QString &checkOutput, const std::optional<QString> &expectedSignerName,
                                       const QString &expectedTeam)
{
    return PackageSignature::packageSameSignerNewTeam(checkOutput, expectedSignerName, expectedTeam);
}

} // namespace quillmoss
