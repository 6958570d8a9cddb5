#pragma once

#include <QString>
#include <QUrl>

#include <optional>
#include <utility>

namespace quillmoss {

// Who signed a bundle, as every part of the program asks it: the update check compares teams,
// the installers compare the new bundle's team and signer with the installed one, and the
// verification record keeps the answers. Stateless; nothing fails its caller: a fact that
// cannot be read is absent.
class SigningFacts
{
public:
    // Read from the code's seal once its signature and key check out: absent for unsigned,
    // ad-hoc sealed or forged code, and for anything that is not a local bundle or file.
    static std::optional<QString> teamIdentifier(const QUrl &bundle);
    // The developer name of the leaf certificate.
    static std::optional<QString> signerName(const QUrl &bundle);

    // The developer name in a certificate summary: "Kind: Name (TEAM)" gives "Name".
    static std::optional<QString> signerNameFromSummary(const QString &summary);
    // "Name (TEAM)", or whichever of the two is present.
    static std::optional<QString> developerLabel(const std::optional<QString> &name,
                                                 const std::optional<QString> &team);

    // From what a package-signature check prints: the package's (signer name, team) when it
    // is signed under another team than `expectedTeam` by the developer named
    // `expectedSignerName` (letter case and surrounding blanks aside); absent when the team
    // is the expected one or the signer is someone else.
    static std::optional<std::pair<QString, QString>>
    packageSameSignerNewTeam(const QString &checkOutput, const std::optional<QString> &expectedSignerName,
                             const QString &expectedTeam);
};

} // namespace quillmoss
