#pragma once

#include <QString>

#include <optional>
#include <utility>

namespace quillmoss {

// Readers of the certificate chain that `pkgutil --check-signature` prints for an installer
// package. The leaf line is the first non-empty line holding "1. ", e.g.
//     "    1. Developer ID Installer: Jane Doe (ABCDE12345)"
class PackageSignature
{
public:
    // pkgutil's own verdict on its "Status:" lines: a certificate chain printed for a package
    // it does not trust names whoever its maker claims to be, so only these vouch for anyone.
    // Signed with a developer certificate issued by Apple.
    static bool signedByDeveloper(const QString &output);
    // Signed as Apple's own software.
    static bool signedByApple(const QString &output);
    // The team in the leaf line's last parentheses, when it is only letters and digits.
    static std::optional<QString> packageTeamIdentifier(const QString &output);
    // What follows the leaf line's first ":", trimmed of spaces and tabs (may be empty).
    static std::optional<QString> packageSignerText(const QString &output);
    // (signer name, package team) when the package names a team other than `expectedTeam`
    // but its signer is the expected developer (names compared ignoring case): the same
    // developer under another team. Absent in every other case.
    static std::optional<std::pair<QString, QString>>
    packageSameSignerNewTeam(const QString &output, const std::optional<QString> &expectedSigner,
                             const QString &expectedTeam);
};

} // namespace quillmoss
